#include "exercise/score_keeper.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "foundation/data_set.h"
#include "store/test_database.h"

namespace quillmoor {
namespace {

ScoreRecord RunOf(const std::string& login, int correct) {
  ScoreRecord r;
  r.LoginId = login;
  r.Function.FID = 2101;
  r.Stats.Correct = correct;
  return r;
}

// (ScoreId, LoginId, Correct) of every stored run, by number.
std::vector<std::tuple<int, std::string, int>> Stored(DbConnection& db) {
  DataSet set;
  db.Select("SELECT ScoreId, LoginId, Correct FROM ScoreInfo ORDER BY ScoreId", &set, 0, -1, 0);
  std::vector<std::tuple<int, std::string, int>> rows;
  for (int r = 0; r < set.RowCount(); ++r) {
    int id = -1, correct = -1;
    set.GetInt(r, 0, &id);
    set.GetInt(r, 2, &correct);
    rows.emplace_back(id, std::string(set.CellAt(r, 1)->View()), correct);
  }
  return rows;
}

TEST(ScoreKeeper, RunsThatCannotBeSavedAreKeptToldOnceAndSavedLater) {
  TestDatabase t;
  ScoreKeeper keeper;
  SetDatabaseWritable(*t.db, false);
  keeper.StartRun();
  EXPECT_EQ(keeper.Save(*t.db, RunOf("amy", 5)), -1);
  EXPECT_TRUE(keeper.TakeFailureNotice());
  EXPECT_EQ(keeper.Save(*t.db, RunOf("amy", 9)), -1);  // the next periodic save
  EXPECT_FALSE(keeper.TakeFailureNotice()) << "told once, not at every save";
  keeper.StartRun();  // the run ended unsaved; another begins
  EXPECT_EQ(keeper.Save(*t.db, RunOf("amy", 2)), -1);
  EXPECT_EQ(keeper.UnsavedRuns(), 2);
  EXPECT_TRUE(Stored(*t.db).empty());

  SetDatabaseWritable(*t.db, true);
  EXPECT_EQ(keeper.Save(*t.db, RunOf("amy", 3)), 1);
  EXPECT_EQ(keeper.UnsavedRuns(), 0);
  using Row = std::tuple<int, std::string, int>;
  EXPECT_EQ(Stored(*t.db), (std::vector<Row>{{0, "amy", 9}, {1, "amy", 3}}));
  EXPECT_EQ(keeper.RunId(), 1);
  EXPECT_EQ(keeper.Save(*t.db, RunOf("amy", 4)), 1);  // the same run again: replaced
  EXPECT_EQ(Stored(*t.db), (std::vector<Row>{{0, "amy", 9}, {1, "amy", 4}}));

  // A new failure after a success is told again.
  SetDatabaseWritable(*t.db, false);
  keeper.StartRun();
  EXPECT_EQ(keeper.Save(*t.db, RunOf("amy", 1)), -1);
  EXPECT_TRUE(keeper.TakeFailureNotice());
}

// Two copies of the program on one database: each run gets its own number
// and keeps its own row, however their saves interleave.
TEST(ScoreKeeper, TwoProgramsOnOneDatabaseNeverShareARun) {
  TestDatabase t;
  DbConnection other;
  ASSERT_EQ(other.Open("Provider=SQLite;Data Source=" + Utf8ToGbk(t.Path())), 1);
  ScoreKeeper first, second;
  first.StartRun();
  second.StartRun();
  ASSERT_EQ(first.Save(*t.db, RunOf("amy", 1)), 1);
  ASSERT_EQ(second.Save(other, RunOf("bob", 10)), 1);
  ASSERT_EQ(first.Save(*t.db, RunOf("amy", 2)), 1);
  ASSERT_EQ(second.Save(other, RunOf("bob", 20)), 1);
  using Row = std::tuple<int, std::string, int>;
  EXPECT_EQ(Stored(*t.db), (std::vector<Row>{{0, "amy", 2}, {1, "bob", 20}}));
}

}  // namespace
}  // namespace quillmoor
