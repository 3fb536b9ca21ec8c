/*
 * Exercises running helper programs, reading the tools' listings and switching the input method,
 * first against small shell scripts and at the end against a real session bus and ibus. The
 * scripts and the tests talk through files in a temporary folder: "calls" gains a line per logged
 * call, and "current" holds the active input method. PATH must point at that folder before a
 * framework is looked for, since the tools are found there by name. The tests then compare what
 * Switch returns with what those files hold.
 */
#include "platform/system_input_method.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gbk.h"
#include "platform/temp_folder.h"

namespace quillmoor {
namespace {

// The stream is a temporary, so the file is closed at the end of its statement and is complete
// before anything runs it. Writing a name a second time replaces the old script, which is how
// single tests swap one tool of the fixture.
std::string Script(const TempFolder& folder, const std::string& name, const std::string& body) {
  const std::string path = folder.Path() + name;
  std::ofstream(path) << "#!/bin/sh\n" << body;
  chmod(path.c_str(), 0755);
  return path;
}

TEST(RunProgram, ArgumentsReachTheProgramAsTheyAre) {
  TempFolder folder;
  // Prints one line per argument, so an argument split at its space would show up as an extra
  // line.
  const std::string echo = Script(folder, "echo-args", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n");
  const std::string marker = folder.Path() + "touched";
  std::string out;
  // Each argument holds something a shell would act on: a space, a command substitution, a
  // separator and a pipe, and quotes. The substitution would create the marker file, so its
  // absence is checked as well as the output.
  ASSERT_TRUE(RunProgram({echo, "五笔 86", "$(touch " + marker + ")", "a;b|c", "'q'"}, &out));
  EXPECT_EQ(out, "五笔 86\n$(touch " + marker + ")\na;b|c\n'q'\n");
  EXPECT_FALSE(std::filesystem::exists(marker)) << "no shell saw the arguments";

  // This script prints before it exits with 3, so having output is not enough to count as success.
  EXPECT_FALSE(RunProgram({Script(folder, "fails", "echo x; exit 3\n")}, &out));
  EXPECT_FALSE(RunProgram({folder.Path() + "missing"}, &out));
  // With exec, sleep takes the place of the shell, so the process that is killed is the sleeping
  // one and no child stays behind with the output still open.
  EXPECT_FALSE(RunProgram({Script(folder, "hangs", "exec sleep 30\n")}, &out, 100)) << "killed after its time";
}

TEST(InputMethodLists, BothToolsListingsAreRead) {
  // Three of the six lines are entries. The language headings and the last line have no " - "
  // between a name and a description, while "xkb:us::eng" shows that a colon in a line does not
  // make it a heading.
  const auto ibus = ParseIbusEngines(
      "language: Chinese\n  pinyin - 智能拼音\n  wubi-jidian86 - 五笔86\nlanguage: English\n"
      "  xkb:us::eng - English (US)\nnot an entry\n");
  ASSERT_EQ(ibus.size(), 3u);
  EXPECT_EQ(ibus[1].name, "wubi-jidian86");
  EXPECT_EQ(ibus[1].descriptions, std::vector<std::string>{"五笔86"});

  // The first field becomes the name, and the second and third become descriptions unless empty:
  // 'wbx' gets two, 'odd' only one. The escaped quote and the brackets inside 'odd' must not end
  // its text or its entry, and its closing false does not drop it from the list.
  const auto fcitx = ParseFcitxInputMethods(
      "([('keyboard-us', 'English (US)', '', 'input-keyboard', 'En', 'en', true), "
      "('wbx', 'Wubi', '五笔字型', 'fcitx-wbx', '五', 'zh_CN', true), "
      "('odd', 'It\\'s (odd)', '', '', '', '', false)],)\n");
  ASSERT_EQ(fcitx.size(), 3u);
  EXPECT_EQ(fcitx[0].name, "keyboard-us");
  EXPECT_EQ(fcitx[1].descriptions, (std::vector<std::string>{"Wubi", "五笔字型"}));
  EXPECT_EQ(fcitx[2].descriptions, std::vector<std::string>{"It's (odd)"});
}

// A stand-in ibus tool that writes down how it was called. PATH holds only its
// folder, so whatever input-method tools the machine has stay out of the test.
class FakeIbus : public ::testing::Test {
 protected:
  // PATH is saved first and replaced last. The gdbus script loops over its arguments just to leave
  // the last one, the bus name asked about, in $last; a gdbus call that is not such a question is
  // logged, so a call to fcitx5 over the bus would show in "calls".
  void SetUp() override {
    const char* path = getenv("PATH");
    saved_path_ = path != nullptr ? path : "";
    // "engine" alone prints the current input method, and "engine NAME" stores a new one. cat is
    // given by its full path because PATH no longer leads to it; echo, printf and [ are built into
    // the shell.
    Script(folder_, "ibus",
           "echo \"$*\" >> " + folder_.Path() +
               "calls\n"
               "if [ \"$1\" = list-engine ]; then printf 'language: Chinese\\n  pinyin - 智能拼音\\n"
               "  wubi-jidian86 - 五笔86\\n'; fi\n"
               "if [ \"$1\" = engine ] && [ $# = 1 ]; then /bin/cat " +
               folder_.Path() + "current; fi\n"
               "if [ \"$1\" = engine ] && [ $# = 2 ]; then echo \"$2\" > " +
               folder_.Path() + "current; fi\n");
    // The session bus: ibus owns its name; fcitx5 is installed (its tools
    // write down any call) but does not run.
    Script(folder_, "gdbus",
           "for last; do :; done\n"
           "case \"$*\" in *NameHasOwner*) [ \"$last\" = org.freedesktop.IBus ] && echo '(true,)' || echo '(false,)';;\n"
           "*) echo \"gdbus $*\" >> " + folder_.Path() + "calls;; esac\n");
    Script(folder_, "fcitx5-remote", "echo \"fcitx5-remote $*\" >> " + folder_.Path() + "calls\n");
    setenv("PATH", folder_.Path().c_str(), 1);
    SetCurrent("pinyin");
  }
  void TearDown() override { setenv("PATH", saved_path_.c_str(), 1); }
  void SetCurrent(const std::string& name) { std::ofstream(folder_.Path() + "current") << name << "\n"; }
  // The file appears with the first logged call, so an empty result means that no tool was called.
  std::string Calls() { return ReadTestFile(folder_.Path() + "calls"); }

  TempFolder folder_;
  std::string saved_path_;
};

TEST_F(FakeIbus, TheRunningFrameworkIsSwitchedAndTheOtherNeverCalled) {
  ServerInputMethod ime([] { return FindInputMethodFramework(); });
  // The wanted text matches the description of the second engine, and the log below shows that the
  // engine's name, wubi-jidian86, is what goes to the tool.
  EXPECT_TRUE(ime.Switch(Gbk("五笔86"), false));
  ASSERT_NE(ime.Framework(), nullptr);
  EXPECT_EQ(ime.Framework()->Name(), "ibus");
  // Listed, switched, and looked at once to see the switch took.
  EXPECT_EQ(Calls(), "list-engine\nengine wubi-jidian86\nengine\n") << "nothing of fcitx5 is called";
  EXPECT_FALSE(ime.Switch(Gbk("郑码"), false)) << "a name nobody carries changes nothing";
  EXPECT_FALSE(ime.Switch("", false));
}

TEST_F(FakeIbus, WithNoFrameworkRunningNothingIsCalled) {
  // Replaces the fixture's gdbus with one that denies an owner for both names, though the ibus and
  // fcitx5 tools are still on PATH.
  Script(folder_, "gdbus", "echo '(false,)'\n");
  ServerInputMethod ime([] { return FindInputMethodFramework(); });
  EXPECT_FALSE(ime.Switch(Gbk("五笔86"), false));
  EXPECT_EQ(ime.Framework(), nullptr);
  EXPECT_EQ(Calls(), "");
}

TEST_F(FakeIbus, ASwitchThatDidNotShowIsTriedOnTheNextTicks) {
  // The framework takes the switch only once an input context has the
  // keyboard: the first two tries leave the current one unchanged.
  Script(folder_, "ibus",
         "echo \"$*\" >> " + folder_.Path() +
             "calls\n"
             "if [ \"$1\" = list-engine ]; then printf 'language: Chinese\\n  wubi-jidian86 - 五笔86\\n'; fi\n"
             "if [ \"$1\" = engine ] && [ $# = 1 ]; then /bin/cat " + folder_.Path() + "current; fi\n"
             "if [ \"$1\" = engine ] && [ $# = 2 ]; then n=$(/bin/cat " + folder_.Path() + "tries 2>/dev/null); "
             "echo \"x$n\" > " + folder_.Path() + "tries; if [ \"$n\" = xx ]; then echo \"$2\" > " + folder_.Path() +
             "current; fi; fi\n");
  // A plain layout is active from the start, which a tick would otherwise leave alone, so the
  // retries below can only come from the unconfirmed assignment.
  SetCurrent("xkb:us::eng");
  ServerInputMethod ime([] { return FindInputMethodFramework(); });
  const std::string wubi = Gbk("五笔86");
  // The script adds an x to "tries" each time: the first try finds nothing and leaves "x", the
  // second leaves "xx", and the third reads "xx" and writes "current". Switch returns true for
  // each of the three, so true does not mean that the switch already shows.
  EXPECT_TRUE(ime.Switch(wubi, false));
  EXPECT_TRUE(ime.Switch(wubi, true)) << "tried again although a plain layout is active";
  EXPECT_TRUE(ime.Switch(wubi, true));
  EXPECT_FALSE(ime.Switch(wubi, true)) << "it shows now: the ticks only look now and then again";
  EXPECT_EQ(ReadTestFile(folder_.Path() + "current"), "wubi-jidian86\n");
}

TEST_F(FakeIbus, TicksLookOnlyNowAndThenAndRespectAPlainLayout) {
  // The framework is passed in ready made, and no assignment comes before the ticks, so the first
  // call already counts as tick 1.
  ServerInputMethod ime(FindInputMethodFramework());
  const std::string wubi = Gbk("五笔86");
  std::string trace;
  // Tick 10 looks, finds pinyin and switches. The layout is changed before tick 11, so the look at
  // tick 20 finds a plain keyboard layout and leaves it.
  for (int tick = 1; tick <= 2 * ServerInputMethod::kTicksPerCheck; ++tick) {
    if (tick == ServerInputMethod::kTicksPerCheck + 1) SetCurrent("xkb:us::eng");
    trace += ime.Switch(wubi, true) ? 's' : '.';
  }
  EXPECT_EQ(trace, ".........s.........." ) << "one look per ten ticks; none from a plain layout";
  SetCurrent("wubi-jidian86");
  // One of these ten ticks looks again and finds the wanted method already active, so it has
  // nothing to switch.
  for (int tick = 0; tick < ServerInputMethod::kTicksPerCheck; ++tick) EXPECT_FALSE(ime.Switch(wubi, true));
}

// An environment variable set for one test and put back after it.
class ScopedEnv {
 public:
  // The old value is copied because setenv may invalidate the pointer getenv gave. had_ keeps a
  // variable that was unset apart from one that was set but empty, so the destructor can put back
  // either state.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers here pass string
  // literals.
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// Polls up to 100 times with 50 ms between, so it waits at least 5 seconds before giving up. A bus
// that cannot be asked counts as having no owner.
bool WaitForOwner(const std::string& name, bool owned) {
  for (int i = 0; i < 100; ++i) {
    if (SessionBusNameHasOwner(name, RunProgram) == owned) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// A session of its own with the real ibus-daemon running and fcitx5 installed
// beside it, which the bus would start for anyone who calls its name.
TEST(RealFrameworks, AnAssignmentSwitchesIbusAndLeavesItRunning) {
  for (const char* tool : {"/usr/bin/dbus-daemon", "/usr/bin/ibus-daemon", "/usr/bin/ibus", "/usr/bin/gdbus"}) {
    if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed (dbus, ibus, libglib2.0-bin)";
  }
  TempFolder home;
  // The variables are set before any daemon starts, because child processes inherit them; the
  // settings and cache then land in the temporary home.
  ScopedEnv home_env("HOME", home.Path());
  ScopedEnv config_env("XDG_CONFIG_HOME", home.Path() + "config");
  ScopedEnv cache_env("XDG_CACHE_HOME", home.Path() + "cache");
  ScopedEnv display_env("DISPLAY", ":2809");  // names the ibus bus file; no X server is needed
  std::string out;
  // With --fork the command returns while the bus runs on in the background. It prints the address
  // on the first line and the process id on the second, which the lines below take apart.
  ASSERT_TRUE(RunProgram({"/usr/bin/dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"}, &out));
  const size_t line = out.find('\n');
  ASSERT_NE(line, std::string::npos) << out;
  const std::string address = out.substr(0, line);
  const pid_t bus_pid = static_cast<pid_t>(std::stol(out.substr(line + 1)));
  // Must be in place before ibus-daemon or gdbus runs, or they would reach the bus of the
  // surrounding session.
  ScopedEnv bus_env("DBUS_SESSION_BUS_ADDRESS", address);
  // The forked bus would outlive the test, so the destructor sends it SIGTERM, also when a failed
  // ASSERT leaves the test early.
  struct Stop {
    pid_t pid;
    ~Stop() { kill(pid, SIGTERM); }
  } stop_bus{bus_pid};

  ASSERT_TRUE(RunProgram({"/usr/bin/ibus-daemon", "--daemonize", "--panel", "disable"}, &out));
  ASSERT_TRUE(WaitForOwner(kIbusBusName, true)) << "ibus-daemon did not come up";
  ASSERT_TRUE(RunProgram({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                          "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                          kIbusBusName},
                         &out));
  const pid_t ibus_pid = static_cast<pid_t>(std::stol(out.substr(out.find_first_of("0123456789"))));
  Stop stop_ibus{ibus_pid};

  ServerInputMethod ime([] { return FindInputMethodFramework(); });
  ASSERT_TRUE(RunProgram({"/usr/bin/ibus", "list-engine"}, &out));
  // Takes libpinyin where it is installed and otherwise the US layout. Both are asked for by name
  // rather than by description, which Switch accepts too.
  const bool pinyin = out.find("libpinyin - ") != std::string::npos;
  EXPECT_EQ(ime.Switch(Gbk(pinyin ? "libpinyin" : "xkb:us::eng"), false), true);
  ASSERT_NE(ime.Framework(), nullptr);
  EXPECT_EQ(ime.Framework()->Name(), "ibus");
  EXPECT_EQ(ime.Framework()->Current(), pinyin ? "libpinyin" : "xkb:us::eng");
  EXPECT_FALSE(ime.Switch(Gbk("郑码"), false)) << "an unknown name changes nothing";

  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(kill(ibus_pid, 0), 0) << "ibus-daemon must still run";
  EXPECT_TRUE(SessionBusNameHasOwner(kIbusBusName, RunProgram));
  EXPECT_FALSE(SessionBusNameHasOwner(kFcitx5BusName, RunProgram)) << "fcitx5 was started";
}

TEST(ServerInputMethodTest, WithoutAFrameworkNothingIsSwitched) {
  // The typed null picks the constructor for a fixed framework; a bare nullptr would fit the
  // Finder as well.
  ServerInputMethod ime(std::unique_ptr<InputMethodFramework>{});
  EXPECT_FALSE(ime.Switch(Gbk("五笔86"), false));
}

}  // namespace
}  // namespace quillmoor
