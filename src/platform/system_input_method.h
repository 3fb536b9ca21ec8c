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

// The names the two frameworks own on the session bus while they run.
inline constexpr const char* kFcitx5BusName = "org.fcitx.Fcitx5";
inline constexpr const char* kIbusBusName = "org.freedesktop.IBus";

// Whether a program owns `name` on the session bus now, asked of the bus
// itself (which never starts anything); false when the bus cannot be asked.
bool SessionBusNameHasOwner(const std::string& name, const InputMethodFramework::Runner& run);

// The framework that runs in this session: fcitx5 when it owns its bus name,
// else ibus when it owns its, else null. Nothing is called on a framework
// that does not run. `runner` runs the tools (RunProgram unless a test says
// otherwise).
std::unique_ptr<InputMethodFramework> FindInputMethodFramework(InputMethodFramework::Runner runner = RunProgram);

// The parsers of the tools' lists, for tests.
std::vector<InputMethodEntry> ParseIbusEngines(std::string_view listing);
std::vector<InputMethodEntry> ParseFcitxInputMethods(std::string_view reply);

// Switches the system to the input method the classroom server asked for
// (GBK `wanted`, an input method's description): the first installed one
// that carries it as a description (or as its name) is activated; the list is
// read once per wanted name. Each assignment (not `on_tick`) first looks which
// framework runs. On a tick only every kTicksPerCheck-th call looks, and
// nothing happens while the active one is a plain keyboard layout or already
// the wanted one; but a switch the framework did not show at once (no input
// context had the keyboard yet) is tried on each of the next kTicksPerCheck
// ticks until it shows. When no framework runs or none of its input methods
// carries the name, one line goes to standard error per assignment. True when
// it activated one.
class ServerInputMethod {
 public:
  static constexpr int kTicksPerCheck = 10;
  using Finder = std::function<std::unique_ptr<InputMethodFramework>()>;

  // A fixed framework (null: none).
  explicit ServerInputMethod(std::unique_ptr<InputMethodFramework> framework)
      : framework_(std::move(framework)) {}
  // The framework found anew for each assignment.
  explicit ServerInputMethod(Finder find);

  bool Switch(std::string_view wanted_gbk, bool on_tick);
  InputMethodFramework* Framework() const { return framework_.get(); }

 private:
  static void Note(const std::string& line);

  Finder find_;
  std::unique_ptr<InputMethodFramework> framework_;
  std::string listed_for_;  // the wanted name the target was looked up for
  std::string target_;      // its input method's name, empty when none has it
  int ticks_ = 0;
  int unconfirmed_ticks_ = 0;  // ticks left to retry a switch that did not show
};

// The program's one switcher, made on first use with FindInputMethodFramework.
ServerInputMethod& ProgramInputMethod();

}  // namespace quillmoor
