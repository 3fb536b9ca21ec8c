/*
 * A run moves from the current slot to the kept list when the next run starts before it was
 * stored, and each save retries that list before writing the current run.
 */
#include "exercise/score_keeper.h"

#include <algorithm>

namespace quillmoor {

void ScoreKeeper::StartRun() {
  if (current_unsaved_) {
    current_.ScoreId = run_id_;
    kept_.push_back(current_);
  }
  current_unsaved_ = false;
  run_id_ = -1;
}

int ScoreKeeper::Save(DbConnection& db, const ScoreRecord& record) {
  auto stored = [&db](ScoreRecord& kept) { return SaveScore(db, kept, &kept.ScoreId) == 1; };
  kept_.erase(std::remove_if(kept_.begin(), kept_.end(), stored), kept_.end());

  current_ = record;
  current_.ScoreId = run_id_;
  current_unsaved_ = SaveScore(db, current_, &run_id_) != 1;

  const bool all_stored = kept_.empty() && !current_unsaved_;
  // Only the step from working to failing sets the notice: failed, failed, stored, failed sets it
  // at the first and fourth save.
  if (!all_stored && !failing_) notice_due_ = true;
  failing_ = !all_stored;
  return all_stored ? 1 : -1;
}

bool ScoreKeeper::TakeFailureNotice() {
  const bool due = notice_due_;
  notice_due_ = false;
  return due;
}

}  // namespace quillmoor
