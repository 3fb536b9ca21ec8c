#include "platform/system_input_method.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/gbk.h"

extern char** environ;

namespace quillmoor {
namespace {

long long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Reads the pipe until it closes or the time is up; false on time out.
bool ReadUntilClosed(int fd, std::string* output, long long deadline) {
  char chunk[4096];
  for (;;) {
    const long long left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    // A helper that prints without end is not believed either.
    if (output->size() > (1u << 20)) return false;
    output->append(chunk, static_cast<size_t>(n));
  }
}

std::string Trim(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(a, b - a + 1));
}

class Ibus : public InputMethodFramework {
 public:
  explicit Ibus(Runner run) : run_(std::move(run)) {}
  std::string Name() const override { return "ibus"; }
  bool List(std::vector<InputMethodEntry>* entries) override {
    std::string out;
    if (!run_({"ibus", "list-engine"}, &out, 2000)) return false;
    *entries = ParseIbusEngines(out);
    return true;
  }
  std::string Current() override {
    std::string out;
    return run_({"ibus", "engine"}, &out, 2000) ? Trim(out) : std::string();
  }
  bool Activate(const std::string& name) override {
    std::string out;
    // The tool also fails when it could not set the engine's keyboard layout
    // (no X display), though the engine is switched: what counts is the engine.
    return run_({"ibus", "engine", name}, &out, 2000) || Current() == name;
  }
  bool IsKeyboardLayout(const std::string& name) const override { return name.rfind("xkb:", 0) == 0; }

 private:
  Runner run_;
};

class Fcitx5 : public InputMethodFramework {
 public:
  explicit Fcitx5(Runner run) : run_(std::move(run)) {}
  std::string Name() const override { return "fcitx5"; }
  bool List(std::vector<InputMethodEntry>* entries) override {
    std::string out;
    if (!run_({"gdbus", "call", "--session", "--dest", "org.fcitx.Fcitx5", "--object-path", "/controller",
               "--method", "org.fcitx.Fcitx.Controller1.AvailableInputMethods"},
              &out, 2000)) {
      return false;
    }
    *entries = ParseFcitxInputMethods(out);
    return true;
  }
  std::string Current() override {
    std::string out;
    return run_({"fcitx5-remote", "-n"}, &out, 2000) ? Trim(out) : std::string();
  }
  bool Activate(const std::string& name) override {
    std::string out;
    return run_({"fcitx5-remote", "-s", name}, &out, 2000);
  }
  bool IsKeyboardLayout(const std::string& name) const override { return name.rfind("keyboard-", 0) == 0; }

 private:
  Runner run_;
};

// The single-quoted strings of a GVariant text, with its backslash escapes.
std::vector<std::string> QuotedStrings(std::string_view text) {
  std::vector<std::string> strings;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\'') continue;
    std::string s;
    for (++i; i < text.size() && text[i] != '\''; ++i) {
      if (text[i] == '\\' && i + 1 < text.size()) ++i;
      s += text[i];
    }
    strings.push_back(std::move(s));
  }
  return strings;
}

}  // namespace

bool RunProgram(const std::vector<std::string>& argv, std::string* output, int timeout_ms) {
  if (argv.empty()) return false;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    return false;
  }
  output->clear();
  const bool ended = ReadUntilClosed(pipe_fds[0], output, NowMs() + timeout_ms);
  close(pipe_fds[0]);
  if (!ended) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string FindOnPath(std::string_view program) {
  const char* path = getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "";
  while (!dirs.empty()) {
    const size_t colon = dirs.find(':');
    const std::string dir(dirs.substr(0, colon));
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + std::string(program);
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

std::vector<InputMethodEntry> ParseIbusEngines(std::string_view listing) {
  // "language: Chinese" headings, then "  name - description" lines.
  std::vector<InputMethodEntry> entries;
  while (!listing.empty()) {
    const size_t end = listing.find('\n');
    const std::string_view line = listing.substr(0, end);
    listing = end == std::string_view::npos ? std::string_view() : listing.substr(end + 1);
    if (line.empty() || (line[0] != ' ' && line[0] != '\t')) continue;
    const size_t dash = line.find(" - ");
    if (dash == std::string_view::npos) continue;
    InputMethodEntry entry{Trim(line.substr(0, dash)), {Trim(line.substr(dash + 3))}};
    if (!entry.name.empty()) entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<InputMethodEntry> ParseFcitxInputMethods(std::string_view reply) {
  // ([('keyboard-us', 'English (US)', '', 'input-keyboard', 'En', 'en', true), ...],):
  // each innermost group is one entry; its first three strings are the
  // unique name, the name and the native name.
  std::vector<InputMethodEntry> entries;
  size_t start = std::string_view::npos;
  bool quoted = false;
  for (size_t i = 0; i < reply.size(); ++i) {
    const char c = reply[i];
    if (quoted) {
      if (c == '\\') ++i;
      if (c == '\'') quoted = false;
      continue;
    }
    if (c == '\'') quoted = true;
    if (c == '(') start = i;
    if (c != ')' || start == std::string_view::npos) continue;
    const std::vector<std::string> s = QuotedStrings(reply.substr(start, i - start));
    start = std::string_view::npos;
    if (s.empty() || s[0].empty()) continue;
    InputMethodEntry entry{s[0], {}};
    for (size_t k = 1; k < s.size() && k < 3; ++k) {
      if (!s[k].empty()) entry.descriptions.push_back(s[k]);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool SessionBusNameHasOwner(const std::string& name, const InputMethodFramework::Runner& run) {
  // A question to the bus itself: it answers from its table of names and
  // never starts the program a service file gives for the name.
  std::string out;
  if (!run({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
            "--method", "org.freedesktop.DBus.NameHasOwner", name},
           &out, 2000)) {
    return false;
  }
  return Trim(out) == "(true,)";
}

std::unique_ptr<InputMethodFramework> FindInputMethodFramework(InputMethodFramework::Runner runner) {
  // Only the framework that runs is asked anything: a call to the other's
  // name would have D-Bus start it, and the newcomer takes the keyboard over
  // from the one in use.
  if (SessionBusNameHasOwner(kFcitx5BusName, runner)) return std::make_unique<Fcitx5>(runner);
  if (SessionBusNameHasOwner(kIbusBusName, runner)) return std::make_unique<Ibus>(runner);
  return nullptr;
}

ServerInputMethod::ServerInputMethod(Finder find) : find_(std::move(find)) {}

void ServerInputMethod::Note(const std::string& line) { std::fprintf(stderr, "quillmoor: %s\n", line.c_str()); }

bool ServerInputMethod::Switch(std::string_view wanted_gbk, bool on_tick) {
  if (wanted_gbk.empty()) return false;
  const std::string wanted = GbkToUtf8(wanted_gbk);
  if (!on_tick && find_) {
    // Each assignment looks again which framework runs.
    std::unique_ptr<InputMethodFramework> found = find_();
    const std::string now = found != nullptr ? found->Name() : std::string();
    const std::string before = framework_ != nullptr ? framework_->Name() : std::string();
    if (now != before) listed_for_.clear();
    framework_ = std::move(found);
  }
  if (framework_ == nullptr) {
    if (!on_tick) Note("no input method framework runs (neither fcitx5 nor ibus); \"" + wanted + "\" is not switched on");
    return false;
  }
  // Every question to the framework starts a program, which the ticks of a
  // running exercise must not do twice a second. A switch that has not shown
  // yet is looked at on every tick until it has.
  if (on_tick && unconfirmed_ticks_ == 0 && ++ticks_ % kTicksPerCheck != 0) return false;
  if (wanted != listed_for_) {
    std::vector<InputMethodEntry> entries;
    if (!framework_->List(&entries)) return false;  // the input method stays as it is
    listed_for_ = wanted;
    target_.clear();
    for (const InputMethodEntry& entry : entries) {
      bool match = entry.name == wanted;
      for (const std::string& d : entry.descriptions) match = match || d == wanted;
      if (match) {
        target_ = entry.name;
        break;
      }
    }
    if (target_.empty()) Note(framework_->Name() + " has no input method called \"" + wanted + "\"");
  }
  if (target_.empty()) {
    unconfirmed_ticks_ = 0;
    return false;
  }
  const bool retry = on_tick && unconfirmed_ticks_ > 0;
  if (retry) --unconfirmed_ticks_;
  if (on_tick) {
    const std::string current = framework_->Current();
    if (current == target_) {
      unconfirmed_ticks_ = 0;
      return false;
    }
    if (!retry && (current.empty() || framework_->IsKeyboardLayout(current))) return false;
  }
  if (!framework_->Activate(target_)) return false;
  // A framework switches the input context that has the keyboard; when none
  // had it yet (the first window after login), the next ticks try again.
  if (!on_tick) unconfirmed_ticks_ = framework_->Current() == target_ ? 0 : kTicksPerCheck;
  return true;
}

ServerInputMethod& ProgramInputMethod() {
  static ServerInputMethod program([] { return FindInputMethodFramework(); });
  return program;
}

}  // namespace quillmoor
