// Keystrokes through TypeByte against a 10,000-cell mixed Chinese and English
// material, and the line layout of such a material. The display records its
// calls (as compact records, so that the figure is the engine's own cost).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "exercise/typing_session.h"
#include "platform/gbk.h"
#include "typing/area_geometry.h"
#include "typing/input_area.h"
#include "typing/line_layout.h"
#include "typing/scroll_view.h"

namespace quillmoor {
namespace {

// Times two things with Google Benchmark: typing a whole text into an InputArea byte by byte, and
// splitting the same text into lines. Both take their text from MaterialText and encode it into
// cells before timing starts. In the typing run the area reports to a TypingSession, whose count
// of correct cells later proves the run valid, and draws on a CallLog that merely stores what it
// is told.
constexpr int kCells = 10000;
constexpr int kLineWidth = 620;  // about the 1024x768 practice area with a 12/24 px font

// One display call; slot is -1 where the call names no row, and column is 0 where it has none.
struct Call {
  int kind;
  int slot;
  int column;
};

class CallLog : public TypingDisplay {
 public:
  void RefreshRow(int slot) override { calls.push_back({0, slot, 0}); }
  void RecolourLine(int slot) override { calls.push_back({1, slot, 0}); }
  void RecolourAll() override { calls.push_back({2, -1, 0}); }
  void FocusRow(int slot) override { calls.push_back({3, slot, 0}); }
  void PlaceCaret(int slot, int column) override { calls.push_back({4, slot, column}); }
  std::vector<Call> calls;
};

// Mixed text of exactly kCells cells.
const std::string& MaterialText() {
  // Built on the first call and shared by both benchmarks afterwards.
  static const std::string text = [] {
    const std::string piece = Gbk(
        "练习打字要有耐心, typing practice needs patience. 中文和English混合的句子，"
        "每行都不一样。Speed 123 and accuracy!\r\n");
    std::string gbk;
    int cells = 0;
    while (cells < kCells) {
      // Testing the count here too cuts the last copy of the piece between cells, never inside a
      // two-byte character.
      for (size_t i = 0; i < piece.size() && cells < kCells;) {
        unsigned char b = static_cast<unsigned char>(piece[i]);
        // A GBK lead byte or a \r takes the next byte along, so "\r\n" is one cell of two bytes.
        size_t len = (b >= 0x80 || (b == '\r' && i + 1 < piece.size())) ? 2 : 1;
        gbk.append(piece, i, len);
        i += len;
        ++cells;
      }
    }
    return gbk;
  }();
  return text;
}

void BM_TypeByte(benchmark::State& state) {
  const int layout_type = static_cast<int>(state.range(0));
  const int scroll_mode = static_cast<int>(state.range(1));
  const std::string& keys = MaterialText();
  const ByteString cells = EncodeCells(ByteString(keys));
  FixedCellMeasure measure(12, 24);
  CallLog display;
  InputArea area(&measure, &display);
  TypingSession session(area, KeystrokeRules{});
  area.SetListener(&session);
  area.SetView(layout_type, scroll_mode,
               TypedRowCount(layout_type, LayoutRows(layout_type, 2)));
  area.SetLineWidths(kLineWidth, kLineWidth);
  for (auto _ : state) {
    // Each iteration needs a fresh area, score and log, prepared off the clock.
    state.PauseTiming();
    area.ResetArea();
    area.SetMaterial(cells);
    session.Reset();
    display.calls.clear();
    // Room for four calls per byte, so that growing the log does not add to the measured time.
    display.calls.reserve(keys.size() * 4);
    state.ResumeTiming();
    for (char b : keys) area.TypeByte(static_cast<unsigned char>(b));
    benchmark::DoNotOptimize(session.Stats().Correct);
  }
  // Checks the last iteration only, since Reset clears the earlier counts.
  if (session.Stats().Correct != kCells) state.SkipWithError("material not typed correctly");
  state.counters["keys"] = static_cast<double>(keys.size());
  // Inverting the rate gives seconds per byte typed, so a Chinese character counts as two keys.
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(keys.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_TypeByte)
    ->ArgNames({"layout", "scroll"})
    ->ArgsProduct({{0, 1, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_LayoutLines(benchmark::State& state) {
  const ByteString cells = EncodeCells(ByteString(MaterialText()));
  FixedCellMeasure measure(12, 24);
  size_t lines = 0;
  for (auto _ : state) {
    // Building and freeing the vector of spans is part of the measured time.
    std::vector<LineSpan> spans = LayoutLines(cells, kLineWidth, measure, 0);
    lines = spans.size();
    benchmark::DoNotOptimize(spans.data());
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["cells"] = CellCount(cells);
}
BENCHMARK(BM_LayoutLines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillmoor
