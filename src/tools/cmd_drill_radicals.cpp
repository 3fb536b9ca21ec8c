// quillmoor-data drill radicals: the Wubi radicals drill on a program folder's
// radical pictures and 1024 x 768 skin, driven from standard input.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "keyboard/radicals_drill.h"
#include "platform/app_folder.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "platform/random.h"
#include "skin/skin_catalogue.h"
#include "tools/drill_commands.h"
#include "tools/json_text.h"
#include "tools/tool_command.h"

namespace quillmoor::tool {
namespace {

constexpr int kSkinMode = 2;  // 1024 x 768
constexpr Rect kScreen{0, 0, 1024, 768};

int Bad(const std::string& message) {
  std::fprintf(stderr, "quillmoor-data drill radicals: %s\n", message.c_str());
  return kBadInput;
}

// The page as far as the drill reaches it: a time limit (none until `limit`)
// and whether it was told to stop since the run began.
class DriverPage : public RadicalsDrillPage {
 public:
  void OnTyped(uint16_t, int32_t) override {}
  void Restart() override {}
  void TogglePause() override {}
  void Stop(bool) override { stopped = true; }
  void PublishStats(const ExerciseStats&) override {}
  void FlipKeyboard() override {}
  void LeaveExercise() override {}
  std::string MaterialText() const override { return std::string(); }
  int TimeLimitSeconds() const override { return limit; }
  bool ServerDriven() const override { return false; }

  int limit = 1 << 20;
  bool stopped = false;
};

class NoView : public RadicalsDrillView {
 public:
  void Repaint() override {}
  void StartClock() override {}
  void StopClock() override {}
  void TakeFocus() override {}
};

// F2 and F10 are not driven here; a question would be answered No.
class NoPrompter : public Prompter {
 public:
  Answer Ask(const std::string&, Buttons buttons) override {
    return buttons == Buttons::kOk ? Answer::kOk : Answer::kNo;
  }
};

bool ParseNumber(const std::string& text, long min, long max, int* out) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || errno != 0 || *end != '\0' || v < min || v > max) return false;
  *out = static_cast<int>(v);
  return true;
}

void PrintState(const RadicalsDrill& d, const DriverPage& page) {
  const ExerciseStats& s = d.Stats();
  std::printf(
      "{\"state\":%d,\"total\":%d,\"position\":%d,\"page\":%d,\"per_page\":%d,\"typed\":%s,"
      "\"Correct\":%d,\"Wrong\":%d,\"TotalTime\":%d,\"stopped\":%s,\"hint\":%s}\n",
      static_cast<int>(d.State()), d.Total(), d.Position(), d.PageIndex(), d.PerPage(),
      JsonString(d.Typed()).c_str(), s.Correct, s.Wrong, s.TotalTime, page.stopped ? "true" : "false",
      JsonString(d.Hint()).c_str());
  std::fflush(stdout);
}

// The key code of a `key` argument, or -1.
int KeyOf(const std::string& name) {
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return name[0];
  if (name == "backspace") return kDrillBackspace;
  if (name == "enter") return kDrillEnter;
  if (name == "f4") return kDrillF4;
  return -1;
}

// One command line; an error message, empty on success.
std::string Run(const std::string& line, RadicalsDrill& drill, DriverPage& page) {
  const size_t space = line.find(' ');
  const std::string word = line.substr(0, space);
  const std::string arg = space == std::string::npos ? std::string() : line.substr(space + 1);
  if (word == "start" && arg.empty()) {
    page.stopped = false;
    drill.Start();
  } else if (word == "sequence") {
    const std::string keys = Utf8ToGbk(arg);
    if (GbkToUtf8(keys) != arg) return "the sequence cannot be written in GBK";
    page.stopped = false;
    drill.StartWithSequence(keys);
  } else if (word == "key") {
    const int key = KeyOf(arg);
    if (key < 0) return "unknown key '" + arg + "' (A-Z, backspace, enter, f4)";
    drill.Press(key, false);
  } else if (word == "tick" && arg.empty()) {
    drill.Tick();
  } else if (word == "limit") {
    if (!ParseNumber(arg, 0, 1 << 20, &page.limit)) return "limit needs a number of seconds";
  } else {
    return "unknown command '" + line + "'";
  }
  return std::string();
}

RadicalKeyTable KeysOf(const std::string& radical_folder) {
  RadicalKeyTable keys;
  int picture = 0;
  for (const FolderEntry& entry : ListFolder(radical_folder, ".bmp")) {
    if (!entry.is_folder) keys.Add(entry.name, picture++);
  }
  return keys;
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
      if (!ParseNumber(argv[++i], 0, kAllZones, &zones)) return Bad("--zones needs a mask from 0 to 31");
    } else {
      return Bad("usage: drill radicals --folder DIR [--zones MASK]");
    }
  }
  if (folder.empty()) folder = ExecutableFolder();
  if (folder.empty()) return Bad("cannot find the program folder; give --folder DIR");
  SkinCatalogue skin(Utf8ToGbk(folder) + "/", kSkinMode);
  const RadicalKeyTable keys = KeysOf(skin.SkinPath(Gbk("字根图\\")));
  if (keys.Rows().empty()) return Bad("no radical pictures in " + folder + "/Image/1024 768/字根图");
  skin.LoadPositionTable();

  DriverPage page;
  NoView view;
  NoPrompter prompter;
  RadicalsDrill drill(page, view, prompter, SystemClock(), SystemRandom());
  drill.SetKeys(keys);
  drill.SetPerPage(RadicalsGeometryFor(skin, kScreen).per_page);
  drill.SetZoneMask(zones);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::string error = Run(line, drill, page);
    if (!error.empty()) return Bad(error);
    PrintState(drill, page);
  }
  return 0;
}

}  // namespace quillmoor::tool
