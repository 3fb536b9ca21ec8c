/*
 * Writes, lists and deletes practice runs in ScoreInfo and keeps their KeyStats rows in step.
 * Saving and deleting each change both tables within one transaction, and an early return before
 * the commit gives the change up. The two listing queries share one column list and hand the raw
 * rows to the caller.
 */
#include "store/score_store.h"

#include <cstdio>

#include "foundation/data_set.h"
#include "foundation/db_connection.h"
#include "store/key_stats_store.h"

namespace quillmoor {
namespace {

// The order must match the ScoreColumn enum, which callers use to index the rows.
constexpr const char* kScoreColumns =
    "SELECT [ScoreId],[LoginId],[FuncId],[FuncName],[FuncShortName],[StartTime],[EndingTime],"
    "[Correct],[Wrong],[Backspace],[KeyCount],[Miss],[TotalTime],[Memo] FROM [ScoreInfo] ";

}  // namespace

int NextScoreId(DbConnection& db) {
  DataSet set;
  int value = -1;
  // MAX over an empty table still gives one row, with a NULL cell. That cell fails the length test
  // below, so value stays -1 and the first number is 0.
  if (db.Select("SELECT MAX(ScoreId) FROM ScoreInfo", &set, 0, -1, 0) > 0) {
    int cell = 0;
    if (set.GetInt(0, 0, &cell) == 4) value = cell;
  }
  return value + 1;
}

int SaveScore(DbConnection& db, ScoreRecord record, int* score_id) {
  // The number is taken inside the transaction, so that two programs sharing
  // the file cannot take the same one.
  DbTransaction transaction(db);
  if (!transaction.IsOpen()) return -1;
  if (record.ScoreId < 0) record.ScoreId = NextScoreId(db);
  char statement[64];
  std::snprintf(statement, sizeof(statement), "DELETE FROM ScoreInfo WHERE ScoreId=%d", record.ScoreId);
  // A new number has no row to delete, and that still counts as success.
  if (db.Execute(statement) != 1) return -1;
  const ExerciseStats& s = record.Stats;
  const int inserted = db.Execute(
      "INSERT INTO [ScoreInfo] ([ScoreId],[LoginId],[FuncId],[FuncName],[FuncShortName],[StartTime],"
      "[EndingTime],[Correct],[Wrong],[Backspace],[KeyCount],[Miss],[TotalTime],[Memo]) "
      "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
      {record.ScoreId, record.LoginId, record.Function.FID, record.Function.Name, record.Function.ShortName,
       s.StartTime, s.EndingTime, s.Correct, s.Wrong, s.Backspace, s.KeyCount, s.Miss, s.TotalTime,
       record.Memo});
  // WriteUnitStats opens no transaction of its own and relies on this one, so a failure in either
  // table undoes the delete above as well.
  if (inserted != 1 || WriteUnitStats(db, record.ScoreId, record.Keys) != 1) return -1;
  if (transaction.Commit() != 1) return -1;
  // Set only after the commit, so the caller never receives the number of a run that was not
  // stored.
  if (score_id != nullptr) *score_id = record.ScoreId;
  return 1;
}

int SelectFunctionScores(DbConnection& db, const std::string& login_id, int fid, DataSet* set) {
  char tail[96];
  std::snprintf(tail, sizeof(tail), "WHERE [FuncId]=%d AND [LoginId]=? ORDER BY [ScoreId] DESC", fid);
  return db.Select(std::string(kScoreColumns) + tail, {login_id}, set);
}

int SelectUserScores(DbConnection& db, const std::string& login_id, DataSet* set) {
  return db.Select(std::string(kScoreColumns) + "WHERE [LoginId]=? ORDER BY [ScoreId]", {login_id}, set);
}

int DeleteUserScores(DbConnection& db, const std::string& login_id) {
  DbTransaction transaction(db);
  if (!transaction.IsOpen()) return -1;
  // The keystroke rows must go first: they are found through the user's ScoreInfo rows, and once
  // those are deleted the subquery would match nothing. Numbers are taken from the current
  // maximum, so leftover rows could later be joined to another run.
  if (db.Execute(
          "DELETE FROM [KeyStats] WHERE [ScoreId] IN (SELECT [ScoreId] FROM [ScoreInfo] WHERE [LoginId]=?)",
          {login_id}) != 1 ||
      db.Execute("DELETE FROM [ScoreInfo] WHERE [LoginId]=?", {login_id}) != 1) {
    return -1;
  }
  return transaction.Commit();
}

}  // namespace quillmoor
