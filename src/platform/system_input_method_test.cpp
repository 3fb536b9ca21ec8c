#include "platform/system_input_method.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gbk.h"
#include "platform/temp_folder.h"

namespace quillmoor {
namespace {

std::string Script(const TempFolder& folder, const std::string& name, const std::string& body) {
  const std::string path = folder.Path() + name;
  std::ofstream(path) << "#!/bin/sh\n" << body;
  chmod(path.c_str(), 0755);
  return path;
}

TEST(RunProgram, ArgumentsReachTheProgramAsTheyAre) {
  TempFolder folder;
  const std::string echo = Script(folder, "echo-args", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n");
  const std::string marker = folder.Path() + "touched";
  std::string out;
  ASSERT_TRUE(RunProgram({echo, "五笔 86", "$(touch " + marker + ")", "a;b|c", "'q'"}, &out));
  EXPECT_EQ(out, "五笔 86\n$(touch " + marker + ")\na;b|c\n'q'\n");
  EXPECT_FALSE(std::filesystem::exists(marker)) << "no shell saw the arguments";

  EXPECT_FALSE(RunProgram({Script(folder, "fails", "echo x; exit 3\n")}, &out));
  EXPECT_FALSE(RunProgram({folder.Path() + "missing"}, &out));
  EXPECT_FALSE(RunProgram({Script(folder, "hangs", "exec sleep 30\n")}, &out, 100)) << "killed after its time";
}

TEST(InputMethodLists, BothToolsListingsAreRead) {
  const auto ibus = ParseIbusEngines(
      "language: Chinese\n  pinyin - 智能拼音\n  wubi-jidian86 - 五笔86\nlanguage: English\n"
      "  xkb:us::eng - English (US)\nnot an entry\n");
  ASSERT_EQ(ibus.size(), 3u);
  EXPECT_EQ(ibus[1].name, "wubi-jidian86");
  EXPECT_EQ(ibus[1].descriptions, std::vector<std::string>{"五笔86"});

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
  void SetUp() override {
    const char* path = getenv("PATH");
    saved_path_ = path != nullptr ? path : "";
    Script(folder_, "ibus",
           "echo \"$*\" >> " + folder_.Path() +
               "calls\n"
               "if [ \"$1\" = list-engine ]; then printf 'language: Chinese\\n  pinyin - 智能拼音\\n"
               "  wubi-jidian86 - 五笔86\\n'; fi\n"
               "if [ \"$1\" = engine ] && [ $# = 1 ]; then /bin/cat " +
               folder_.Path() + "current; fi\n");
    setenv("PATH", folder_.Path().c_str(), 1);
    SetCurrent("pinyin");
  }
  void TearDown() override { setenv("PATH", saved_path_.c_str(), 1); }
  void SetCurrent(const std::string& name) { std::ofstream(folder_.Path() + "current") << name << "\n"; }
  std::string Calls() { return ReadTestFile(folder_.Path() + "calls"); }

  TempFolder folder_;
  std::string saved_path_;
};

TEST_F(FakeIbus, TheWantedDescriptionIsSwitchedOn) {
  ServerInputMethod ime(FindInputMethodFramework());
  ASSERT_NE(ime.Framework(), nullptr);
  EXPECT_EQ(ime.Framework()->Name(), "ibus");
  EXPECT_TRUE(ime.Switch(Gbk("五笔86"), false));
  EXPECT_EQ(Calls(), "list-engine\nengine wubi-jidian86\n");
  EXPECT_FALSE(ime.Switch(Gbk("郑码"), false)) << "a name nobody carries changes nothing";
  EXPECT_FALSE(ime.Switch("", false));
}

TEST_F(FakeIbus, TicksLookOnlyNowAndThenAndRespectAPlainLayout) {
  ServerInputMethod ime(FindInputMethodFramework());
  const std::string wubi = Gbk("五笔86");
  std::string trace;
  for (int tick = 1; tick <= 2 * ServerInputMethod::kTicksPerCheck; ++tick) {
    if (tick == ServerInputMethod::kTicksPerCheck + 1) SetCurrent("xkb:us::eng");
    trace += ime.Switch(wubi, true) ? 's' : '.';
  }
  EXPECT_EQ(trace, ".........s.........." ) << "one look per ten ticks; none from a plain layout";
  SetCurrent("wubi-jidian86");
  for (int tick = 0; tick < ServerInputMethod::kTicksPerCheck; ++tick) EXPECT_FALSE(ime.Switch(wubi, true));
}

TEST(ServerInputMethodTest, WithoutAFrameworkNothingIsSwitched) {
  ServerInputMethod ime(nullptr);
  EXPECT_FALSE(ime.Switch(Gbk("五笔86"), false));
}

}  // namespace
}  // namespace quillmoor
