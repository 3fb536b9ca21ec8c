#pragma once

#include <string>

#include "store/score_record.h"

namespace quillmoor {

class DataSet;
class DbConnection;

// Column indexes of ScoreInfo rows as every score query selects them.
enum ScoreColumn {
  kScoreId, kScoreLoginId, kScoreFuncId, kScoreFuncName, kScoreFuncShortName, kScoreStartTime,
  kScoreEndingTime, kScoreCorrect, kScoreWrong, kScoreBackspace, kScoreKeyCount, kScoreMiss,
  kScoreTotalTime, kScoreMemo, kScoreColumnCount
};

// The highest ScoreId plus 1; 0 for an empty table or a failed query.
int NextScoreId(DbConnection& db);

// Replaces the row of record.ScoreId (allocated first when negative, inside
// the write transaction, so two programs on one file never take the same
// number) by the record; *score_id, when given, receives the number written.
// The delete and the insert form one transaction with the run's keystroke
// statistics (record.Keys replace its KeyStats rows), so a failed insert
// leaves the previous rows in place. Returns 1, or -1 when the row could not be
// written (*score_id untouched).
int SaveScore(DbConnection& db, ScoreRecord record, int* score_id = nullptr);

// All fourteen columns of a user's scores of one function, newest first
// (ScoreId descending). Returns the row count or -1.
int SelectFunctionScores(DbConnection& db, const std::string& login_id, int fid, DataSet* set);
// All scores of a user, ScoreId ascending. Returns the row count or -1.
int SelectUserScores(DbConnection& db, const std::string& login_id, DataSet* set);
// Deletes every score of a user with its keystroke statistics: 1 or -1.
int DeleteUserScores(DbConnection& db, const std::string& login_id);

}  // namespace quillmoor
