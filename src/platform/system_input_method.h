#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillmoor {

// Runs a program found on PATH with the given arguments (no shell, so no
// argument is ever interpreted) and collects what it prints. Returns false
// when it cannot be started, ends with another code than 0, or has not ended
// after `timeout_ms` (it is then killed), so a hanging helper never holds the
// caller up for longer than that.
bool RunProgram(const std::vector<std::string>& argv, std::string* output, int timeout_ms = 2000);

// Where a program of that name is on PATH, or empty.
std::string FindOnPath(std::string_view program);

// One input method of the system's framework: its name for switching and what
// it is called (UTF-8).
struct InputMethodEntry {
  std::string name;
  std::vector<std::string> descriptions;
};

// The system input method framework, driven through its command-line tools.
class InputMethodFramework {
 public:
  using Runner = std::function<bool(const std::vector<std::string>& argv, std::string* output, int timeout_ms)>;

  virtual ~InputMethodFramework() = default;
  virtual std::string Name() const = 0;
  // The installed input methods; false when the list cannot be read.
  virtual bool List(std::vector<InputMethodEntry>* entries) = 0;
  // The name of the active input method, empty when unknown.
  virtual std::string Current() = 0;
  virtual bool Activate(const std::string& name) = 0;
  // True when `name` is a plain keyboard layout rather than an input method.
  virtual bool IsKeyboardLayout(const std::string& name) const = 0;
};

// fcitx5 when its tools are on PATH, else ibus, else null. `runner` runs the
// tools (RunProgram unless a test says otherwise).
std::unique_ptr<InputMethodFramework> FindInputMethodFramework(InputMethodFramework::Runner runner = RunProgram);

// The parsers of the tools' lists, for tests.
std::vector<InputMethodEntry> ParseIbusEngines(std::string_view listing);
std::vector<InputMethodEntry> ParseFcitxInputMethods(std::string_view reply);

// Switches the system to the input method the classroom server asked for
// (GBK `wanted`, an input method's description): the first installed one
// that carries it as a description (or as its name) is activated; the list is
// read once per wanted name. On a tick (`on_tick`) only every
// kTicksPerCheck-th call looks, and nothing happens while the active one is
// a plain keyboard layout or already the wanted one. Without a framework a
// note goes to standard error once per process. True when it activated one.
class ServerInputMethod {
 public:
  static constexpr int kTicksPerCheck = 10;

  explicit ServerInputMethod(std::unique_ptr<InputMethodFramework> framework)
      : framework_(std::move(framework)) {}

  bool Switch(std::string_view wanted_gbk, bool on_tick);
  InputMethodFramework* Framework() const { return framework_.get(); }

 private:
  std::unique_ptr<InputMethodFramework> framework_;
  std::string listed_for_;  // the wanted name the target was looked up for
  std::string target_;      // its input method's name, empty when none has it
  int ticks_ = 0;
};

// The program's one switcher, made on first use with FindInputMethodFramework.
ServerInputMethod& ProgramInputMethod();

}  // namespace quillmoor
