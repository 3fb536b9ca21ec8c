/*
 * Runs a drill from a script on standard input and holds the parsing that the drill commands
 * share. RunDrillCommands carries out "start" and "tick" itself, gives other lines to the drill's
 * callback, and prints the state after each line that succeeds. RunDriverKey turns a key name into
 * a call on the drill or its actions, and SetDrillField applies a --set pair to a named integer.
 * Most failures travel as a returned message, empty for success, until DrillBad prints one and
 * yields the exit status.
 */
#include "tools/drill_driver.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "platform/gbk.h"
#include "tools/tool_command.h"

namespace quillmoor::tool {

std::string ParseDrillArgs(int argc, char** argv, DrillArgs* args) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Both options take a value, so the last argument can never stand alone. A final "--set" is
    // told that it needs a value, while a final "--foo" is reported as unknown.
    if (i + 1 >= argc || (arg != "--folder" && arg != "--set")) {
      return arg == "--folder" || arg == "--set" ? arg + " needs a value" : "unknown argument " + arg;
    }
    const std::string value = argv[++i];
    if (arg == "--folder") {
      std::error_code ec;
      if (!std::filesystem::is_directory(value, ec)) return "no folder " + value;
      args->folder = Utf8ToGbk(value);
      // Looking at the last byte is enough even in GBK, since the second byte of a two-byte
      // character is 0x40 or higher and cannot be mistaken for '/'.
      if (args->folder.back() != '/') args->folder += '/';
      continue;
    }
    const size_t equals = value.find('=');
    // Splits at the first '=': "a=b=c" gives the field a and the value "b=c". "=5" is refused for
    // its missing name, while "a=" passes with an empty value, which SetDrillField later rejects
    // for a known field.
    if (equals == std::string::npos || equals == 0) return "--set needs FIELD=VALUE, not " + value;
    args->sets.emplace_back(value.substr(0, equals), value.substr(equals + 1));
  }
  if (args->folder.empty()) args->folder = Utf8ToGbk(DefaultProgramFolder());
  if (args->folder.empty()) return "needs --folder DIR";
  return "";
}

int DrillBad(const std::string& drill, const std::string& message) {
  std::fprintf(stderr, "quillmoor-data drill %s: %s\n", drill.c_str(), message.c_str());
  return kBadInput;
}

std::optional<int> WholeNumber(const std::string& text) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // The test for empty text is needed because strtol reads "" as 0 and stops at the NUL, which
  // would look like success. Text such as "12x" is refused at the character where parsing stopped.
  if (text.empty() || errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return std::nullopt;
  return static_cast<int>(v);
}

std::string SetDrillField(const DrillFields& fields, const std::string& name, const std::string& value,
                          bool* known) {
  *known = false;
  // The first field with the name wins, and its target stays as it was when the value is bad. An
  // unknown name also returns an empty message, so a caller has to look at known as well before
  // taking the field as set.
  for (const auto& [field, target] : fields) {
    if (field != name) continue;
    *known = true;
    std::optional<int> n = WholeNumber(value);
    if (!n) return name + " needs a whole number, not " + value;
    *target = *n;
    return "";
  }
  return "";
}

std::optional<DriverKey> ParseDriverKey(const std::string& name) {
  using Kind = DriverKey::Kind;
  if (name == "backspace") return DriverKey{Kind::kBackspace, 0};
  if (name == "enter") return DriverKey{Kind::kEnter, 0};
  if (name == "f4") return DriverKey{Kind::kF4, 0};
  // Keypad digits become plain characters: "kp7" gives the same key as "7".
  if (name.size() == 3 && name.compare(0, 2, "kp") == 0 && name[2] >= '0' && name[2] <= '9') {
    return DriverKey{Kind::kChar, name[2]};
  }
  // Accepts one visible ASCII character; the space and bytes of 0x7F and above are refused whether
  // char is signed or not.
  if (name.size() == 1 && name[0] > ' ' && name[0] < 0x7F) return DriverKey{Kind::kChar, name[0]};
  return std::nullopt;
}

// The action for the pressed kind of key must be set, because calling an empty std::function
// throws.
std::string RunDriverKey(DrillRun& drill, const std::string& name, const DriverKeyActions& actions) {
  std::optional<DriverKey> key = ParseDriverKey(name);
  if (!key) return "unknown key " + name;
  switch (key->kind) {
    case DriverKey::Kind::kChar:
      actions.type(key->c);
      break;
    case DriverKey::Kind::kBackspace:
      actions.backspace();
      break;
    case DriverKey::Kind::kEnter:
      actions.enter();
      break;
    case DriverKey::Kind::kF4: drill.FilterKey(HostKey::kF4); break;
  }
  return "";
}

std::string CountersJson(const DrillRun& drill, const DriverPage& page) {
  const ExerciseStats& s = drill.Stats();
  // Leaves out the braces so that a state callback can join these fields with its own;
  // RunDrillCommands adds them around the whole.
  return "\"Correct\":" + std::to_string(s.Correct) + ",\"Wrong\":" + std::to_string(s.Wrong) +
         ",\"TotalTime\":" + std::to_string(s.TotalTime) +
         ",\"stopped\":" + (page.stopped ? "true" : "false");
}

int RunDrillCommands(const std::string& drill_name, DrillRun& drill,
                     const std::function<std::string(const std::string&, const std::string&)>& command,
                     const std::function<std::string()>& state) {
  std::string line;
  for (int number = 1; std::getline(std::cin, line); ++number) {
    // Scripts with CRLF line ends leave a '\r' behind getline, which would otherwise stick to the
    // last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t space = line.find(' ');
    // Without a space, substr takes the whole line. "key a" splits into "key" and "a"; "start now"
    // has a rest and so goes to the callback, as does a blank line with its empty word.
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    std::string error;
    if (word == "start" && rest.empty()) {
      drill.RestartRun();
    } else if (word == "tick" && rest.empty()) {
      drill.OnClock();
    } else {
      error = command(word, rest);
    }
    // The first bad line ends the run before its state is printed, so the output holds one line
    // for each command that succeeded.
    if (!error.empty()) return DrillBad(drill_name, "line " + std::to_string(number) + ": " + error);
    std::fputs(("{" + state() + "}\n").c_str(), stdout);
    // Flushed each time so that a program driving this through a pipe can read the reply before it
    // sends the next command.
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace quillmoor::tool
