/*
 * Shows a drill's settings as form fields and gives the edited values back as one block. Each
 * constructor copies the drill's block into its widgets; OK runs the base class's accept(), which
 * has the subclass read the fields into that copy and pass it on only when the numbers are within
 * range. The callbacks in DrillDialogEnds then close the dialog, as nothing here does so itself.
 * In the bill and word dialogs the timing choice also decides whether the seconds or the count can
 * be edited.
 */
#include "exercise/drill_settings_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <utility>

#include "drills/bill_drill.h"
#include "drills/voucher_drill.h"
#include "drills/word_drill.h"
#include "exercise/dialog_parts.h"
#include "exercise/settings_dialogs.h"
#include "platform/qt_text.h"

namespace quillmoor {
namespace {

// The order of items matters, because callers store the row number as the setting: with "整数", "小数"
// the second means 1. Qt selects row 0 as soon as the first item goes in, so a box meant to look
// empty must be set to -1 afterwards.
QComboBox* Choices(QWidget* parent, std::initializer_list<const char*> items) {
  auto* box = new QComboBox(parent);
  for (const char* item : items) box->addItem(QString::fromUtf8(item));
  return box;
}

QString Number(int value) { return QString::number(value); }

}  // namespace

DrillSettingsDialog::DrillSettingsDialog(Prompter& prompter, DrillDialogEnds ends, QWidget* host)
    : QDialog(host, Qt::Dialog), prompter_(prompter), ends_(std::move(ends)) {
  PrepareDialog(this, QStringLiteral("设置"));
}

// HasDrill() is asked first because the ApplyToDrill() versions use drill_ without a null test. A
// false from ApplyToDrill() ends here, so `applied` is not called and the learner can correct the
// field.
void DrillSettingsDialog::accept() {
  if (HasDrill() && !ApplyToDrill()) return;
  if (ends_.applied) ends_.applied();
}

void DrillSettingsDialog::reject() {
  if (ends_.cancelled) ends_.cancelled();
}

// Label, edit and unit take columns 0, 1 and 2 of the row; an empty unit adds no widget to column
// 2. The label and the edit are children of the dialog, which deletes them.
QLineEdit* DrillSettingsDialog::NumberRow(QGridLayout* grid, int row, const QString& label, const QString& unit) {
  grid->addWidget(new QLabel(label, this), row, 0);
  auto* edit = new QLineEdit(this);
  edit->setMaximumWidth(70);
  grid->addWidget(edit, row, 1);
  if (!unit.isEmpty()) grid->addWidget(new QLabel(unit, this), row, 2);
  return edit;
}

// *value is written only on success, so a refused entry leaves the caller's earlier number in
// place.
bool DrillSettingsDialog::Read(QLineEdit* edit, SettingRange range, int32_t* value) {
  int v = 0;
  if (!ReadNumberField(edit, range.low, range.high, prompter_, &v)) return false;
  *value = v;
  return true;
}

BillSettingsDialog::BillSettingsDialog(BillDrill* drill, Prompter& prompter, DrillDialogEnds ends, QWidget* host)
    : DrillSettingsDialog(prompter, std::move(ends), host), drill_(drill) {
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("单价"), this), 0, 0);
  unit_ = Choices(this, {"整数", "小数"});
  grid->addWidget(unit_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("数量"), this), 1, 0);
  quantity_ = Choices(this, {"整数", "小数"});
  grid->addWidget(quantity_, 1, 1);
  digits_ = NumberRow(grid, 2, QStringLiteral("整数位数"), QStringLiteral("(3-8位)"));
  grid->addWidget(new QLabel(QStringLiteral("计时方式"), this), 3, 0);
  timing_ = Choices(this, {"计时", "限时"});
  grid->addWidget(timing_, 3, 1);
  seconds_ = NumberRow(grid, 4, QStringLiteral("练习时间"), QStringLiteral("秒"));
  count_ = NumberRow(grid, 5, QStringLiteral("题量"), QString());
  point_ = new QCheckBox(QStringLiteral("练习小数点"), this);
  grid->addWidget(point_, 6, 0, 1, 3);
  enter_ = new QCheckBox(QStringLiteral("回车键可表示\"+\"和\"*\""), this);
  grid->addWidget(enter_, 7, 0, 1, 3);
  grid->addLayout(OkCancel(this), 8, 0, 1, 3);
  if (drill_ != nullptr) {
    // block_ is the dialog's own copy; the drill sees no change before ApplyBillSettings().
    block_ = drill_->Settings();
    unit_->setCurrentIndex(block_.unit_decimals);
    quantity_->setCurrentIndex(block_.quantity_decimals);
    timing_->setCurrentIndex(block_.timing);
    digits_->setText(Number(block_.digits));
    seconds_->setText(Number(block_.seconds));
    count_->setText(Number(block_.count));
    point_->setChecked(block_.decimal_point != 0);
    enter_->setChecked(block_.enter_operator != 0);
    // Called by hand, since the signal that does this later is not connected yet.
    EnableByTiming();
  } else {
    // Choices() left each box on its first row; -1 makes them blank, like the number fields.
    for (QComboBox* box : {unit_, quantity_, timing_}) box->setCurrentIndex(-1);
  }
  // Connected after the fields are filled: setCurrentIndex() above would otherwise run this while
  // the number fields are still empty, and ReadFields() would read them.
  connect(timing_, &QComboBox::currentIndexChanged, this, [this] {
    if (drill_ == nullptr) return;
    // The result is not used: the fields are switched over even when a number was refused, and OK
    // reads everything again.
    ReadFields();
    EnableByTiming();
  });
}

// The choices are stored first, then the numbers up to the first one refused, so one pass stops at
// one bad field. With 9 for the digits (3 to 8 allowed), seconds and count are not looked at and
// keep their values in block_. Both are read whatever the timing, so a disabled field must hold a
// valid number too.
bool BillSettingsDialog::ReadFields() {
  block_.unit_decimals = unit_->currentIndex() == 1 ? 1 : 0;
  block_.quantity_decimals = quantity_->currentIndex() == 1 ? 1 : 0;
  block_.timing = timing_->currentIndex() == 1 ? 1 : 0;
  block_.decimal_point = point_->isChecked() ? 1 : 0;
  block_.enter_operator = enter_->isChecked() ? 1 : 0;
  return Read(digits_, BillSettings::kDigitsRange, &block_.digits) &&
         Read(seconds_, BillSettings::kSecondsRange, &block_.seconds) &&
         Read(count_, BillSettings::kCountRange, &block_.count);
}

void BillSettingsDialog::EnableByTiming() {
  const bool limited = timing_->currentIndex() == 1;
  seconds_->setEnabled(limited);
  count_->setEnabled(!limited);
}

bool BillSettingsDialog::ApplyToDrill() {
  // Reading comes before hide(), so a refused number leaves the dialog on screen.
  if (!ReadFields()) return false;
  hide();  // the result and the restart question come next, not under it
  drill_->ApplyBillSettings(block_);
  return true;
}

VoucherSettingsDialog::VoucherSettingsDialog(VoucherDrill* drill, Prompter& prompter, DrillDialogEnds ends,
                                             QWidget* host)
    : DrillSettingsDialog(prompter, std::move(ends), host), drill_(drill) {
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("传票簿"), this), 0, 0);
  book_ = new QComboBox(this);
  book_->setEditable(true);
  // Without this, Enter in the edit field would add the typed text as a new row, and rows would no
  // longer match the indexes of Books().
  book_->setInsertPolicy(QComboBox::NoInsert);
  grid->addWidget(book_, 0, 1, 1, 2);
  page_ = NumberRow(grid, 1, QStringLiteral("起始位置"), QStringLiteral("页"));
  item_ = NumberRow(grid, 2, QString(), QStringLiteral("条"));
  random_ = new QCheckBox(QStringLiteral("随机"), this);
  grid->addWidget(random_, 3, 0, 1, 3);
  count_ = NumberRow(grid, 4, QStringLiteral("题量"), QStringLiteral("页"));
  grid->addLayout(OkCancel(this), 5, 0, 1, 3);
  // Nothing is left to do without a drill: the fields stay blank, and this dialog has no signal of
  // its own to connect.
  if (drill_ == nullptr) return;
  block_ = drill_->Settings();
  int widest = 0;
  for (const VoucherBook& book : drill_->Books()) {
    book_->addItem(FromGbk(book.display_name));
    widest = std::max(widest, book_->fontMetrics().horizontalAdvance(book_->itemText(book_->count() - 1)));
  }
  // The whole name shows in the edit field, beside the arrow.
  book_->setMinimumWidth(widest + 48);
  // The book in use, so that OK without a new choice keeps it.
  const int in_use = drill_->BookIndex();
  // An index outside the list falls back to the first book; with no books at all the box stays at
  // -1.
  book_->setCurrentIndex(in_use >= 0 && in_use < book_->count() ? in_use : 0);
  // The block counts pages and items from 0, the learner from 1: a start_page of 0 shows as 1, and
  // ApplyToDrill() takes the 1 off again.
  page_->setText(Number(block_.start_page + 1));
  item_->setText(Number(block_.start_item + 1));
  random_->setChecked(block_.random != 0);
  count_->setText(Number(block_.page_count));
}

bool VoucherSettingsDialog::ApplyToDrill() {
  // Page and item go through locals because they are still in the learner's counting; the page
  // count needs no shift and goes straight into block_.
  int32_t page = 0;
  int32_t item = 0;
  if (!Read(page_, VoucherSettings::kPageRange, &page) || !Read(item_, VoucherSettings::kItemRange, &item) ||
      !Read(count_, VoucherSettings::kPageCountRange, &block_.page_count)) {
    return false;
  }
  // A name typed into the list counts when it is one of the books.
  const int typed = book_->findText(book_->currentText());
  // Text that matches no book leaves the choice with the box's current row.
  const int row = typed >= 0 ? typed : book_->currentIndex();
  const std::vector<VoucherBook>& books = drill_->Books();
  // With no books row is -1; the block then keeps the book name it had.
  if (row >= 0 && row < static_cast<int>(books.size())) {
    block_.SetBookName(books[static_cast<size_t>(row)].book_name);
  }
  block_.start_page = page - 1;
  block_.start_item = item - 1;
  block_.random = random_->isChecked() ? 1 : 0;
  hide();  // the result and the restart question come next, not under it
  drill_->ApplySettingsBlock(block_, row);
  return true;
}

WordSettingsDialog::WordSettingsDialog(WordDrill* drill, Prompter& prompter, DrillDialogEnds ends, QWidget* host)
    : DrillSettingsDialog(prompter, std::move(ends), host), drill_(drill) {
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("练习模式"), this), 0, 0);
  mode_ = Choices(this, {"计时", "限时"});
  grid->addWidget(mode_, 0, 1);
  seconds_ = NumberRow(grid, 1, QStringLiteral("练习时间"), QStringLiteral("秒"));
  count_ = NumberRow(grid, 2, QStringLiteral("题目数量"), QString());
  grid->addWidget(new QLabel(QStringLiteral("题目范围"), this), 3, 0);
  range_ = Choices(this, {"所有单词"});
  // Row 0 is all words, so A to Z become rows 1 to 26 and the row number is the range value: 3
  // stands for C.
  for (char c = 'A'; c <= 'Z'; ++c) range_->addItem(QString(QChar(c)));
  grid->addWidget(range_, 3, 1);
  grid->addLayout(OkCancel(this), 4, 0, 1, 3);
  if (drill_ != nullptr) {
    block_ = drill_->Settings();
    mode_->setCurrentIndex(block_.mode == 1 ? 1 : 0);
    seconds_->setText(Number(block_.seconds));
    count_->setText(Number(block_.count));
    // A stored range outside 0 to 26 has no row and is shown as all words.
    range_->setCurrentIndex(block_.range >= 0 && block_.range <= 26 ? block_.range : 0);
    EnableByMode();
  } else {
    mode_->setCurrentIndex(-1);
    range_->setCurrentIndex(-1);
  }
  // Connected last, so that filling or blanking the box above does not run it.
  connect(mode_, &QComboBox::currentIndexChanged, this, [this] {
    if (drill_ == nullptr) return;
    ReadFields();
    EnableByMode();
  });
}

bool WordSettingsDialog::ReadFields() {
  block_.mode = mode_->currentIndex() == 1 ? 1 : 0;
  // Both "no choice" (-1) and the first row become 0, all words.
  block_.range = range_->currentIndex() > 0 ? range_->currentIndex() : 0;
  return Read(seconds_, WordSettings::kSecondsRange, &block_.seconds) &&
         Read(count_, WordSettings::kCountRange, &block_.count);
}

void WordSettingsDialog::EnableByMode() {
  const bool limited = mode_->currentIndex() == 1;
  seconds_->setEnabled(limited);
  count_->setEnabled(!limited);
}

bool WordSettingsDialog::ApplyToDrill() {
  // As in the bill dialog, a refused number returns before anything is hidden or handed over.
  if (!ReadFields()) return false;
  hide();  // the result and the restart question come next, not under it
  drill_->ApplyWordSettings(block_);
  return true;
}

}  // namespace quillmoor
