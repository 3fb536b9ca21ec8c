#pragma once

#include <string>
#include <vector>

#include "store/key_stat_record.h"

namespace quillmoor {

class DbConnection;

// Keystroke statistics are kept in KeyStats, one row per unit per run, keyed by
// the run's ScoreId: the run's date, learner and function are its ScoreInfo
// row's. Rows are written by SaveScore in the score's own transaction.

// Replaces the rows of run `score_id` by `units`. Must run inside the caller's
// transaction. 1, or -1 when a statement failed.
int WriteUnitStats(DbConnection& db, int score_id, const std::vector<UnitStats>& units);

// Which runs a question about statistics covers. Dates are "YYYY-MM-DD" and
// inclusive (empty: no bound); fid 0 and score ids < 0 are no bound.
struct KeyStatsFilter {
  std::string LoginId;
  std::string FromDate;
  std::string ToDate;
  int Fid = 0;
  int FirstScoreId = -1;
  int LastScoreId = -1;
};

// One stored row with its run.
struct RunUnitStats {
  int ScoreId = -1;
  int Fid = 0;
  std::string StartTime;
  UnitStats Stats;
};

// The learner's rows of the runs the filter covers, oldest run first. Returns
// the row count or -1.
int SelectUnitStats(DbConnection& db, const KeyStatsFilter& filter, std::vector<RunUnitStats>* rows);

// The rows of one run (any learner); the row count or -1.
int SelectRunUnitStats(DbConnection& db, int score_id, std::vector<UnitStats>* units);

}  // namespace quillmoor
