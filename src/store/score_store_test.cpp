/*
 * Checks how scores are numbered, saved, listed and deleted by running the store's functions on a
 * temporary database and reading the rows back. Record builds a score from a number, a login and a
 * count of correct keys; Text and Int pull single cells out of a result set for comparison. No
 * rows pass from one test to another, because a test that needs a database creates its own. ASSERT
 * is used where later lines depend on the outcome, such as a row count before cells are read.
 */
#include "store/score_store.h"

#include <gtest/gtest.h>

#include "foundation/data_set.h"
#include "store/test_database.h"

namespace quillmoor {
namespace {

// Miss and Memo are not set here, so the Miss of 0 expected further down is the record's own
// default. The remaining numbers differ from one another, so a value stored in the wrong column
// shows up.
ScoreRecord Record(int id, const std::string& login, int correct) {
  ScoreRecord r;
  r.ScoreId = id;
  r.LoginId = login;
  r.Function.FID = 2101;
  CopyToField(Gbk("英文文章"), r.Function.Name, FunctionRecord::kShortText);
  CopyToField("EN", r.Function.ShortName, FunctionRecord::kShortText);
  r.Stats.Correct = correct;
  r.Stats.Wrong = 3;
  r.Stats.Backspace = 4;
  r.Stats.KeyCount = 90;
  r.Stats.TotalTime = 61000;
  r.Stats.StartTime = "2006-03-05 08:07:09";
  r.Stats.EndingTime = "2006-03-05 08:08:10";
  return r;
}

std::string Text(const DataSet& set, int row, int column) {
  ByteString text;
  set.GetText(row, column, &text);
  return std::string(text.View());
}

int Int(const DataSet& set, int row, int column) {
  // The odd start value makes a cell that GetInt did not fill fail the comparison, where a start
  // of 0 could pass for a stored zero.
  int value = -12345;
  set.GetInt(row, column, &value);
  return value;
}

TEST(ScoreStore, NumbersStartAtZeroAndFollowTheHighest) {
  TestDatabase t;
  EXPECT_EQ(NextScoreId(*t.db), 0);
  ASSERT_EQ(SaveScore(*t.db, Record(0, "a", 1)), 1);
  EXPECT_EQ(NextScoreId(*t.db), 1);
  // Jumping from 0 to 41 leaves a gap, which shows that the next number follows the highest one
  // and is neither the row count nor the first free number.
  ASSERT_EQ(SaveScore(*t.db, Record(41, "a", 1)), 1);
  ASSERT_EQ(SaveScore(*t.db, Record(-1, "a", 1)), 1);  // allocates 42
  EXPECT_EQ(NextScoreId(*t.db), 43);
}

TEST(ScoreStore, SavingAgainReplacesTheRowWithAllFourteenColumns) {
  TestDatabase t;
  ASSERT_EQ(SaveScore(*t.db, Record(7, "amy", 10)), 1);
  // Same number, but Correct goes from 10 to 25 and a memo is added; one row holding 25 then
  // proves that the first row was replaced and not joined by a second.
  ScoreRecord second = Record(7, "amy", 25);
  second.Memo = Gbk("备注");
  ASSERT_EQ(SaveScore(*t.db, second), 1);

  DataSet set;
  ASSERT_EQ(SelectUserScores(*t.db, "amy", &set), 1);
  ASSERT_EQ(set.ColumnCount(), kScoreColumnCount);
  EXPECT_EQ(Int(set, 0, kScoreId), 7);
  EXPECT_EQ(Text(set, 0, kScoreLoginId), "amy");
  EXPECT_EQ(Int(set, 0, kScoreFuncId), 2101);
  EXPECT_EQ(Text(set, 0, kScoreFuncName), Gbk("英文文章"));
  EXPECT_EQ(Text(set, 0, kScoreFuncShortName), "EN");
  EXPECT_EQ(Text(set, 0, kScoreStartTime), "2006-03-05 08:07:09");
  EXPECT_EQ(Text(set, 0, kScoreEndingTime), "2006-03-05 08:08:10");
  EXPECT_EQ(Int(set, 0, kScoreCorrect), 25);
  EXPECT_EQ(Int(set, 0, kScoreWrong), 3);
  EXPECT_EQ(Int(set, 0, kScoreBackspace), 4);
  EXPECT_EQ(Int(set, 0, kScoreKeyCount), 90);
  EXPECT_EQ(Int(set, 0, kScoreMiss), 0);
  EXPECT_EQ(Int(set, 0, kScoreTotalTime), 61000);
  EXPECT_EQ(Text(set, 0, kScoreMemo), Gbk("备注"));
}

TEST(ScoreStore, AFailedInsertKeepsThePreviousRow) {
  TestDatabase t;
  ASSERT_EQ(SaveScore(*t.db, Record(3, "amy", 10)), 1);
  // Any engine refusal of the insert will do; a trigger gives one on demand.
  ASSERT_EQ(t.db->Execute("CREATE TRIGGER [Refuse] BEFORE INSERT ON [ScoreInfo] WHEN NEW.[Correct] < 0 "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
            1);
  // Only a negative Correct trips the trigger, so this save fails at its insert while the saves
  // with 10 and 11 pass. The old row must come back with its 10 even if the save had already
  // removed it.
  EXPECT_EQ(SaveScore(*t.db, Record(3, "amy", -1)), -1);

  DataSet set;
  ASSERT_EQ(SelectUserScores(*t.db, "amy", &set), 1);
  EXPECT_EQ(Int(set, 0, kScoreCorrect), 10);
  // The connection is usable afterwards: the transaction did not stay open.
  EXPECT_EQ(SaveScore(*t.db, Record(3, "amy", 11)), 1);
}

TEST(ScoreStore, NamesAreValuesNotStatementText) {
  TestDatabase t;
  const std::string quoted = "O'Neil";
  const std::string hostile = "x' OR '1'='1";
  ASSERT_EQ(SaveScore(*t.db, Record(1, quoted, 5)), 1);
  ASSERT_EQ(SaveScore(*t.db, Record(2, quoted, 6)), 1);
  ASSERT_EQ(SaveScore(*t.db, Record(3, "other", 7)), 1);

  DataSet mine;
  ASSERT_EQ(SelectFunctionScores(*t.db, quoted, 2101, &mine), 2);
  EXPECT_EQ(Int(mine, 0, kScoreId), 2);  // newest first
  EXPECT_EQ(Int(mine, 1, kScoreId), 1);
  EXPECT_EQ(Text(mine, 0, kScoreLoginId), quoted);

  DataSet none;
  EXPECT_EQ(SelectUserScores(*t.db, hostile, &none), 0);
  // Matching no row still counts as success, hence 1. Pasted into the statement, this login would
  // turn the condition true for every row; row 3 surviving to the end shows that it was bound as a
  // value.
  EXPECT_EQ(DeleteUserScores(*t.db, hostile), 1);

  EXPECT_EQ(DeleteUserScores(*t.db, quoted), 1);
  DataSet all;
  ASSERT_EQ(t.db->Select("SELECT [ScoreId] FROM [ScoreInfo]", &all, 0, -1, 0), 1);
  EXPECT_EQ(Int(all, 0, 0), 3);
}

TEST(ScoreStore, UserScoresComeInAscendingOrder) {
  TestDatabase t;
  // Saved out of order on purpose, so neither insertion order nor the newest-first order of
  // SelectFunctionScores would pass.
  for (int id : {5, 2, 9}) ASSERT_EQ(SaveScore(*t.db, Record(id, "amy", id)), 1);
  DataSet set;
  ASSERT_EQ(SelectUserScores(*t.db, "amy", &set), 3);
  EXPECT_EQ(Int(set, 0, kScoreId), 2);
  EXPECT_EQ(Int(set, 1, kScoreId), 5);
  EXPECT_EQ(Int(set, 2, kScoreId), 9);
}

TEST(ScoreStore, ADatabaseThatIsNotOpenStoresNothing) {
  DbConnection closed;
  // The answer is the same 0 as for an empty table, so the number alone does not reveal that the
  // connection is closed; the -1 from saving does.
  EXPECT_EQ(NextScoreId(closed), 0);
  EXPECT_EQ(SaveScore(closed, Record(1, "amy", 1)), -1);
  DataSet set;
  EXPECT_EQ(SelectUserScores(closed, "amy", &set), -1);
}

}  // namespace
}  // namespace quillmoor
