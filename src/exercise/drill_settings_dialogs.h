#pragma once

#include <QDialog>

#include <functional>

#include "net/drill_settings.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;

namespace quillmoor {

class BillDrill;
class Prompter;
class VoucherDrill;
class WordDrill;

// How a drill settings dialog ends: `applied` after OK (the page's
// ApplySettings({}), which closes the dialog), `cancelled` after Cancel (the
// host empties its settings slot and the dialog goes).
struct DrillDialogEnds {
  std::function<void()> applied;
  std::function<void()> cancelled;
};

// The base of the bill, voucher and word settings dialogs ("设置"): the
// drill whose block they edit as a copy (none: the fields stay empty and OK
// changes nothing), the prompter of the range messages and the two ends.
class DrillSettingsDialog : public QDialog {
 public:
  void accept() override;
  void reject() override;

 protected:
  DrillSettingsDialog(Prompter& prompter, DrillDialogEnds ends, QWidget* host);
  // Reads and validates the fields and hands the block to the drill; false
  // keeps the dialog open. Called only when there is a drill.
  virtual bool ApplyToDrill() = 0;
  virtual bool HasDrill() const = 0;

  // A row "label [edit] unit" in `grid`.
  QLineEdit* NumberRow(QGridLayout* grid, int row, const QString& label, const QString& unit);
  // `edit`'s whole number within `range`, or the range message.
  bool Read(QLineEdit* edit, SettingRange range, int32_t* value);

  Prompter& prompter_;

 private:
  DrillDialogEnds ends_;
};

// 142: 单价 and 数量 (整数/小数), 整数位数 (3-8), 计时方式 (计时/限时), 练习时间
// (0-1800 s, only with 限时), 题量 (0-1000, only with 计时), 练习小数点 and
// 回车键可表示"+"和"*".
class BillSettingsDialog : public DrillSettingsDialog {
 public:
  BillSettingsDialog(BillDrill* drill, Prompter& prompter, DrillDialogEnds ends, QWidget* host);

  QComboBox* UnitBox() const { return unit_; }
  QComboBox* QuantityBox() const { return quantity_; }
  QLineEdit* DigitsEdit() const { return digits_; }
  QComboBox* TimingBox() const { return timing_; }
  QLineEdit* SecondsEdit() const { return seconds_; }
  QLineEdit* CountEdit() const { return count_; }
  QCheckBox* PointBox() const { return point_; }
  QCheckBox* EnterBox() const { return enter_; }

 protected:
  bool ApplyToDrill() override;
  bool HasDrill() const override { return drill_ != nullptr; }

 private:
  bool ReadFields();
  void EnableByTiming();

  BillDrill* drill_;
  BillSettings block_;
  QComboBox* unit_;
  QComboBox* quantity_;
  QLineEdit* digits_;
  QComboBox* timing_;
  QLineEdit* seconds_;
  QLineEdit* count_;
  QCheckBox* point_;
  QCheckBox* enter_;
};

// 145: 传票簿 (the books' display names), 起始位置 (page 1-100), 条 (1-5), 随机,
// 题量 (1-100 pages).
class VoucherSettingsDialog : public DrillSettingsDialog {
 public:
  VoucherSettingsDialog(VoucherDrill* drill, Prompter& prompter, DrillDialogEnds ends, QWidget* host);

  QComboBox* BookBox() const { return book_; }
  QLineEdit* PageEdit() const { return page_; }
  QLineEdit* ItemEdit() const { return item_; }
  QCheckBox* RandomBox() const { return random_; }
  QLineEdit* CountEdit() const { return count_; }

 protected:
  bool ApplyToDrill() override;
  bool HasDrill() const override { return drill_ != nullptr; }

 private:
  VoucherDrill* drill_;
  VoucherSettings block_;
  QComboBox* book_;
  QLineEdit* page_;
  QLineEdit* item_;
  QCheckBox* random_;
  QLineEdit* count_;
};

// 146: 练习模式 (计时/限时), 练习时间 (10-3600 s, only with 限时), 题目数量
// (1-3000, only with 计时), 题目范围 (所有单词, A-Z).
class WordSettingsDialog : public DrillSettingsDialog {
 public:
  WordSettingsDialog(WordDrill* drill, Prompter& prompter, DrillDialogEnds ends, QWidget* host);

  QComboBox* ModeBox() const { return mode_; }
  QLineEdit* SecondsEdit() const { return seconds_; }
  QLineEdit* CountEdit() const { return count_; }
  QComboBox* RangeBox() const { return range_; }

 protected:
  bool ApplyToDrill() override;
  bool HasDrill() const override { return drill_ != nullptr; }

 private:
  bool ReadFields();
  void EnableByMode();

  WordDrill* drill_;
  WordSettings block_;
  QComboBox* mode_;
  QLineEdit* seconds_;
  QLineEdit* count_;
  QComboBox* range_;
};

}  // namespace quillmoor
