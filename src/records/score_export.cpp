/*
 * Turns score rows into comma-separated GBK text and saves it. ExportLine formats one row,
 * ExportText joins the header and the lines in memory, and WriteExportFile writes that text in one
 * go.
 */
#include "records/score_export.h"

#include <cstdio>

#include "exercise/figures.h"
#include "foundation/csv_field.h"
#include "foundation/data_set.h"
#include "platform/gbk.h"
#include "records/score_rows.h"
#include "store/score_store.h"

namespace quillmoor {

const std::string& ExportHeader() {
  // Converted once, on the first call; the returned reference stays valid afterwards.
  static const std::string header =
      Gbk("用户id,练习模式,速度(字/分),正确率,正确,错误,回退,总键数,总字符数,练习时间(秒),练习日期") + "\r\n";
  return header;
}

std::string ExportLine(const DataSet& scores, int row) {
  const ExerciseStats s = ScoreStats(scores, row);
  const ScoreFigures f = ExportFiguresOf(s);
  std::string line;
  line.reserve(128);
  line += CsvField(ScoreText(scores, row, kScoreLoginId));
  line += ',';
  line += CsvField(ScoreText(scores, row, kScoreFuncName));
  for (const std::string& number :
       {f.speed, f.accuracy, std::to_string(s.Correct), std::to_string(s.Wrong), std::to_string(s.Backspace),
        std::to_string(s.KeyCount), f.total, f.time}) {
    line += ',';
    line += number;
  }
  line += ',';
  line += CsvField(s.StartTime);
  line += "\r\n";
  return line;
}

std::string ExportText(const DataSet& scores) {
  std::string text = ExportHeader();
  for (int row = 0; row < scores.RowCount(); ++row) text += ExportLine(scores, row);
  return text;
}

int WriteExportFile(const std::string& path, const DataSet& scores) {
  // Binary mode, because text mode on Windows would turn each "\r\n" into "\r\r\n".
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return -1;
  const std::string text = ExportText(scores);
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose writes out what is still buffered, so a full disk may show only here. It runs after a
  // short write too, so the file is closed either way.
  const bool closed = std::fclose(file) == 0;
  return written && closed ? 1 : -1;
}

}  // namespace quillmoor
