// Runs the built quillmoor-data keystats and adaptive against a learner who
// typed a text with errors on two keys and one slow key.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "exercise/typing_session.h"
#include "foundation/db_connection.h"
#include "platform/fake_clock.h"
#include "platform/gbk.h"
#include "platform/temp_folder.h"
#include "store/schema.h"
#include "store/score_store.h"
#include "typing/line_layout.h"

namespace quillmoor {
namespace {

// Holds seven r's, eight t's and five g's. The checks below rest on these counts (r: 7 per run, 14
// over two runs), so changing the sentence means recounting.
constexpr const char kText[] = "the great tiger sat in the green grass and ate a grape at the river";

class KeyStatsToolTest : public ::testing::Test {
 protected:
  // A failed ASSERT in here is fatal, so gtest skips the test body and the tool is not run on a
  // half-built folder.
  void SetUp() override {
    temp_.Write("folder/set.ini", "[QUILLMOOR]\r\nDBName=quillmoor.db\r\n");
    temp_.Write("folder/material/word/T.txt",
                Gbk("tree n. 树\r\ntrain n. 火车\r\ntiger n. 老虎\r\ntea n. 茶\r\nten num. 十\r\n"));
    // Each added word holds an r, and kText brings words with g and t, so there is practice text
    // for whichever weak key gets picked.
    temp_.Write("folder/material/text.txt", std::string(kText) + " rat rose rain art star tar ear near\r\n");
    db_path_ = Utf8ToGbk(temp_.Path() + "folder/quillmoor.db");
    ASSERT_EQ(CreateDatabaseFile(db_path_), 1);
    ASSERT_EQ(db_.Open("Provider=SQLite;Data Source=" + db_path_), 1);
    ASSERT_EQ(CreateSchema(db_), 1);
    // Function 19 gets two rows. The second joins the word folder and the text file written above
    // with '|'; names and values are stored as GBK.
    for (const auto& [name, value] :
         {std::pair{"语料模式", "智能生成"}, std::pair{"语料位置", "material\\word\\|material\\text.txt"}}) {
      ASSERT_EQ(
          db_.Execute("INSERT INTO [FunctionParams] ([FuncId],[ParamName],[ParamValue]) VALUES (19,?,?)",
                      {Gbk(name), Gbk(value)}),
          1);
    }
  }

  // Types kText: every r typed as e, every t as y, every g after 1.5 s, the
  // rest every 150 ms; the run is saved as amy's.
  void TypeRun(const std::string& start_time) {
    FixedCellMeasure measure(12, 24);
    InputArea area(&measure);
    TypingSession session(area, KeystrokeRules{});
    FakeClock clock;
    session.SetClock(&clock);
    area.SetListener(&session);
    area.SetView(0, 0, 1);
    area.SetLineWidths(2000, 2000);
    area.SetMaterial(EncodeCells(ByteString(kText)));
    area.SetAccepting(true);
    for (const char c : std::string(kText)) {
      // The clock moves before the key arrives, so the pause counts for the key being typed: a g
      // gets 1500 ms, which the median check expects.
      clock.Advance(c == 'g' ? 1500 : 150);
      area.KeyInput(static_cast<unsigned char>(c == 'r' ? 'e' : c == 't' ? 'y' : c));
    }
    ScoreRecord record;
    record.LoginId = "amy";
    record.Function.FID = 111;
    record.Stats.StartTime = start_time;
    record.Keys = session.KeyStats().Units();
    // ASSERT leaves only this helper; the calling test runs on, already marked as failed.
    ASSERT_EQ(SaveScore(db_, record), 1);
  }

  // Runs the tool through the shell and waits for it. The captured output goes beside the program
  // folder, not into it. Single quotes keep blanks in the paths intact, but a quote inside a path
  // would break the command.
  int Run(const std::string& args) {
    const std::string dir = temp_.Path();
    const std::string command = std::string("'") + QUILLMOOR_DATA_TOOL + "' " + args + " --folder '" + dir +
                                "folder' >'" + dir + "stdout' 2>'" + dir + "stderr'";
    const int status = std::system(command.c_str());
    out_ = ReadTestFile(dir + "stdout");
    err_ = ReadTestFile(dir + "stderr");
    // A tool ended by a signal gives -1, which matches none of the expected exit codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The value of "key" in the JSON line (a string's contents or a number).
  static std::string Field(const std::string& line, const std::string& key) {
    const size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos) return "";
    // Skips the key, its two quotes and the colon: for unit that is 4 + 3 = 7 characters.
    size_t begin = at + key.size() + 3;
    if (line[begin] == '"') return line.substr(begin + 1, line.find('"', begin + 1) - begin - 1);
    return line.substr(begin, line.find_first_of(",}", begin) - begin);
  }

  TempFolder temp_;
  std::string db_path_;
  DbConnection db_;
  std::string out_, err_;
};

TEST_F(KeyStatsToolTest, RanksTheMistypedAndSlowKeysWeakestAndDrillsThem) {
  TypeRun("2026-03-01 08:00:00");
  TypeRun("2026-03-02 08:00:00");
  ASSERT_EQ(Run("keystats --login amy"), 0) << err_;
  std::vector<std::string> weakest;
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t end = out_.find('\n', at);
    ASSERT_NE(end, std::string::npos) << out_;
    weakest.push_back(Field(out_.substr(at, end - at), "unit"));
    at = end + 1;
  }
  // Sorted because the test fixes which three keys come first, not their order among themselves.
  std::sort(weakest.begin(), weakest.end());
  EXPECT_EQ(weakest, (std::vector<std::string>{"g", "r", "t"})) << out_;
  EXPECT_NE(out_.find("\"unit\":\"r\",\"attempts\":14,\"errors\":14"), std::string::npos) << out_;
  EXPECT_NE(out_.find("\"median_ms\":1500,"), std::string::npos) << "g: " << out_;
  EXPECT_NE(out_.find("\"typed_instead\":{\"e\":14}"), std::string::npos) << out_;

  // The start date drops the run of 1 March, which leaves 7 of the 14 r's.
  ASSERT_EQ(Run("keystats --login amy --from 2026-03-02"), 0) << err_;
  EXPECT_NE(out_.find("\"unit\":\"r\",\"attempts\":7,"), std::string::npos) << "one run only: " << out_;

  ASSERT_EQ(Run("adaptive --login amy --fid 19 --seed 5"), 0) << err_;
  const std::string focus = Field(out_, "focus_text");
  EXPECT_TRUE(focus == "R" || focus == "T" || focus == "G") << out_;
  const int words = std::stoi(Field(out_, "words")), focus_words = std::stoi(Field(out_, "focus_words"));
  EXPECT_GE(words, 30);
  // At least 80 % focus words in whole numbers: 30 words need 24.
  EXPECT_GE(focus_words * 10, words * 8) << out_;
}

TEST_F(KeyStatsToolTest, BadArgumentsAreOneLineAndExitTwo) {
  // In order: no login, a date without leading zeros, an option keystats refuses, then a missing,
  // a non-numeric and an unsuitable function id for adaptive.
  for (const char* args :
       {"keystats", "keystats --login amy --from 2026-3-1", "keystats --login amy --fid 19",
        "adaptive --login amy", "adaptive --login amy --fid x", "adaptive --login amy --fid 111"}) {
    EXPECT_EQ(Run(args), 2) << args;
    EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << args << ": " << err_;
    EXPECT_TRUE(out_.empty()) << args;
  }
}

}  // namespace
}  // namespace quillmoor
