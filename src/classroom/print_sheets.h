#pragma once

#include <QByteArray>

#include <functional>
#include <string>
#include <vector>

#include "classroom/gradebook.h"
#include "classroom/lesson_store.h"

namespace quillmoor::classroom {

// Where and when a printed sheet belongs (UTF-8 texts).
struct SheetHeading {
  std::string room;
  std::string class_name;  // empty: none given
  int lesson = 0;          // 0: not one lesson's
  std::string printed_at;  // local time text
};

// A practice function's name (UTF-8) by FID.
using FunctionNames = std::function<std::string(int fid)>;

// Printable A4 sheets as PDF documents, drawn in the system's Chinese fonts
// and embedding them, so that the file prints the same anywhere. Each needs a
// QGuiApplication; an empty array when the document cannot be made.

// The class's results: per function the class's figures (learners, average,
// median, lowest and highest of each learner's best speed), then one line
// per learner and function (考号, 姓名, runs, best and average speed, average
// accuracy, practice time), ranked by best speed.
QByteArray ClassResultsPdf(const Gradebook& book, const SheetHeading& heading, const FunctionNames& names);

// One learner's 成绩单: its figures per function and every run, oldest first
// (cut-off runs marked 中断). `history` holds only that learner's results.
QByteArray LearnerReportPdf(const std::vector<ResultRecord>& history, const SheetHeading& heading,
                            const FunctionNames& names);

// A certificate for the learner's best finished run of function `fid` among
// `history` (0: of the function it practised most). Empty when it has none.
QByteArray CertificatePdf(const std::vector<ResultRecord>& history, int fid, const SheetHeading& heading,
                          const FunctionNames& names);

}  // namespace quillmoor::classroom
