#pragma once

#include <cstdint>
#include <vector>

#include "store/score_record.h"

namespace quillmoor {

// One entry per typed-character result, so that a backspace undoes exactly
// what the last typed character counted.
class ResultHistory {
 public:
  void Push(int32_t result) { results_.push_back(result); }
  bool IsEmpty() const { return results_.empty(); }
  int32_t Pop() {
    int32_t r = results_.back();
    results_.pop_back();
    return r;
  }
  void Clear() { results_.clear(); }
  const std::vector<int32_t>& Results() const { return results_; }

 private:
  std::vector<int32_t> results_;
};

// Counts one typed-character result (cell code, delta): a backspace code
// (0x0800) takes back the last remembered result; any other code is
// remembered and adds delta to Correct (> 0) or |delta| to Wrong (< 0).
void CountTypedResult(ExerciseStats& stats, ResultHistory& history, uint16_t code, int32_t delta);

// Zeroes every counter, empties both texts and the history.
void ResetStats(ExerciseStats& stats, ResultHistory& history);

}  // namespace quillmoor
