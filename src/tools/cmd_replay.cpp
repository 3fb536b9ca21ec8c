// quillmoor-data replay: types a stored key sequence against a material file
// with the typing engine and prints every result and the final state, so that
// a session can be checked outside the program.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "exercise/figures.h"
#include "exercise/function_config.h"
#include "exercise/typing_session.h"
#include "foundation/json_text.h"
#include "platform/gbk.h"
#include "tools/tool_command.h"
#include "typing/area_geometry.h"
#include "typing/input_area.h"
#include "typing/scroll_view.h"

namespace quillmoor::tool {
namespace {

// Pushes the bytes of a keys file one at a time through an InputArea and prints what comes of them
// as JSON lines. ParseArgs fills a ReplayOptions, and RunReplay loads both files whole, sets up
// area, rules and session from it, and only then starts feeding. The area reports to a
// PrintingListener, which prints each typed cell and passes the event to the TypingSession that
// keeps the counters. After the last byte RunReplay collects the end state from area and session
// into one closing JSON line. Mistakes in the input go to stderr through Bad.
struct ReplayOptions {
  int layout = 0;
  int scroll = 0;
  int rows = -1;  // -1: the layout's typed rows at 1024x768
  bool free = false;
  bool line_break = false;
  bool repeat = false;
  IgnoreChar ignore = IgnoreChar::kNone;
  CaseLimit case_limit = CaseLimit::kNone;
  int width = 600;
  int time_ms = 0;
  std::string material_path;
  std::string keys_path;
};

// The whole text has to be a number: "12px" stops strtol at 'p' and gives nothing. errno is
// cleared first because strtol sets it on overflow but never resets it. The INT_MIN and INT_MAX
// tests matter where long is wider than int: 3000000000 parses there without an error, yet does
// not fit.
std::optional<int> ParseInt(const char* text) {
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < INT_MIN || v > INT_MAX) return std::nullopt;
  return static_cast<int>(v);
}

// A directory is refused before opening, since some systems let a stream open one. An empty file
// is not a failure: it gives an empty string, while nullopt means that the path could not be read.
std::optional<std::string> ReadFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return bytes.str();
}

// Six characters and the closing NUL fit the buffer, because a uint16_t never needs more than four
// hex digits. Small codes are padded: 0x41 prints as 0x0041.
std::string Hex(uint16_t code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%04X", code);
  return buf;
}

// Builds a JSON array of [first,count] pairs: the spans {0,20} and {20,7} give [[0,20],[20,7]],
// and no spans give [].
std::string Spans(const std::vector<LineSpan>& spans) {
  std::string out = "[";
  for (size_t i = 0; i < spans.size(); ++i) {
    if (i) out += ",";
    out += "[" + std::to_string(spans[i].first) + "," + std::to_string(spans[i].count) + "]";
  }
  return out + "]";
}

int Bad(const std::string& message) {
  std::fprintf(stderr, "quillmoor-data replay: %s\n", message.c_str());
  return kBadInput;
}

// Parses the arguments; an error message on failure, empty on success.
std::string ParseArgs(int argc, char** argv, ReplayOptions& o) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Advances the loop's own i, so the main loop does not read the value again as an option. A
    // value may begin with '-', which is what lets "--scroll -3" through. Null means that the
    // arguments have run out.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    // A missing value and a malformed one give the same message. The target is written only on
    // success, so a default survives a failed parse. INT_MIN as the minimum admits every int.
    auto number = [&](int& out, int min) -> std::string {
      const char* v = value();
      std::optional<int> n = v ? ParseInt(v) : std::nullopt;
      if (!n || *n < min) return arg + " needs a whole number" + (min == 0 ? " >= 0" : "");
      out = *n;
      return "";
    };
    std::string error;
    if (arg == "--layout") {
      error = number(o.layout, 0);
      if (error.empty() && o.layout > 8) error = "--layout must be 0 to 8";
    } else if (arg == "--scroll") {
      error = number(o.scroll, INT_MIN);
    } else if (arg == "--rows") {
      error = number(o.rows, 1);
      // number() words a lower limit only when it is 0, so the limit of 1 is spelled out here. As
      // -1 cannot be entered, a negative rows in RunReplay reliably means that the option was not
      // given.
      if (!error.empty()) error = "--rows needs a whole number >= 1";
    } else if (arg == "--width") {
      error = number(o.width, INT_MIN);
    } else if (arg == "--time-ms") {
      error = number(o.time_ms, 0);
    } else if (arg == "--free") {
      o.free = true;
    } else if (arg == "--linebreak") {
      o.line_break = true;
    } else if (arg == "--repeat") {
      o.repeat = true;
    } else if (arg == "--ignore") {
      const char* v = value();
      o.ignore = v ? ParseIgnoreChar(Gbk(v)) : IgnoreChar::kNone;
      // kNone stands for both a missing value and an unknown word, so one test catches both.
      if (o.ignore == IgnoreChar::kNone) error = "--ignore takes 回车 or 空格";
    } else if (arg == "--case") {
      const char* v = value();
      o.case_limit = v ? ParseCaseLimit(Gbk(v)) : CaseLimit::kNone;
      if (o.case_limit == CaseLimit::kNone) error = "--case takes 大写 or 小写";
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg;
    } else {
      // A lone "-" lands here too, as the option test asks for more than one character; it is then
      // an ordinary file name.
      files.push_back(arg);
    }
    if (!error.empty()) return error;
  }
  // Options may stand before, between or after the two names; only the order of the names counts,
  // material first.
  if (files.size() != 2) return "needs MATERIAL and KEYS (see quillmoor-data --help)";
  o.material_path = files[0];
  o.keys_path = files[1];
  return "";
}

// Prints each result as it comes, then feeds the session.
class PrintingListener : public InputAreaListener {
 public:
  explicit PrintingListener(TypingSession& session) : session_(session) {}
  // The buffer is handed on by reference, so a change the session makes to it reaches the caller.
  void KeyInput(unsigned char byte, std::string& buffer) override {
    session_.KeyInput(byte, buffer);
  }
  void CellTyped(uint16_t code, int result) override {
    std::printf("{\"code\":\"%s\",\"delta\":%d}\n", Hex(code).c_str(), result);
    session_.CellTyped(code, result);
  }

 private:
  TypingSession& session_;
};

int RunReplay(int argc, char** argv) {
  ReplayOptions o;
  std::string error = ParseArgs(argc, argv, o);
  if (!error.empty()) return Bad(error);
  std::optional<std::string> material = ReadFile(o.material_path);
  if (!material) return Bad("cannot read material file " + o.material_path);
  std::optional<std::string> keys = ReadFile(o.keys_path);
  if (!keys) return Bad("cannot read keys file " + o.keys_path);
  // Has to wait until all arguments are parsed, because the default depends on the final layout,
  // which may come last on the command line.
  if (o.rows < 0) o.rows = TypedRowCount(o.layout, LayoutRows(o.layout, 2));

  KeystrokeRules rules;
  rules.ignore = o.ignore;
  rules.case_limit = o.case_limit;
  // --free acts in two places, here and in SetCompareMode below; both have to follow the same
  // flag.
  rules.notify = !o.free;
  rules.repeat = o.repeat;

  // 12 px for a single-byte cell, 24 px for any other.
  FixedCellMeasure measure(12, 24);
  // Each of these objects is given a pointer or reference to an earlier one, so the order of
  // declaration matters: they are destroyed in reverse, and what is referred to outlives its user.
  InputArea area(&measure);
  TypingSession session(area, rules);
  PrintingListener listener(session);
  area.SetListener(&listener);
  area.SetView(o.layout, o.scroll, o.rows);
  area.SetLineWidths(o.width, o.width);
  area.SetCompareMode(!o.free);
  area.SetLineBreakMode(o.line_break);
  area.ResetArea();
  area.SetMaterial(EncodeCells(ByteString(*material)));
  area.SetAccepting(true);
  // Bytes are fed, not characters: a two-byte GBK character takes two calls, and a newline at the
  // end of the keys file is typed like any other byte.
  for (char b : *keys) area.KeyInput(static_cast<unsigned char>(b));

  ExerciseStats stats = session.Stats();
  // No clock runs during a replay; the time comes from --time-ms, which makes the speed figures
  // repeatable. Both fields are set on this local copy and must be in place before the panel and
  // result figures are computed from it.
  stats.TotalTime = o.time_ms;
  stats.MaterialChars = CellCount(area.Material());
  Cell expected = area.ExpectedCell();
  // Lists the line shown in each slot, over the same row count that SetView received.
  std::string slots = "[";
  for (int s = 0; s < o.rows; ++s) {
    if (s) slots += ",";
    slots += std::to_string(area.SlotLine(s));
  }
  slots += "]";
  PanelFigures panel = PanelFiguresOf(stats);
  ResultFigures result = ResultFiguresOf(stats);
  std::ostringstream out;
  // Figures that hold GBK text are converted to UTF-8 before they are quoted. "expected" is an
  // empty string when the area has no next cell to offer.
  out << "{\"Correct\":" << stats.Correct << ",\"Wrong\":" << stats.Wrong
      << ",\"current_line\":" << area.CurrentLine()
      << ",\"expected\":" << JsonString(expected.IsEmpty() ? "" : Hex(expected.Code()))
      << ",\"finished\":" << (session.Finished() ? "true" : "false")
      << ",\"lines\":" << Spans(area.MaterialLines())
      << ",\"typed_lines\":" << Spans(area.TypedLines()) << ",\"slot_lines\":" << slots
      << ",\"panel\":{\"speed\":" << JsonString(GbkToUtf8(panel.speed))
      << ",\"accuracy\":" << JsonString(panel.accuracy)
      << ",\"correct\":" << JsonString(panel.correct) << ",\"wrong\":" << JsonString(panel.wrong)
      << ",\"time\":" << JsonString(panel.time) << ",\"progress\":" << JsonString(panel.progress)
      << "},\"result\":{\"correct\":" << JsonString(result.correct)
      << ",\"wrong\":" << JsonString(result.wrong)
      << ",\"time\":" << JsonString(GbkToUtf8(result.time))
      << ",\"accuracy\":" << JsonString(result.accuracy)
      << ",\"speed\":" << JsonString(GbkToUtf8(result.speed)) << "}}\n";
  std::fputs(out.str().c_str(), stdout);
  return 0;
}

}  // namespace

QUILLMOOR_TOOL_COMMAND(replay,
                       "[--layout T] [--scroll S] [--rows B] [--free] [--linebreak] "
                       "[--ignore 回车|空格] [--case 大写|小写] [--repeat] [--width PX] "
                       "[--time-ms T] MATERIAL KEYS",
                       "Type the raw bytes of KEYS against the GBK text MATERIAL and print every "
                       "result and the final state as JSON lines (12/24 px metric).",
                       RunReplay);

}  // namespace quillmoor::tool
