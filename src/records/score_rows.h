#pragma once

#include <array>
#include <string>

#include "store/score_record.h"

namespace quillmoor {

class DataSet;

// Reading the ScoreInfo rows the score queries return (fourteen columns in
// table order, store/score_store.h), and the texts of the score viewer's table.
// Texts are GBK.

// A text cell of score row `row` (empty for a missing or null cell).
std::string ScoreText(const DataSet& scores, int row, int column);
// An integer cell of score row `row`; 0 for a missing, null or wider cell.
int ScoreInt(const DataSet& scores, int row, int column);
// The counters a score row holds (Correct, Wrong, Miss, TotalTime, Backspace,
// KeyCount, StartTime, EndingTime; MaterialChars 0).
ExerciseStats ScoreStats(const DataSet& scores, int row);

inline constexpr int kScoreTableColumns = 11;

// One column of the score table: header text and width in pixels.
struct ScoreTableColumn {
  std::string header;
  int width = 0;
};
const std::array<ScoreTableColumn, kScoreTableColumns>& ScoreTableColumns();

// The eleven cell texts of score row `row`: login name, function name, speed
// "%.2f字／分", accuracy "%.2f%%", correct, wrong, backspaces, key presses,
// characters typed, seconds, start time.
std::array<std::string, kScoreTableColumns> ScoreTableRow(const DataSet& scores, int row);

}  // namespace quillmoor
