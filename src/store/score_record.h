#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/function_record.h"
#include "store/key_stat_record.h"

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

// One stored practice run, a row of ScoreInfo. Passed by value to SaveScore.
struct ScoreRecord {
  int ScoreId = -1;  // negative: allocate the next number when saving
  std::string LoginId;
  FunctionRecord Function;
  ExerciseStats Stats;
  std::string Memo;
  // The run's keystroke statistics, one entry per unit (saved with the row).
  std::vector<UnitStats> Keys;
};

}  // namespace quillmoor
