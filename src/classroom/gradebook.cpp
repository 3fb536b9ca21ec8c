/*
 * Condenses practice results into one row per learner with a cell per function, and derives class
 * statistics and a CSV text from that table. BuildGradebook comes first; FiguresOf and
 * GradebookCsv only read what it built. Cells hold sums and a run count, so averages are divided
 * out on reading. A cell can exist with no finished run, and both readers have to allow for that.
 */
#include "classroom/gradebook.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "classroom/spreadsheet_csv.h"
#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

std::string Figure(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

Gradebook BuildGradebook(const std::vector<ResultRecord>& results) {
  std::map<std::pair<std::string, std::string>, GradebookRow> rows;
  std::set<int> fids;
  for (const ResultRecord& r : results) {
    // Two learners of one name are two: a learner is a 考号 and a name.
    GradebookRow& row = rows[{r.login_code, r.login_id}];
    row.login_id = r.login_id;
    row.login_code = r.login_code;
    // The first class name that is not empty stays; later results do not replace it.
    if (row.class_name.empty()) row.class_name = r.class_name;
    // This makes the cell even for a run cut off, so a function that was only begun still gets its
    // columns.
    GradebookCell& cell = row.functions[r.fid];
    fids.insert(r.fid);
    cell.time_ms += r.time_ms;
    row.time_ms += r.time_ms;
    if (r.Interrupted()) continue;
    ++cell.runs;
    cell.best_speed = std::max(cell.best_speed, r.speed);
    cell.speed_sum += r.speed;
    cell.accuracy_sum += r.accuracy;
  }
  Gradebook book;
  book.fids.assign(fids.begin(), fids.end());
  for (auto& [name, row] : rows) book.rows.push_back(std::move(row));
  // Contest numbers compare as text, so "10" comes before "9".
  std::stable_sort(book.rows.begin(), book.rows.end(), [](const GradebookRow& a, const GradebookRow& b) {
    return a.login_code != b.login_code ? a.login_code < b.login_code : a.login_id < b.login_id;
  });
  return book;
}

FunctionFigures FiguresOf(const Gradebook& book, int fid) {
  std::vector<double> best;
  double accuracy = 0;
  for (const GradebookRow& row : book.rows) {
    auto it = row.functions.find(fid);
    if (it == row.functions.end() || it->second.runs == 0) continue;
    best.push_back(it->second.best_speed);
    accuracy += it->second.AverageAccuracy();
  }
  FunctionFigures f;
  // With no finished run in the function, or an unknown fid, every figure stays 0 and the
  // divisions by n are not reached.
  if (best.empty()) return f;
  std::sort(best.begin(), best.end());
  const size_t n = best.size();
  f.learners = static_cast<int>(n);
  double sum = 0;
  for (double v : best) sum += v;
  f.average = sum / static_cast<double>(n);
  // Three values take index 1; four take the mean of indexes 1 and 2.
  f.median = n % 2 == 1 ? best[n / 2] : (best[n / 2 - 1] + best[n / 2]) / 2;
  f.lowest = best.front();
  f.highest = best.back();
  f.accuracy = accuracy / static_cast<double>(n);
  return f;
}

std::string GradebookCsv(const Gradebook& book, const std::function<std::string(int fid)>& function_name) {
  std::string csv = std::string(kUtf8Bom) + "考号,姓名,班级";
  for (int fid : book.fids) {
    const std::string name = function_name(fid);
    for (const char* figure : {"次数", "最高速度", "平均速度", "平均正确率"}) {
      csv += "," + SpreadsheetField(name + " " + figure);
    }
  }
  csv += ",练习总时间（分钟）\r\n";
  for (const GradebookRow& row : book.rows) {
    csv += SpreadsheetField(GbkToUtf8(row.login_code)) + "," + SpreadsheetField(GbkToUtf8(row.login_id)) +
           "," + SpreadsheetField(GbkToUtf8(row.class_name));
    for (int fid : book.fids) {
      auto it = row.functions.find(fid);
      if (it == row.functions.end() || it->second.runs == 0) {
        // Blank means never practised, 0 means begun but not finished. Both texts hold four
        // commas, one for each of the function's columns.
        csv += it == row.functions.end() ? ",,,," : ",0,,,";
        continue;
      }
      const GradebookCell& c = it->second;
      csv += "," + std::to_string(c.runs) + "," + Figure("%.1f", c.best_speed) + "," +
             Figure("%.1f", c.AverageSpeed()) + "," + Figure("%.1f%%", c.AverageAccuracy());
    }
    // 270000 ms become "4.5" minutes.
    csv += "," + Figure("%.1f", static_cast<double>(row.time_ms) / 60000.0) + "\r\n";
  }
  return csv;
}

}  // namespace quillmoor::classroom
