/*
 * Checks SubmitLogin and LoginHistory directly, with no dialog involved. A login passes its
 * contest number and name through the length and completeness checks, then shows up in the
 * LoginHistory table, the AppState and the classroom state, and the tests read all three.
 * FakeClock fixes the stored time, and ScriptedPrompter collects the refusals so that they can be
 * compared word for word.
 */
#include "records/login.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/test_prompter.h"
#include "platform/fake_clock.h"
#include "records/login_history.h"
#include "store/test_database.h"
#include "store/user_store.h"

namespace quillmoor {
namespace {

class Login : public ::testing::Test {
 protected:
  void SetUp() override { app.SetDatabase(t.Release()); }

  DbConnection& db() { return *app.Database(); }

  // Reloads on each call, so the result is what the database holds now; the caller's history stays
  // loaded for later calls of Entry and Forget.
  std::vector<std::string> Lines(LoginHistory& history) {
    history.Load(db());
    std::vector<std::string> lines;
    for (const auto& line : history.Lines()) lines.push_back(line.text);
    return lines;
  }

  // Reads one column of the row for `code`. With `text` the value goes there and the return value
  // is 0; without it the value is returned as an integer. The column name is joined into the
  // statement because a parameter can only stand for a value.
  int Column(const std::string& code, const char* column, std::string* text = nullptr) {
    DataSet set;
    db().Select(std::string("SELECT [") + column + "] FROM [LoginHistory] WHERE [LoginCode]=?", {code}, &set);
    int value = 0;
    if (text != nullptr) {
      ByteString bytes;
      set.GetText(0, 0, &bytes);
      *text = std::string(bytes.View());
    } else {
      set.GetInt(0, 0, &value);
    }
    return value;
  }

  TestDatabase t;  // before app: the file outlives the connection
  AppState app;
  ScriptedPrompter prompter;
  FakeClock clock;
};

TEST_F(Login, SameContestNumberThreeTimesKeepsOneRowAndOneLine) {
  const char* names[] = {"甲", "乙", "丙"};
  for (int i = 0; i < 3; ++i) {
    // The logins fall at 09:00:05, 09:01:05 and 09:02:05, so the stored time tells whether the
    // last one replaced the earlier ones.
    clock.SetNow({2026, 12, 18, 9, i, 5});
    ASSERT_TRUE(SubmitLogin(SessionContextOf(app), clock, prompter, "1001", Gbk(names[i])));
  }
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(Column("1001", "LoginCount"), 3);
  std::string time;
  Column("1001", "LastLoginTime", &time);
  EXPECT_EQ(time, "2026-12-18 09:02:05");

  LoginHistory history;
  EXPECT_EQ(Lines(history), std::vector<std::string>{Gbk("1001    丙")});
  EXPECT_EQ(app.Login().LoginId, Gbk("丙"));
  EXPECT_EQ(app.Login().LoginCode, "1001");
  EXPECT_EQ(app.Classroom().ServerLoginState(), 1);
}

TEST_F(Login, LinesSkipRowsWithAnEmptyValueAndKeepMappingToTheirRows) {
  RecordLogin(db(), "A1", Gbk("甲"), "t");
  RecordLogin(db(), "A2", "", "t");  // no line
  RecordLogin(db(), "A3", Gbk("丙"), "t");
  RecordLogin(db(), "A4", "d", "t");

  LoginHistory history;
  ASSERT_EQ(Lines(history), (std::vector<std::string>{Gbk("A1    甲"), Gbk("A3    丙"), "A4    d"}));
  std::string code, name;
  ASSERT_TRUE(history.Entry(1, &code, &name));
  EXPECT_EQ(code, "A3");
  EXPECT_EQ(name, Gbk("丙"));

  // Forgetting a line before the others moves the rows up; the later lines
  // still find their own rows.
  ASSERT_TRUE(history.Forget(db(), 0));
  ASSERT_TRUE(history.Entry(0, &code, &name));
  EXPECT_EQ(code, "A3");
  ASSERT_TRUE(history.Entry(1, &code, &name));
  EXPECT_EQ(code, "A4");
  EXPECT_EQ(name, "d");
  // Index 2 was valid before the deletion; with two lines left it is the first one out of range,
  // for reading and for forgetting alike.
  EXPECT_FALSE(history.Entry(2, &code, &name));
  EXPECT_FALSE(history.Forget(db(), 2));

  // A second history read from the database shows that the deletion reached the table and not only
  // the lines in memory.
  LoginHistory reread;
  EXPECT_EQ(Lines(reread), (std::vector<std::string>{Gbk("A3    丙"), "A4    d"}));
  EXPECT_EQ(reread.Rows().RowCount(), 3) << "the row with the empty name stays in the database";
}

TEST_F(Login, IncompleteOrTooLongFieldsKeepTheDialogOpen) {
  const std::string incomplete = Gbk("请输入完整的登录信息");
  // Covers each way of being incomplete, then each field one character over its limit. The long
  // name has 9 characters in 18 GBK bytes, so it is refused for its characters, not its bytes.
  struct Case {
    std::string code, name, message;
  } cases[] = {
      {"", Gbk("张三"), incomplete},
      {"1001", "", incomplete},
      {"", "", incomplete},
      {std::string(19, '1'), "a", Gbk("“请填入不多于18个的字符。”")},
      {"1001", Gbk("一二三四五六七八九"), Gbk("“请填入不多于8个的字符。”")},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so the comparison sees just the one message this submission caused.
    prompter.asked.clear();
    EXPECT_FALSE(SubmitLogin(SessionContextOf(app), clock, prompter, c.code, c.name));
    EXPECT_EQ(prompter.asked, std::vector<std::string>{c.message}) << GbkToUtf8(c.code) << "/" << GbkToUtf8(c.name);
  }
  // None of the refused submissions may leave a trace: the user is still the anonymous one, the
  // classroom state is 0 and the history has no line.
  EXPECT_EQ(app.Login().LoginId, Gbk("匿名用户"));
  EXPECT_EQ(app.Login().LoginCode, Gbk("匿名用户"));
  EXPECT_EQ(app.Classroom().ServerLoginState(), 0);
  LoginHistory history;
  EXPECT_TRUE(Lines(history).empty());

  // Exactly at the limits is fine; Chinese characters count once.
  EXPECT_TRUE(
      SubmitLogin(SessionContextOf(app), clock, prompter, std::string(18, '9'), Gbk("一二三四五六七八")));
}

TEST_F(Login, WithoutADatabaseTheUserStillChanges) {
  app.SetDatabase(nullptr);
  LoginHistory history;
  EXPECT_TRUE(Lines(history).empty());
  EXPECT_TRUE(SubmitLogin(SessionContextOf(app), clock, prompter, "7", "x"));
  EXPECT_EQ(app.Login().LoginId, "x");
  EXPECT_EQ(app.Login().LoginCode, "7");
}

TEST_F(Login, LoggingInStartsTheServerConnectionWhenTheSettingsAllowIt) {
  BeginLogin(app.Classroom());
  EXPECT_EQ(app.Classroom().ServerLoginState(), 0);
  while (app.Classroom().Socket().SilenceCounter() > -3) app.Classroom().Socket().Tick();
  // The loop above has run the silence counter down to -3. Opening a connection would set it back
  // to kSilenceTicks, so an unchanged counter means that none was opened.
  ASSERT_TRUE(SubmitLogin(SessionContextOf(app), clock, prompter, "1", "a"));
  EXPECT_EQ(app.Classroom().Socket().SilenceCounter(), -3) << "ConnectMode 0: no connection";

  // With a fixed server set, the same submission must open a connection. Only the start of the
  // attempt is checked; the test does not wait for an answer.
  app.Classroom().SetServer(ConnectMode::kFixedServer, "127.0.0.1", 1);
  BeginLogin(app.Classroom());
  ASSERT_TRUE(SubmitLogin(SessionContextOf(app), clock, prompter, "1", "a"));
  EXPECT_EQ(app.Classroom().ServerLoginState(), 1);
  EXPECT_EQ(app.Classroom().Socket().SilenceCounter(), ClientSocket::kSilenceTicks)
      << "a fresh connection was opened";
}

TEST(CharacterCount, CountsTwoByteCharactersOnce) {
  EXPECT_EQ(CharacterCount(""), 0);
  EXPECT_EQ(CharacterCount("ab1"), 3);
  // Five bytes: two for each Chinese character and one for the letter, counted as 3.
  EXPECT_EQ(CharacterCount(Gbk("张a三")), 3);
  EXPECT_EQ(CharacterCount("\xB0"), 1);  // a lone lead byte at the end
}

}  // namespace
}  // namespace quillmoor
