// quillmoor-data drill word: the word drill over a program folder's word
// lists (material\word\A.txt ... Z.txt).
#include "drills/word_drill.h"
#include "foundation/json_text.h"
#include "platform/gbk.h"
#include "tools/drill_driver.h"

namespace quillmoor::tool {
namespace {

// Builds a word drill from command-line settings and runs it by text commands. Settings go into
// WordSettings before the drill is constructed, because the constructor takes them. After
// InitDrill, RunDrillCommands uses one callback to apply `key` and `word` commands and another to
// report the drill's state.
constexpr const char* kName = "word";

// Returns an empty string on success and an error message otherwise. `word` replaces the current
// word directly, converted to the GBK that the report later converts back to UTF-8.
std::string Command(WordDrill& d, const std::string& word, const std::string& rest) {
  if (word == "word") {
    if (rest.empty()) return "word needs a word";
    d.SetCurrentWord(Utf8ToGbk(rest));
    return "";
  }
  if (word != "key") return "unknown command " + word;
  return RunDriverKey(d, rest, {[&](char c) { d.TypeChar(c); }, [&] { d.Backspace(); }, [&] { d.Enter(); }});
}

}  // namespace

int RunWordDrill(int argc, char** argv) {
  DrillArgs args;
  std::string error = ParseDrillArgs(argc, argv, &args);
  if (!error.empty()) return DrillBad(kName, error);
  WordSettings s;
  const DrillFields fields = {
      {"mode", &s.mode}, {"seconds", &s.seconds}, {"count", &s.count}, {"range", &s.range}};
  for (const auto& [name, value] : args.sets) {
    bool known = false;
    error = SetDrillField(fields, name, value, &known);
    // An error from SetDrillField takes precedence; the unknown-field message is set only when
    // there is none.
    if (error.empty() && !known) error = "unknown field " + name + " (mode, seconds, count, range)";
    if (!error.empty()) return DrillBad(kName, error);
  }

  DriverContext context;
  // The folder is joined without adding a separator, so args.folder must already end in one.
  WordDrill drill(context.page, context.prompter, context.clock, context.random,
                  args.folder + "material\\word\\", s);
  drill.InitDrill();
  return RunDrillCommands(
      kName, drill, [&](const std::string& w, const std::string& r) { return Command(drill, w, r); },
      [&] {
        return CountersJson(drill, context.page) +
               ",\"state\":" + std::to_string(static_cast<int>(drill.State())) +
               ",\"word\":" + JsonString(GbkToUtf8(drill.Word())) +
               ",\"meaning\":" + JsonString(GbkToUtf8(drill.Meaning())) +
               ",\"typed\":" + JsonString(drill.Typed()) +
               ",\"rows\":" + std::to_string(drill.Table().RowCount());
      });
}

}  // namespace quillmoor::tool
