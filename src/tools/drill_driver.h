#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drills/drill_run.h"
#include "store/score_record.h"
#include "platform/fake_clock.h"
#include "platform/prompter.h"
#include "platform/random.h"

namespace quillmoor::tool {

// What the `drill` commands share: the arguments, a page and a window that
// only record what the drill asks of them, and the loop over the commands of
// standard input. A driver holds no rule of its own.

struct DrillArgs {
  std::string folder;                                     // GBK program path, trailing '/'
  std::vector<std::pair<std::string, std::string>> sets;  // --set FIELD=VALUE, in order
};

// argv[0] is the drill's name. An error message, or empty.
std::string ParseDrillArgs(int argc, char** argv, DrillArgs* args);

// One line on stderr ("quillmoor-data drill NAME: ..."); the exit status.
int DrillBad(const std::string& drill, const std::string& message);

// A whole decimal number, or nothing.
std::optional<int> WholeNumber(const std::string& text);

// The page: counters published, and whether it was told to stop (a restart
// clears that).
class DriverPage : public DrillPage {
 public:
  void TogglePause() override {}
  void Stop(bool) override { stopped = true; }
  void Restart() override { stopped = false; }
  void OnTyped(uint16_t, int32_t) override {}
  void PublishStats(const ExerciseStats& s) override { stats = s; }
  void FlipKeyboard() override {}
  void LeaveExercise() override {}
  void OpenSettings() override {}
  bool ServerDriven() const override { return false; }

  ExerciseStats stats;
  bool stopped = false;
};

// Questions are answered Yes.
class YesPrompter : public Prompter {
 public:
  Answer Ask(const std::string&, Buttons buttons) override {
    return buttons == Buttons::kOk ? Answer::kOk : Answer::kYes;
  }
};

// Named integer fields of a settings block for --set.
using DrillFields = std::vector<std::pair<std::string, int32_t*>>;
// Sets the field named like `name` to the whole number `value`: an error
// message, or empty. `known` is false when no field has that name.
std::string SetDrillField(const DrillFields& fields, const std::string& name, const std::string& value,
                          bool* known);

// A key of a `key X` command.
struct DriverKey {
  enum class Kind { kChar, kBackspace, kEnter, kF4 } kind = Kind::kChar;
  char c = 0;  // kChar: the character (kp0..kp9 give the digit)
};
std::optional<DriverKey> ParseDriverKey(const std::string& name);

// What `key X` does in one drill; F4 goes to the drill's filter.
struct DriverKeyActions {
  std::function<void(char)> type;
  std::function<void()> backspace;
  std::function<void()> enter;
};
// `key X` with `name` = X: an error message, or empty.
std::string RunDriverKey(DrillRun& drill, const std::string& name, const DriverKeyActions& actions);

// The surroundings of one drill.
struct DriverContext {
  DriverPage page;
  YesPrompter prompter;
  FakeClock clock;
  Random random{1};
};

// `"Correct":..,"Wrong":..,"TotalTime":..,"stopped":..` of the drill's
// counters.
std::string CountersJson(const DrillRun& drill, const DriverPage& page);

// Reads standard input a line at a time. `start` and `tick` are handled
// here; every other line goes to `command` (the line, its first word split
// off), which returns an error message or empty. After each line `state` is
// printed as one JSON line. The exit status.
int RunDrillCommands(const std::string& drill_name, DrillRun& drill,
                     const std::function<std::string(const std::string& word, const std::string& rest)>& command,
                     const std::function<std::string()>& state);

}  // namespace quillmoor::tool
