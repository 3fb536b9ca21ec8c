/*
 * Saves runs through SaveScore or a ScoreKeeper and reads their keystroke rows back, mostly as one
 * short string. The cases cover filtering, replacing and deleting, saves that fail while the
 * database is not writable, and a missing table. Run numbers count up from 0 across learners, so
 * the expected strings depend on the order of the saves.
 */
#include "store/key_stats_store.h"

#include <gtest/gtest.h>

#include "exercise/score_keeper.h"
#include "store/score_store.h"
#include "store/test_database.h"

namespace quillmoor {
namespace {

UnitStats Unit(const std::string& unit, int attempts, int errors) {
  UnitStats u;
  u.Kind = unit.size() == 2 ? UnitKind::kCharacter : UnitKind::kKey;
  u.Unit = unit;
  u.Attempts = attempts;
  u.Errors = errors;
  u.Corrections = 1;
  // 250 ms per attempt falls in bucket 4, which holds 250 up to but not including 300 ms, so the
  // sum and the histogram agree.
  u.TimeSum = 250 * attempts;
  u.Timed = attempts;
  u.Histogram[4] = attempts;
  if (errors > 0) u.AddTypo("x", errors);
  return u;
}

ScoreRecord RunOf(const std::string& login, const std::string& start, std::vector<UnitStats> keys) {
  ScoreRecord r;
  r.LoginId = login;
  r.Function.FID = 111;
  r.Stats.StartTime = start;
  r.Keys = std::move(keys);
  return r;
}

KeyStatsFilter Of(const std::string& login, const std::string& from = "", const std::string& to = "") {
  KeyStatsFilter f;
  f.LoginId = login;
  f.FromDate = from;
  f.ToDate = to;
  return f;
}

// Gives each row as id:unit=attempts/errors, separated by spaces. A failed query gives "failed",
// so it cannot pass for an empty result.
std::string Units(DbConnection& db, const KeyStatsFilter& filter) {
  std::vector<RunUnitStats> rows;
  if (SelectUnitStats(db, filter, &rows) < 0) return "failed";
  std::string out;
  for (const RunUnitStats& r : rows) {
    out += (out.empty() ? "" : " ") + std::to_string(r.ScoreId) + ":" + GbkToUtf8(r.Stats.Unit) + "=" +
           std::to_string(r.Stats.Attempts) + "/" + std::to_string(r.Stats.Errors);
  }
  return out;
}

TEST(KeyStatsStore, RowsGoWithTheirRunAndAnswerByLearnerDateAndRun) {
  TestDatabase t;
  DbConnection& db = *t.db;
  int id = -1;
  ASSERT_EQ(
      SaveScore(db, RunOf("amy", "2026-03-01 08:00:00", {Unit("r", 10, 4), Unit(Gbk("中"), 3, 1)}), &id), 1);
  ASSERT_EQ(SaveScore(db, RunOf("amy", "2026-03-02 08:00:00", {Unit("r", 8, 1)})), 1);
  ASSERT_EQ(SaveScore(db, RunOf("bob", "2026-03-02 09:00:00", {Unit("t", 5, 5)})), 1);

  std::vector<UnitStats> first;
  ASSERT_EQ(SelectRunUnitStats(db, id, &first), 2);
  EXPECT_EQ(first[0], Unit("r", 10, 4)) << "every column, the typos and the histogram come back";

  // Within run 0 the key comes before the character because rows are ordered by kind before unit.
  // Run 2 is bob's and is left out.
  EXPECT_EQ(Units(db, Of("amy")), "0:r=10/4 0:中=3/1 1:r=8/1");
  EXPECT_EQ(Units(db, Of("amy", "2026-03-02")), "1:r=8/1");
  // The end date is inclusive: only the first ten characters of "2026-03-01 08:00:00" are compared
  // with it.
  EXPECT_EQ(Units(db, Of("amy", "", "2026-03-01")), "0:r=10/4 0:中=3/1");
  KeyStatsFilter runs = Of("amy");
  runs.FirstScoreId = 1;
  runs.LastScoreId = 1;
  EXPECT_EQ(Units(db, runs), "1:r=8/1");
  KeyStatsFilter other_function = Of("amy");
  other_function.Fid = 999;
  EXPECT_EQ(Units(db, other_function), "");

  // Saving the run again replaces its rows; deleting the learner's scores
  // takes their statistics along.
  ScoreRecord again = RunOf("amy", "2026-03-01 08:00:00", {Unit("r", 12, 4)});
  again.ScoreId = id;
  ASSERT_EQ(SaveScore(db, again), 1);
  // The character's row is gone too, since a save replaces the run's whole set of units, not just
  // the ones given again.
  EXPECT_EQ(Units(db, Of("amy")), "0:r=12/4 1:r=8/1");
  ASSERT_EQ(DeleteUserScores(db, "amy"), 1);
  EXPECT_EQ(Units(db, Of("amy")), "");
  EXPECT_EQ(Units(db, Of("bob")), "2:t=5/5");
}

// A full disk: the run and its statistics stay with the keeper and are both
// written by the next save that succeeds.
TEST(KeyStatsStore, StatisticsOfAFailedSaveAreWrittenLater) {
  TestDatabase t;
  ScoreKeeper keeper;
  keeper.StartRun();
  SetDatabaseWritable(*t.db, false);
  EXPECT_EQ(keeper.Save(*t.db, RunOf("amy", "2026-03-01 08:00:00", {Unit("r", 10, 4)})), -1);
  keeper.StartRun();
  EXPECT_EQ(keeper.Save(*t.db, RunOf("amy", "2026-03-01 09:00:00", {Unit("t", 3, 0)})), -1);
  EXPECT_EQ(Units(*t.db, Of("amy")), "");
  SetDatabaseWritable(*t.db, true);
  // No StartRun comes before this save, so it belongs to the same run as the failed one above: t
  // is stored once, with 4 attempts and not 3. The kept r run is written first and takes number 0.
  EXPECT_EQ(keeper.Save(*t.db, RunOf("amy", "2026-03-01 09:00:00", {Unit("t", 4, 0)})), 1);
  EXPECT_EQ(Units(*t.db, Of("amy")), "0:r=10/4 1:t=4/0");
}

// A database made before the table existed gets it at start, and a score's
// save works there again.
TEST(KeyStatsStore, OlderDatabaseGetsTheTable) {
  TestDatabase t;
  ASSERT_EQ(t.db->Execute("DROP TABLE [KeyStats]"), 1);
  EXPECT_EQ(SaveScore(*t.db, RunOf("amy", "2026-03-01 08:00:00", {Unit("r", 1, 0)})), -1);
  ASSERT_EQ(EnsureKeyStatsTable(*t.db), 1);
  // The failed save left no score row behind, so this run still gets number 0.
  EXPECT_EQ(SaveScore(*t.db, RunOf("amy", "2026-03-01 08:00:00", {Unit("r", 1, 0)})), 1);
  EXPECT_EQ(Units(*t.db, Of("amy")), "0:r=1/0");
}

}  // namespace
}  // namespace quillmoor
