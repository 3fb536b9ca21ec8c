/*
 * Turns rows of a score query into counters and into the GBK texts the score table displays.
 * ScoreInt and ScoreText replace unusable cells with 0 or an empty string, so ScoreStats can fill
 * its counters without checks of its own. ScoreTableRow takes those counters, has the derived
 * figures computed from them, and lays both out in the order of ScoreTableColumns.
 */
#include "records/score_rows.h"

#include "exercise/figures.h"
#include "foundation/data_set.h"
#include "platform/gbk.h"
#include "store/score_store.h"

namespace quillmoor {

std::string ScoreText(const DataSet& scores, int row, int column) {
  const DataCell* cell = scores.CellAt(row, column);
  return cell != nullptr ? std::string(cell->View()) : std::string();
}

int ScoreInt(const DataSet& scores, int row, int column) {
  const DataCell* cell = scores.CellAt(row, column);
  int value = 0;
  // The result must be 4 for the value to count; with another result, whatever GetInt left in
  // value is dropped and the cell reads as 0.
  if (cell == nullptr || cell->GetInt(&value) != 4) return 0;
  return value;
}

ExerciseStats ScoreStats(const DataSet& scores, int row) {
  ExerciseStats s;
  s.Correct = ScoreInt(scores, row, kScoreCorrect);
  s.Wrong = ScoreInt(scores, row, kScoreWrong);
  s.Miss = ScoreInt(scores, row, kScoreMiss);
  s.TotalTime = ScoreInt(scores, row, kScoreTotalTime);
  s.Backspace = ScoreInt(scores, row, kScoreBackspace);
  s.KeyCount = ScoreInt(scores, row, kScoreKeyCount);
  s.StartTime = ScoreText(scores, row, kScoreStartTime);
  s.EndingTime = ScoreText(scores, row, kScoreEndingTime);
  return s;
}

const std::array<ScoreTableColumn, kScoreTableColumns>& ScoreTableColumns() {
  // Built on the first call and kept, so the returned reference stays valid for callers.
  static const std::array<ScoreTableColumn, kScoreTableColumns> columns = {{
      {Gbk("用户id"), 80},
      {Gbk("练习模式"), 80},
      {Gbk("速度"), 120},
      {Gbk("正确率"), 80},
      {Gbk("正确"), 50},
      {Gbk("错误"), 50},
      {Gbk("回退"), 50},
      {Gbk("总键数"), 50},
      {Gbk("总字符数"), 50},
      {Gbk("练习时间(秒)"), 50},
      {Gbk("练习日期"), 150},
  }};
  return columns;
}

std::array<std::string, kScoreTableColumns> ScoreTableRow(const DataSet& scores, int row) {
  const ExerciseStats s = ScoreStats(scores, row);
  const ScoreFigures f = ScoreListFiguresOf(s);
  // Position ties a text to its header: index 2 is the speed here and in ScoreTableColumns, so the
  // two lists must be reordered together.
  return {ScoreText(scores, row, kScoreLoginId),
          ScoreText(scores, row, kScoreFuncName),
          f.speed,
          f.accuracy,
          std::to_string(s.Correct),
          std::to_string(s.Wrong),
          std::to_string(s.Backspace),
          std::to_string(s.KeyCount),
          f.total,
          f.time,
          s.StartTime};
}

}  // namespace quillmoor
