#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "exercise/exercise_stats.h"
#include "exercise/figures.h"

class QLabel;
class QLineEdit;

namespace quillmoor {

// The result of a practice run ("显示结果"): 正确, 错误, 用时, 正确率 and 速度
// in read-only fields, and below them the run's weakest keys or characters
// when there is a line for them. A modeless child of the practice host, which owns it
// and destroys it at the next restart; 关闭, Enter and Escape only hide it.
class ResultDialog : public QDialog {
 public:
  // `on_hidden` runs each time the dialog hides (it gives the keyboard back).
  // `weakest` (GBK) is the line of the run's weakest units; empty: none shown.
  // `unit` is what the speed counts.
  ResultDialog(const ExerciseStats& stats, QWidget* host, std::function<void()> on_hidden = nullptr,
               const std::string& weakest = std::string(), SpeedUnit unit = SpeedUnit::kCharacters);

  // The five texts in order: correct, wrong, time, accuracy, speed (UTF-8).
  QString FieldText(int index) const;
  // The weakest units' line as shown (empty without one).
  QString WeakestText() const;

  void done(int result) override;

 private:
  QLineEdit* fields_[5] = {};
  QLabel* weakest_ = nullptr;
  std::function<void()> on_hidden_;
};

}  // namespace quillmoor
