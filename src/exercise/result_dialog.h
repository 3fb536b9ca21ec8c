#pragma once

#include <QDialog>

#include "exercise/exercise_stats.h"

class QLineEdit;

namespace quillmoor {

// The result of a practice run ("显示结果"): 正确, 错误, 用时, 正确率 and 速度
// in read-only fields. A modeless child of the practice host, which owns it
// and destroys it at the next restart; 关闭, Enter and Escape only hide it.
class ResultDialog : public QDialog {
 public:
  ResultDialog(const ExerciseStats& stats, QWidget* host);

  // The five texts in order: correct, wrong, time, accuracy, speed (UTF-8).
  QString FieldText(int index) const;

  void done(int result) override;

 private:
  QLineEdit* fields_[5] = {};
};

}  // namespace quillmoor
