/*
 * Tests ScoreViewerModel without a window, against a temporary database and a prompter that
 * records questions and gives scripted answers. Each test adds functions or scores through the raw
 * connection, calls the model, and compares its rows, the messages asked or the bytes of the
 * exported file. Expected values are written as UTF-8 literals, so GBK results are converted
 * before comparison or the literal is wrapped in Gbk.
 */
#include "records/score_viewer_model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/app_state.h"
#include "app/test_prompter.h"
#include "foundation/csv_field.h"
#include "platform/temp_folder.h"
#include "records/records_test_util.h"
#include "records/score_export.h"
#include "records/score_rows.h"
#include "store/test_database.h"

namespace quillmoor {
namespace {

// The members depend on their order of declaration: t and app must exist before Prepare runs, and
// Prepare must have run before the model is built from app.
class Viewer : public ::testing::Test {
 protected:
  // The model takes the program's parts when it is made: the database and
  // the user are in place before it.
  DbConnection* Prepare() {
    // The raw pointer is taken before Release gives the connection away, so tests can still add
    // rows through it.
    DbConnection* connection = t.db.get();
    app.SetDatabase(t.Release());
    LoginIdentity edited_login = app.Login();
    edited_login.LoginId = Gbk("张三");
    app.SetLogin(edited_login);
    return connection;
  }

  std::vector<std::string> TreeTexts() {
    std::vector<std::string> texts;
    // Indentation is part of the text, so the comparison checks nesting as well as names.
    for (const TreeEntry& e : model.Tree()) texts.push_back(GbkToUtf8(e.text));
    return texts;
  }

  TestDatabase t;
  AppState app;
  // This initializer calls Prepare for its side effects too: app gets its database and user here.
  DbConnection* db = Prepare();
  ScriptedPrompter prompter;
  ScoreViewerModel model{SessionContextOf(app), prompter};
};

// The depth comes from the parent links alone: 3 hangs under 7 and 7 under 50, so 练习一 is indented
// by eight spaces, although its number is the smallest of the three. Function 0 is its own parent
// as well and is not listed.
TEST_F(Viewer, TreeFollowsParentLinksWhateverTheNumbers) {
  AddFunction(*db, 0, "首页", 0, 0);
  AddFunction(*db, 1, "英文打字", 0, 0);  // a course: groups what it holds
  AddFunction(*db, 2, "空课程", 0, 0);    // holds no practice function: left out
  AddFunction(*db, 50, "文章", 0, 1);
  AddFunction(*db, 7, "短文", 50, 1);     // child with a smaller number than its parent
  AddFunction(*db, 3, "练习一", 7, 1);
  AddFunction(*db, 60, "单词", 0, 1);
  AddFunction(*db, 101, "基准键位", 1, 1);  // in a folder: at the top
  AddFunction(*db, 102, "课堂", 1, 2);
  AddFunction(*db, 200, "自环", 200, 1);    // its own parent: never reached
  model.Open();
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"英文打字", "    基准键位", "    课堂", "文章", "    短文",
                                                    "        练习一", "单词"}));
  // Index 5 is 练习一, which shows that the entry carries the function's number and not its position.
  EXPECT_EQ(model.Tree()[5].fid, 3);
  std::vector<bool> selectable;
  for (const TreeEntry& e : model.Tree()) selectable.push_back(e.selectable);
  // Only the course added with a last argument of 0 is unselectable; entries added with 1 or 2 can
  // both be chosen.
  EXPECT_EQ(selectable, (std::vector<bool>{false, true, true, true, true, true, true}));
  EXPECT_EQ(model.CurrentMode(), ScoreViewerModel::Mode::kTable);
}

// Four runs are stored, but one belongs to another user and one to function 13, so two remain.
TEST_F(Viewer, LoadsTheUsersRunsOfOneFunctionNewestFirstWithTheirTexts) {
  AddScore(*db, 1, Gbk("张三"), 12, "英文文章", 1239, 11, 600000, "2026-12-18 08:00:00");
  AddScore(*db, 2, Gbk("张三"), 12, "英文文章", 0, 0, 0, "2026-12-18 09:00:00");
  AddScore(*db, 3, Gbk("李四"), 12, "英文文章", 5, 0, 1000);
  AddScore(*db, 4, Gbk("张三"), 13, "其他", 5, 0, 1000);
  model.Load(12);
  const DataSet& scores = model.Scores();
  ASSERT_EQ(scores.RowCount(), 2);
  EXPECT_EQ(model.Graph().RowCount(), 2);

  const auto newest = ScoreTableRow(scores, 0);
  // A run with zero time and no characters must give zero figures, not a division by zero.
  EXPECT_EQ(newest[2], Gbk("0.00字／分"));
  EXPECT_EQ(newest[3], "0.00%");
  EXPECT_EQ(newest[10], "2026-12-18 09:00:00");

  // 600000 ms are 600 seconds or 10 minutes, so 1239 correct characters give 123.90 a minute. The
  // total is 1239 + 11 = 1250, and 1239 / 1250 is 99.12%.
  const auto older = ScoreTableRow(scores, 1);
  const char* expected[] = {"张三", "英文文章", "123.90字／分", "99.12%", "1239", "11", "5", "1255", "1250", "600",
                            "2026-12-18 08:00:00"};
  for (int c = 0; c < kScoreTableColumns; ++c) EXPECT_EQ(GbkToUtf8(older[static_cast<size_t>(c)]), expected[c]) << c;

  model.LoadEntry(-1);  // nothing selected: nothing shown
  EXPECT_EQ(model.Scores().RowCount(), 0);
  EXPECT_EQ(model.Graph().RowCount(), 0);
  // The mode flips even when no entry is selected; only the rows stay empty.
  model.SwitchMode(-1);
  EXPECT_EQ(model.CurrentMode(), ScoreViewerModel::Mode::kGraph);
}

TEST_F(Viewer, DeleteAsksFirstAndRemovesOnlyTheUsersScores) {
  AddScore(*db, 1, Gbk("张三"), 12, "a", 5, 0, 1000);
  AddScore(*db, 2, Gbk("李四"), 12, "a", 5, 0, 1000);
  model.Load(12);

  prompter.answers = {Prompter::Answer::kNo};
  EXPECT_FALSE(model.DeleteAll());
  // Answering No must leave the loaded row in place.
  EXPECT_EQ(model.Scores().RowCount(), 1);

  prompter.asked.clear();
  prompter.answers = {Prompter::Answer::kYes};
  EXPECT_TRUE(model.DeleteAll());
  EXPECT_EQ(prompter.asked, (std::vector<std::string>{Gbk("是否要删除所有的成绩？"), Gbk("删除成功")}));
  EXPECT_EQ(model.Scores().RowCount(), 0);
  DataSet left;
  EXPECT_EQ(SelectUserScores(*db, Gbk("李四"), &left), 1);

  // A failed delete says nothing and keeps the table.
  AddScore(*db, 3, Gbk("张三"), 12, "a", 5, 0, 1000);
  model.Load(12);
  // Without its table the delete fails after the user has said Yes. Only the question is then
  // asked, and the old row is still loaded.
  db->Execute("DROP TABLE [ScoreInfo]");
  prompter.asked.clear();
  prompter.answers = {Prompter::Answer::kYes};
  EXPECT_FALSE(model.DeleteAll());
  EXPECT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(model.Scores().RowCount(), 1);
}

TEST_F(Viewer, ExportOfNoScoresWritesTheHeaderOnly) {
  const std::string path = t.Folder().Path() + "none.csv";
  // The file exists beforehand, so the comparison below also shows that export replaces old
  // contents instead of appending.
  std::ofstream(path) << "old contents";
  EXPECT_EQ(model.Export(path), 1);
  EXPECT_EQ(ReadTestFile(path),
            Gbk("用户id,练习模式,速度(字/分),正确率,正确,错误,回退,总键数,总字符数,练习时间(秒),练习日期\r\n"));
  EXPECT_EQ(prompter.asked, std::vector<std::string>{Gbk("导出成功")});
}

// The later run is added first and has the higher id, so the order in the file cannot come from
// the order of insertion. The run with zero time exports a speed of 0.00, yet its accuracy is 300
// / 300 = 100.00%.
TEST_F(Viewer, ExportWritesEveryScoreOfTheUserOldestFirst) {
  AddScore(*db, 9, Gbk("张三"), 13, "中文文章", 300, 0, 0, "2026-12-18 10:00:00");
  AddScore(*db, 4, Gbk("张三"), 12, "英文文章", 1239, 11, 600000, "2026-12-18 08:00:00");
  AddScore(*db, 5, Gbk("李四"), 12, "英文文章", 1, 1, 1000);
  const std::string path = t.Folder().Path() + "scores.csv";
  ASSERT_EQ(model.Export(path), 1);
  EXPECT_EQ(GbkToUtf8(ReadTestFile(path)),
            "用户id,练习模式,速度(字/分),正确率,正确,错误,回退,总键数,总字符数,练习时间(秒),练习日期\r\n"
            "张三,英文文章,123.90,99.12%,1239,11,5,1255,1250,600,2026-12-18 08:00:00\r\n"
            "张三,中文文章,0.00,100.00%,300,0,0,300,300,0,2026-12-18 10:00:00\r\n");
}

TEST_F(Viewer, ExportQuotesFieldsThatWouldBreakTheColumns) {
  // The login changes after the model was built, and the export below must still find the scores
  // of the new user.
  LoginIdentity edited_login = app.Login();
  edited_login.LoginId = "Li, Wei";
  app.SetLogin(edited_login);
  AddScore(*db, 1, "Li, Wei", 12, "\"快\"打,练习", 60, 0, 60000, "2026-12-18 08:00:00");
  const std::string path = t.Folder().Path() + "comma.csv";
  ASSERT_EQ(model.Export(path), 1);
  const std::string text = GbkToUtf8(ReadTestFile(path));
  // Skips the header: find gives the first line end, and 2 steps over its two characters.
  const std::string line = text.substr(text.find("\r\n") + 2);
  // The comma puts both names in quotes, and the quotes inside the second are doubled. 60
  // characters in 60000 ms make 60.00 a minute.
  EXPECT_EQ(line, "\"Li, Wei\",\"\"\"快\"\"打,练习\",60.00,100.00%,60,0,0,60,60,60,2026-12-18 08:00:00\r\n");

  EXPECT_EQ(CsvField("plain"), "plain");
  EXPECT_EQ(CsvField(Gbk("张三")), Gbk("张三"));
  // A line break inside a field also calls for quotes, since it would otherwise end the row.
  EXPECT_EQ(CsvField("two\r\nlines"), "\"two\r\nlines\"");
  EXPECT_EQ(CsvField(""), "");
}

TEST_F(Viewer, ExportToAPathThatCannotBeCreatedFails) {
  AddScore(*db, 1, Gbk("张三"), 12, "a", 5, 0, 1000);
  // The parent folder does not exist, so the file cannot be opened for writing.
  EXPECT_EQ(model.Export(t.Folder().Path() + "no such folder/x.csv"), -1);
  EXPECT_EQ(prompter.asked, std::vector<std::string>{Gbk("导出失败")});

  // A database that cannot be read creates no file and does not claim success.
  // (Closed, not replaced: the model holds the connection it was made with.)
  prompter.asked.clear();
  db->Close();
  const std::string path = t.Folder().Path() + "unread.csv";
  EXPECT_EQ(model.Export(path), -1);
  EXPECT_EQ(prompter.asked, std::vector<std::string>{Gbk("导出失败")});
  // The stream can only be good if the file exists, so this shows that none was created.
  EXPECT_FALSE(std::ifstream(path).good());
}

}  // namespace
}  // namespace quillmoor
