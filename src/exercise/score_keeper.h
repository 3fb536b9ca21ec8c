#pragma once

#include <vector>

#include "store/score_store.h"

namespace quillmoor {

class DbConnection;

// Stores the runs of one exercise page as ScoreInfo rows and keeps every run
// whose save failed (a full disk, a locked or read-only database) in memory,
// so that the next save, periodic or at the end of a run, writes it too. The
// learner is to be told once when saving starts to fail (TakeFailureNotice),
// not at every periodic save.
//
// A run's number is taken by its first successful save, inside the write
// transaction, so two programs sharing one database never give two runs one
// number. Belongs to the page's thread; the database must outlive the calls.
class ScoreKeeper {
 public:
  // What follows belongs to a new run (numbered at its first save). The run
  // before, when its last save failed, is kept with its latest figures.
  void StartRun();

  // Saves every run kept from an earlier failure, then `record` as the
  // current run (its ScoreId is ignored: the run's number is used). 1 when
  // all of them are stored; -1 when any is not (those stay kept).
  int Save(DbConnection& db, const ScoreRecord& record);

  // Runs whose figures are not stored yet, the current one included.
  int UnsavedRuns() const { return static_cast<int>(kept_.size()) + (current_unsaved_ ? 1 : 0); }
  // The number of the current run; -1 before its first successful save.
  int RunId() const { return run_id_; }

  // True once after a save failed where the one before had not: then the
  // learner is told. Every fully successful save arms it again.
  bool TakeFailureNotice();

 private:
  int run_id_ = -1;
  ScoreRecord current_;
  bool current_unsaved_ = false;
  // Earlier runs whose last save failed, oldest first; ScoreId -1 until stored.
  std::vector<ScoreRecord> kept_;
  bool failing_ = false;
  bool notice_due_ = false;
};

}  // namespace quillmoor
