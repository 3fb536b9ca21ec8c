// The voucher, bill and word drills: loading the word lists (26 files) and a
// voucher book, one amount typed and judged, one word judged, and a typed
// key with the repaint of the bill window it causes. Reads the program
// folder named by QUILLMOOR_FOLDER (default build/Quillmoor); run with
// QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>

#include "app/test_prompter.h"
#include "drills/bill_window.h"
#include "drills/voucher_drill.h"
#include "drills/word_drill.h"
#include "platform/fake_clock.h"
#include "platform/random.h"
#include "skin/skin_catalogue.h"

#include "ui_bench_support.h"

namespace quillmoor {
namespace {

struct QuietPage : DrillPage {
  void OnTyped(uint16_t, int32_t) override {}
  void Restart() override {}
  void TogglePause() override {}
  void Stop(bool) override {}
  void PublishStats(const ExerciseStats&) override {}
  void FlipKeyboard() override {}
  void LeaveExercise() override {}
  bool ServerDriven() const override { return false; }
};

struct Surroundings {
  QuietPage page;
  ScriptedPrompter prompter;
  FakeClock clock;
  Random random{7};
};

void BM_WordListsLoad(benchmark::State& state) {
  Surroundings s;
  WordDrill drill(s.page, s.prompter, s.clock, s.random, Folder() + "material\\word\\", WordSettings{});
  for (auto _ : state) {
    drill.LoadWords(0, false);
    benchmark::DoNotOptimize(drill.Table().RowCount());
  }
  state.counters["words"] = drill.Table().RowCount();
}
BENCHMARK(BM_WordListsLoad)->Unit(benchmark::kMillisecond);

void BM_VoucherBookLoad(benchmark::State& state) {
  Surroundings s;
  VoucherDrill drill(s.page, s.prompter, s.clock, s.random, Folder());
  for (auto _ : state) {
    drill.Init();
    benchmark::DoNotOptimize(drill.Answers().size());
  }
}
BENCHMARK(BM_VoucherBookLoad)->Unit(benchmark::kMicrosecond);

void BM_BillAmountTypedAndJudged(benchmark::State& state) {
  Surroundings s;
  BillDrill drill(s.page, s.prompter, s.clock, s.random, 2, BillSettings{});
  drill.StartDrill();
  for (auto _ : state) {
    drill.EditChanged("123");
    drill.EditChanged("123.45");
    drill.EditChanged("123.45+");
  }
}
BENCHMARK(BM_BillAmountTypedAndJudged);

void BM_WordJudged(benchmark::State& state) {
  Surroundings s;
  WordDrill drill(s.page, s.prompter, s.clock, s.random, Folder() + "material\\word\\", WordSettings{});
  drill.InitDrill();
  WordSettings endless;
  endless.count = 1 << 30;
  drill.ApplyWordSettings(endless);
  drill.StartDrill();
  for (auto _ : state) {
    for (char c : std::string("apple")) drill.TypeChar(c);
    drill.Enter();
  }
}
BENCHMARK(BM_WordJudged);

// A key into the bill window's edit and the window painted as it then looks.
void BM_BillKeyAndRepaint(benchmark::State& state) {
  Qt();
  Surroundings s;
  SkinCatalogue skin(Folder(), 2);
  skin.LoadButtonImageTable();
  skin.LoadPositionTable();
  BillDrillWindow window(s.page, s.prompter, s.clock, s.random, 2, BillSettings{}, skin, kDefaultButtonGroup,
                         nullptr);
  window.Drill().StartDrill();
  QImage target(window.size(), QImage::Format_ARGB32_Premultiplied);
  int n = 0;
  for (auto _ : state) {
    window.Edit()->setText(++n % 10 == 0 ? QString() : window.Edit()->text() + QChar('1' + n % 9));
    window.render(&target);
  }
}
BENCHMARK(BM_BillKeyAndRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillmoor
