/*
 * Stores and reads back the keystroke rows of a run. Writing clears the run's rows and inserts one
 * per unit, inside a transaction the caller has opened. Reading joins each row to its ScoreInfo
 * row, so date, learner and function come from there. Both queries share one column list and one
 * row decoder, and on failure they return -1 without touching the caller's vector.
 */
#include "store/key_stats_store.h"

#include "foundation/data_set.h"
#include "foundation/db_connection.h"

namespace quillmoor {
namespace {

// RowAt reads these columns by position, 0 to 11, so the two must change together. The inner join
// leaves out rows whose run has no ScoreInfo row.
constexpr const char* kColumns =
    "SELECT k.[ScoreId],s.[FuncId],s.[StartTime],k.[Kind],k.[Unit],k.[Attempts],k.[Errors],"
    "k.[Corrections],k.[TimeSum],k.[Timed],k.[Histogram],k.[Typos] "
    "FROM [KeyStats] k JOIN [ScoreInfo] s ON s.[ScoreId]=k.[ScoreId] ";

std::string Text(const DataSet& set, int row, int column) {
  ByteString text;
  set.GetText(row, column, &text);
  return std::string(text.View());
}

int Int(const DataSet& set, int row, int column) {
  int value = 0;
  set.GetInt(row, column, &value);
  return value;
}

RunUnitStats RowAt(const DataSet& set, int r) {
  RunUnitStats row;
  row.ScoreId = Int(set, r, 0);
  row.Fid = Int(set, r, 1);
  row.StartTime = Text(set, r, 2);
  UnitStats& u = row.Stats;
  const int kind = Int(set, r, 3);
  // A stored kind other than 1 or 2 is read as a key.
  u.Kind = kind == 1 ? UnitKind::kCharacter : kind == 2 ? UnitKind::kCodeLetter : UnitKind::kKey;
  u.Unit = Text(set, r, 4);
  u.Attempts = Int(set, r, 5);
  u.Errors = Int(set, r, 6);
  u.Corrections = Int(set, r, 7);
  u.TimeSum = Int(set, r, 8);
  u.Timed = Int(set, r, 9);
  u.Histogram = DecodeHistogram(Text(set, r, 10));
  u.Typos = DecodeTypos(Text(set, r, 11));
  return row;
}

int Collect(const DataSet& set, int count, std::vector<RunUnitStats>* rows) {
  // Checked before the clear, so a failed query leaves the caller's rows as they were.
  if (count < 0) return -1;
  rows->clear();
  rows->reserve(static_cast<size_t>(set.RowCount()));
  for (int r = 0; r < set.RowCount(); ++r) rows->push_back(RowAt(set, r));
  return set.RowCount();
}

}  // namespace

int WriteUnitStats(DbConnection& db, int score_id, const std::vector<UnitStats>& units) {
  // Execute gives 1 for a statement that ran, even if it deleted nothing, so a first save passes
  // here. Without the delete, saving a run again would collide with the primary key or keep units
  // the run no longer has.
  if (db.Execute("DELETE FROM [KeyStats] WHERE [ScoreId]=?", {score_id}) != 1) return -1;
  for (const UnitStats& u : units) {
    const int inserted = db.Execute(
        "INSERT INTO [KeyStats] ([ScoreId],[Kind],[Unit],[Attempts],[Errors],[Corrections],[TimeSum],"
        "[Timed],[Histogram],[Typos]) VALUES (?,?,?,?,?,?,?,?,?,?)",
        {score_id, static_cast<int>(u.Kind), u.Unit, u.Attempts, u.Errors, u.Corrections, u.TimeSum, u.Timed,
         EncodeHistogram(u.Histogram), EncodeTypos(u.Typos)});
    if (inserted != 1) return -1;
  }
  return 1;
}

int SelectUnitStats(DbConnection& db, const KeyStatsFilter& f, std::vector<RunUnitStats>* rows) {
  // Every bound is a parameter; an absent one is written so that it holds
  // for every row, which keeps one statement (and one cached plan).
  const std::string statement =
      std::string(kColumns) +
      "WHERE s.[LoginId]=? AND substr(s.[StartTime],1,10)>=? AND "
      "(?='' OR substr(s.[StartTime],1,10)<=?) AND (?=0 OR s.[FuncId]=?) AND "
      "k.[ScoreId]>=? AND (?<0 OR k.[ScoreId]<=?) ORDER BY k.[ScoreId],k.[Kind],k.[Unit]";
  DataSet set;
  // Parameters bind by position, so ToDate, Fid and LastScoreId appear twice: once for the
  // no-bound test and once for the comparison. With Fid 0, "?=0" holds and the function does not
  // matter.
  const int count = db.Select(statement,
                              {f.LoginId, f.FromDate, f.ToDate, f.ToDate, f.Fid, f.Fid,
                               f.FirstScoreId < 0 ? 0 : f.FirstScoreId, f.LastScoreId, f.LastScoreId},
                              &set);
  return Collect(set, count, rows);
}

int SelectRunUnitStats(DbConnection& db, int score_id, std::vector<UnitStats>* units) {
  DataSet set;
  const int count =
      db.Select(std::string(kColumns) + "WHERE k.[ScoreId]=? ORDER BY k.[Kind],k.[Unit]", {score_id}, &set);
  std::vector<RunUnitStats> rows;
  if (Collect(set, count, &rows) < 0) return -1;
  units->clear();
  for (RunUnitStats& row : rows) units->push_back(std::move(row.Stats));
  return static_cast<int>(units->size());
}

}  // namespace quillmoor
