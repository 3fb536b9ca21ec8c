// Saving one score as the exercise page does every few seconds: delete the
// row of the run's score number and insert it again with all fourteen
// columns, inside one transaction, in a real SQLite file in WAL mode.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "foundation/db_connection.h"
#include "platform/gbk.h"
#include "platform/temp_folder.h"

namespace quillmoor {
namespace {

constexpr char kCreateScores[] =
    "CREATE TABLE [ScoreInfo] ([ScoreId] INTEGER PRIMARY KEY, [LoginId] VARCHAR(50), [FuncId] INTEGER, "
    "[FuncName] VARCHAR(50), [FuncShortName] VARCHAR(50), [StartTime] VARCHAR(20), [EndingTime] VARCHAR(20), "
    "[Correct] INTEGER, [Wrong] INTEGER, [Backspace] INTEGER, [KeyCount] INTEGER, [Miss] INTEGER, "
    "[TotalTime] INTEGER, [Memo] VARCHAR(255))";
constexpr char kDeleteScore[] = "DELETE FROM ScoreInfo WHERE ScoreId=%d";
constexpr char kInsertScore[] =
    "INSERT INTO [ScoreInfo] ([ScoreId],[LoginId],[FuncId],[FuncName],[FuncShortName],[StartTime],[EndingTime],"
    "[Correct],[Wrong],[Backspace],[KeyCount],[Miss],[TotalTime],[Memo]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

// A database holding `existing` earlier scores of one learner.
struct ScoreDatabase {
  explicit ScoreDatabase(int existing) {
    const std::string path = folder.Path() + "bench.db";
    ok = CreateDatabaseFile(path) == 1 && db.Open("Provider=SQLite;Data Source=" + path) == 1 &&
         db.Execute(kCreateScores) == 1;
    DbTransaction fill(db);
    for (int id = 0; ok && id < existing; ++id) ok = Save(id, 100 + id, false) == 1;
    ok = ok && fill.Commit() == 1;
  }

  int Save(int score_id, int correct, bool own_transaction) {
    static const std::string login = Gbk("张三");
    static const std::string name = Gbk("英文文章练习（对照）");
    static const std::string short_name = Gbk("英文文章");
    char delete_statement[64];
    std::snprintf(delete_statement, sizeof(delete_statement), kDeleteScore, score_id);
    const DbParams row = {score_id, login, 1001, name, short_name, "2026-12-18 09:00:00", "2026-12-18 09:05:00",
                          correct, 3, 5, correct + 12, 0, 300000, ""};
    if (!own_transaction) {
      db.Execute(delete_statement);
      return db.Execute(kInsertScore, row);
    }
    DbTransaction save(db);
    db.Execute(delete_statement);
    if (db.Execute(kInsertScore, row) != 1) return -1;
    return save.Commit();
  }

  TempFolder folder;
  DbConnection db;
  bool ok = false;
};

void BM_SaveScoreInTransaction(benchmark::State& state) {
  ScoreDatabase scores(static_cast<int>(state.range(0)));
  if (!scores.ok) {
    state.SkipWithError("cannot prepare the database");
    return;
  }
  int correct = 0;
  for (auto _ : state) {
    if (scores.Save(7, ++correct, true) != 1) {
      state.SkipWithError("save failed");
      break;
    }
  }
}
BENCHMARK(BM_SaveScoreInTransaction)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same two statements each committed on their own, for comparison.
void BM_SaveScoreTwoCommits(benchmark::State& state) {
  ScoreDatabase scores(10000);
  if (!scores.ok) {
    state.SkipWithError("cannot prepare the database");
    return;
  }
  int correct = 0;
  for (auto _ : state) {
    if (scores.Save(7, ++correct, false) != 1) {
      state.SkipWithError("save failed");
      break;
    }
  }
}
BENCHMARK(BM_SaveScoreTwoCommits)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillmoor
