#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace quillmoor {

class ExercisePage;
class Prompter;

// Reads a whole number from `edit` within [low, high]; otherwise shows the
// standard message of a settings field (no whole number, or the range; see
// NumberFieldMessage), the dialog stays open, and returns false.
bool ReadNumberField(QLineEdit* edit, int low, int high, Prompter& prompter, int* value);

// The simple settings dialog ("设置"): 显示键盘, 练习时间 in whole minutes
// (1-100) and, when the function's "乱序设置" is "设置", 乱序. OK writes the
// page's settings and applies them (a changed 乱序 restarts the exercise);
// the page's ApplySettings closes the dialog. A modeless child of the host,
// held in its settings slot.
class SimpleSettingsDialog : public QDialog {
 public:
  SimpleSettingsDialog(ExercisePage& page, Prompter& prompter, QWidget* host);

  QCheckBox* KeyboardBox() const { return keyboard_; }
  QLineEdit* MinutesEdit() const { return minutes_; }
  QCheckBox* ShuffleBox() const { return shuffle_; }

  void accept() override;
  // Cancel: the dialog goes and its slot is empty.
  void reject() override;

 private:
  ExercisePage& page_;
  Prompter& prompter_;
  QCheckBox* keyboard_;
  QLineEdit* minutes_;
  QCheckBox* shuffle_;
};

// The article settings dialog ("设置"): 练习时间 (1-100 minutes), 对照模式,
// the hidden 提示模式, 滚动模式, 文章从随机段落开始 and 文章循环. OK applies with
// a flag for each of contrast, prompt and scroll mode that changed.
class ArticleSettingsDialog : public QDialog {
 public:
  ArticleSettingsDialog(ExercisePage& page, Prompter& prompter, QWidget* host);

  QLineEdit* MinutesEdit() const { return minutes_; }
  QComboBox* ContrastBox() const { return contrast_; }
  QComboBox* PromptBox() const { return prompt_; }
  QComboBox* ScrollBox() const { return scroll_; }
  QCheckBox* RandomBox() const { return random_; }
  QCheckBox* RepeatBox() const { return repeat_; }

  void accept() override;
  // Cancel: the dialog goes and its slot is empty.
  void reject() override;

 private:
  ExercisePage& page_;
  Prompter& prompter_;
  QLineEdit* minutes_;
  QComboBox* contrast_;
  QComboBox* prompt_;
  QComboBox* scroll_;
  QCheckBox* random_;
  QCheckBox* repeat_;
};

}  // namespace quillmoor
