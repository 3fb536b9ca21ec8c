#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "classroom/lesson_store.h"

namespace quillmoor::classroom {

// A learner's figures in one practice function over a term. Speeds in the
// function's own characters a minute, never mixed with another's.
struct GradebookCell {
  int runs = 0;  // finished runs; a run cut off counts only its time
  double best_speed = 0;
  double speed_sum = 0;     // of the finished runs
  double accuracy_sum = 0;  // percent, of the finished runs
  int64_t time_ms = 0;      // of every run, cut off or not
  double AverageSpeed() const { return runs > 0 ? speed_sum / runs : 0; }
  double AverageAccuracy() const { return runs > 0 ? accuracy_sum / runs : 0; }
};

// One learner's line. Texts GBK.
struct GradebookRow {
  std::string login_code, login_id, class_name;
  std::map<int, GradebookCell> functions;  // by FID
  int64_t time_ms = 0;                     // every function together
};

// A term's results of a class (or of what a filter chose) as one line per
// learner, in order of contest number then name, and the functions practised,
// in FID order.
struct Gradebook {
  std::vector<int> fids;
  std::vector<GradebookRow> rows;
};

Gradebook BuildGradebook(const std::vector<ResultRecord>& results);

// The class's figures in one function: over each learner's best speed, and
// the average of the learners' average accuracies. Learners without a
// finished run in it are not counted.
struct FunctionFigures {
  int learners = 0;
  double average = 0, median = 0, lowest = 0, highest = 0;
  double accuracy = 0;
};
FunctionFigures FiguresOf(const Gradebook& book, int fid);

// The gradebook as a spreadsheet opens it (spreadsheet_csv.h): 考号, 姓名,
// 班级, then per function its runs, best and average speed and average
// accuracy, then the total practice time in minutes. `function_name` gives a
// function's name (UTF-8) for the headers.
std::string GradebookCsv(const Gradebook& book, const std::function<std::string(int fid)>& function_name);

}  // namespace quillmoor::classroom
