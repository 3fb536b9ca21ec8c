#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillmoor {

// Counters of one practice run, copied as a whole (the page's own copy is the
// one saved; drills and the host's statistics panel hold copies).
struct ExerciseStats {
  int32_t Correct = 0;        // characters typed correctly, net of backspaces
  int32_t Wrong = 0;          // characters typed wrongly, net of backspaces
  int32_t Miss = 0;           // always 0
  int32_t MaterialChars = 0;  // cells of the practice material
  int32_t TotalTime = 0;      // running time, ms
  int32_t Backspace = 0;      // backspace key presses
  int32_t KeyCount = 0;       // key presses
  std::string StartTime;      // "%d-%02d-%02d %02d:%02d:%02d" local time, or empty
  std::string EndingTime;     // same form, time of the last stop
};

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
