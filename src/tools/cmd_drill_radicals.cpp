// quillmoor-data drill radicals: the Wubi radicals drill on a program folder's
// radical pictures and 1024 x 768 skin, driven from standard input.
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/json_text.h"
#include "keyboard/radicals_drill.h"
#include "platform/app_folder.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "skin/skin_catalogue.h"
#include "tools/drill_commands.h"
#include "tools/drill_driver.h"

namespace quillmoor::tool {
namespace {

constexpr const char* kName = "radicals";
constexpr int kSkinMode = 2;  // 1024 x 768
constexpr Rect kScreen{0, 0, 1024, 768};
// 1 << 20 is 1,048,576 seconds, about twelve days, so a run does not reach it in practice. It is
// also the upper bound of the limit command, which must stay below it.
constexpr int kNoLimit = 1 << 20;

// The page as far as the drill reaches it: a time limit (none until `limit`)
// and whether it was told to stop since the run began.
class RadicalsDriverPage : public RadicalsDrillPage {
 public:
  void OnTyped(uint16_t, int32_t) override {}
  // A restart clears the mark, so stopped describes the current run and not an earlier one.
  void Restart() override { stopped = false; }
  void TogglePause() override {}
  void Stop(bool) override { stopped = true; }
  void PublishStats(const ExerciseStats&) override {}
  void FlipKeyboard() override {}
  void LeaveExercise() override {}
  bool ServerDriven() const override { return false; }
  std::string MaterialText() const override { return std::string(); }
  int TimeLimitSeconds() const override { return limit; }

  int limit = kNoLimit;
  bool stopped = false;
};

// There is no window to paint or focus, and no timer is started behind the drill's back.
class NoView : public DrillView {
 public:
  void Repaint() override {}
  void StartClock() override {}
  void StopClock() override {}
  void TakeFocus() override {}
};

std::string State(const RadicalsDrill& d, const RadicalsDriverPage& page) {
  const ExerciseStats& s = d.Stats();
  // Each number brings its own trailing comma. The text and true-or-false values are joined by
  // hand, and the last one, the hint, goes without a comma.
  auto field = [](const char* name, int value) {
    return "\"" + std::string(name) + "\":" + std::to_string(value) + ",";
  };
  return field("state", static_cast<int>(d.State())) + field("total", d.Total()) +
         field("position", d.Position()) + field("page", d.PageIndex()) + field("per_page", d.PerPage()) +
         "\"typed\":" + JsonString(d.Typed()) + "," + field("Correct", s.Correct) + field("Wrong", s.Wrong) +
         field("TotalTime", s.TotalTime) + "\"stopped\":" + (page.stopped ? "true" : "false") +
         ",\"hint\":" + JsonString(d.Hint());
}

// The key code of a `key` argument: A-Z (either case), backspace, enter, f4.
int KeyOf(const std::string& name) {
  const std::optional<DriverKey> key = ParseDriverKey(name);
  // A name that is no key at all and a character that is no letter both end as -1, which Command
  // turns into an error.
  if (!key) return -1;
  switch (key->kind) {
    case DriverKey::Kind::kBackspace:
      return kDrillBackspace;
    case DriverKey::Kind::kEnter:
      return kDrillEnter;
    case DriverKey::Kind::kF4:
      return kDrillF4;
    case DriverKey::Kind::kChar:
      // Lower case is folded to upper case: 'c' is 99 - 97 + 65 = 67, which is 'C'.
      if (key->c >= 'a' && key->c <= 'z') return key->c - 'a' + 'A';
      return key->c >= 'A' && key->c <= 'Z' ? key->c : -1;
  }
  return -1;
}

// Returns an error message, or an empty string on success. Arguments are checked before the drill
// or the page is changed, so a refused command has no effect.
std::string Command(RadicalsDrill& drill, RadicalsDriverPage& page, const std::string& word,
                    const std::string& rest) {
  if (word == "sequence") {
    const std::string keys = Utf8ToGbk(rest);
    // Converting there and back reveals characters that GBK lacks, since they do not return as
    // they were.
    if (GbkToUtf8(keys) != rest) return "the sequence cannot be written in GBK";
    // This command starts a run on the drill directly, so the mark left by an earlier run is
    // cleared here.
    page.stopped = false;
    drill.StartWithSequence(keys);
  } else if (word == "key") {
    const int key = KeyOf(rest);
    if (key < 0) return "unknown key '" + rest + "' (A-Z, backspace, enter, f4)";
    drill.Press(key, false);
  } else if (word == "limit") {
    const std::optional<int> seconds = WholeNumber(rest);
    if (!seconds || *seconds < 0 || *seconds >= kNoLimit) return "limit needs a number of seconds";
    // The drill learns of the new limit when it next asks the page for TimeLimitSeconds.
    page.limit = *seconds;
  } else {
    return "unknown command '" + word + "'";
  }
  return std::string();
}

}  // namespace

int RunRadicalsDrill(int argc, char** argv) {
  std::string folder;
  int zones = kAllZones;
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--folder") == 0 && has_value) {
      folder = argv[++i];
    } else if (std::strcmp(argv[i], "--zones") == 0 && has_value) {
      const std::optional<int> mask = WholeNumber(argv[++i]);
      // Zero is accepted as a mask; only negative numbers, values above kAllZones and text that is
      // no whole number are refused.
      if (!mask || *mask < 0 || *mask > kAllZones)
        return DrillBad(kName, "--zones needs a mask from 0 to 31");
      zones = *mask;
    } else {
      return DrillBad(kName, "usage: drill radicals --folder DIR [--zones MASK]");
    }
  }
  // Without --folder, the shipped folder is looked up from where the program itself lies; if that
  // finds nothing either, the command ends here.
  if (folder.empty()) folder = ShippedFolder(ExecutableFolder());
  if (folder.empty()) return DrillBad(kName, "cannot find the program folder; give --folder DIR");
  // The folder arrives as UTF-8 and is converted because the skin takes GBK paths. The separator
  // is added here, so --folder can be given without one.
  SkinCatalogue skin(Utf8ToGbk(folder) + "/", kSkinMode);
  const RadicalKeyTable keys = ReadRadicalKeys(skin.SkinPath(Gbk("字根图\\")));
  // Without pictures there are no keys to ask for, so the command ends before the first line of
  // input is read.
  if (keys.Rows().empty())
    return DrillBad(kName, "no radical pictures in " + folder + "/Image/1024 768/字根图");
  // Loaded ahead of RadicalsGeometryFor below, which works out the number of radicals per page
  // from this skin.
  skin.LoadPositionTable();

  DriverContext context;
  // The page and the view are declared before the drill that is built on them, so they are
  // destroyed after it. The page is also shared with both callbacks: limit is set through it, and
  // stopped is reported from it.
  RadicalsDriverPage page;
  NoView view;
  RadicalsDrill drill(page, view, context.prompter, context.clock, context.random);
  // Keys, page size and zones are in place before any command runs, because the very first one may
  // already start a run.
  drill.SetKeys(keys);
  drill.SetPerPage(RadicalsGeometryFor(skin, kScreen).per_page);
  drill.SetZoneMask(zones);
  return RunDrillCommands(
      kName, drill, [&](const std::string& w, const std::string& r) { return Command(drill, page, w, r); },
      [&] { return State(drill, page); });
}

}  // namespace quillmoor::tool
