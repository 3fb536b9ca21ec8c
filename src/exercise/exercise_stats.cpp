/*
 * Keeps Correct and Wrong in step with a stack of past deltas, so each backspace pops one entry
 * and reverses it.
 */
#include "exercise/exercise_stats.h"

#include "typing/cells.h"

namespace quillmoor {

void CountTypedResult(ExerciseStats& stats, ResultHistory& history, uint16_t code,
                      int32_t delta) {
  if (code == kBackspaceCode) {
    if (history.IsEmpty()) return;
    int32_t e = history.Pop();
    if (e > 0) stats.Correct -= e;
    // e is negative here, so adding it lowers Wrong.
    if (e < 0) stats.Wrong += e;
    return;
  }
  history.Push(delta);
  if (delta > 0) stats.Correct += delta;
  if (delta < 0) stats.Wrong -= delta;
}

void ResetStats(ExerciseStats& stats, ResultHistory& history) {
  stats = ExerciseStats{};
  history.Clear();
}

}  // namespace quillmoor
