/*
 * Drives the bill, voucher and word settings dialogs without a person, by setting their widgets
 * and calling accept or reject. Real drills stand behind the dialogs, so the tests can check what
 * was handed over as well as what was shown. The fixture counts the two ways a dialog can end, and
 * its prompter records the questions and gives the queued answers. An answer therefore has to be
 * queued before the accept that will ask for it.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "drills/bill_drill.h"
#include "drills/drill_ui_test_util.h"
#include "drills/voucher_drill.h"
#include "drills/word_drill.h"
#include "exercise/drill_settings_dialogs.h"

namespace quillmoor::testing {
namespace {

struct DialogTest : DrillUiTest {
  DrillDialogEnds Ends() {
    // Both callbacks capture the fixture, which outlives the dialogs made inside a test body.
    return {[this] { ++applied; }, [this] { ++cancelled; }};
  }
  // OK with `value` in `edit`: true when the dialog took it (its drill then
  // asks whether to start again).
  bool OkWith(QDialog& d, QLineEdit* edit, int value) {
    const int before = applied;
    // Cleared for each try, so that asked.at(0) is the first question of this accept and not an
    // older one.
    prompter.asked.clear();
    edit->setText(QString::number(value));
    d.accept();
    // A refused value leaves the count as it was; only the applied callback raises it.
    return applied > before;
  }
  int applied = 0;
  int cancelled = 0;
};

// Tries both sides of each limit. For the digits that means 2 and 9 are refused with the range
// message, while 8 and 3 are taken.
TEST_F(DialogTest, NumberRanges) {
  BillDrill bill(page, prompter, clock, random, 0, BillSettings{});
  VoucherDrill voucher(page, prompter, clock, random, app_folder);
  voucher.Init();
  WordDrill word(page, prompter, clock, random, app_folder + "material\\word\\", WordSettings{});
  BillSettingsDialog b(&bill, prompter, Ends(), nullptr);
  VoucherSettingsDialog v(&voucher, prompter, Ends(), nullptr);
  WordSettingsDialog w(&word, prompter, Ends(), nullptr);
  struct Case {
    QDialog* dialog;
    QLineEdit* edit;
    int low, high;
  } cases[] = {
      {&b, b.DigitsEdit(), 3, 8},      {&b, b.SecondsEdit(), 0, 1800}, {&b, b.CountEdit(), 0, 1000},
      {&v, v.PageEdit(), 1, 100},      {&v, v.ItemEdit(), 1, 5},       {&v, v.CountEdit(), 1, 100},
      {&w, w.SecondsEdit(), 10, 3600}, {&w, w.CountEdit(), 1, 3000},
  };
  for (const Case& c : cases) {
    const QString keep = c.edit->text();
    EXPECT_FALSE(OkWith(*c.dialog, c.edit, c.low - 1)) << c.low;
    EXPECT_EQ(GbkToUtf8(prompter.asked.at(0)),
              "“请填入一个在" + std::to_string(c.low) + "和" + std::to_string(c.high) + "之间的整数。”");
    EXPECT_FALSE(OkWith(*c.dialog, c.edit, c.high + 1)) << c.high;
    EXPECT_TRUE(OkWith(*c.dialog, c.edit, c.high)) << c.high;
    EXPECT_TRUE(OkWith(*c.dialog, c.edit, c.low)) << c.low;
    // Puts the first text back, so the next field of the same dialog is tried with its neighbours
    // at their starting values.
    c.edit->setText(keep);
  }
}

// Timing 0 stops by count and timing 1 by seconds, so just the field that matters is enabled.
TEST_F(DialogTest, BillDialogShowsTheBlockEnablesByTimingAndApplies) {
  BillSettings s;
  s.timing = 0;
  s.digits = 6;
  BillDrill bill(page, prompter, clock, random, 0, s);
  BillSettingsDialog d(&bill, prompter, Ends(), nullptr);
  EXPECT_EQ(d.DigitsEdit()->text(), "6");
  EXPECT_EQ(d.UnitBox()->currentText(), "小数");
  EXPECT_EQ(d.QuantityBox()->currentText(), "整数");
  EXPECT_TRUE(d.PointBox()->isChecked());
  EXPECT_FALSE(d.SecondsEdit()->isEnabled());
  EXPECT_TRUE(d.CountEdit()->isEnabled());
  d.TimingBox()->setCurrentIndex(1);
  EXPECT_TRUE(d.SecondsEdit()->isEnabled());
  EXPECT_FALSE(d.CountEdit()->isEnabled());

  d.EnterBox()->setChecked(false);
  d.SecondsEdit()->setText("60");
  // Answers the restart question that accept raises once the settings are changed.
  Yes();
  d.accept();
  EXPECT_EQ(bill.Settings().timing, 1);
  EXPECT_EQ(bill.Settings().seconds, 60);
  EXPECT_EQ(bill.Settings().enter_operator, 0);
  EXPECT_EQ(applied, 1);
  // The old run is ended first, and the Yes then starts a new one, which leaves the drill running.
  EXPECT_EQ(page.calls, (std::vector<std::string>{"stop", "restart"}));
  EXPECT_EQ(bill.State(), DrillState::kRunning);
  d.reject();
  EXPECT_EQ(cancelled, 1);
}

// Pages and items are stored from 0 but shown from 1: stored page 4 appears as 5 and item 2 as 3.
// On the way back, a typed 1 is stored as 0.
TEST_F(DialogTest, VoucherDialogListsBooksAndHandsTheChosenRow) {
  VoucherSettings s;
  s.random = 0;
  s.start_page = 4;
  s.start_item = 2;
  s.page_count = 30;
  VoucherDrill voucher(page, prompter, clock, random, app_folder);
  voucher.SetSettings(s);
  voucher.Init();
  VoucherSettingsDialog d(&voucher, prompter, Ends(), nullptr);
  ASSERT_EQ(d.BookBox()->count(), static_cast<int>(voucher.Books().size()));
  EXPECT_EQ(d.BookBox()->currentIndex(), 0);
  EXPECT_EQ(d.PageEdit()->text(), "5");
  EXPECT_EQ(d.ItemEdit()->text(), "3");
  EXPECT_EQ(d.CountEdit()->text(), "30");
  EXPECT_FALSE(d.RandomBox()->isChecked());

  d.BookBox()->setCurrentIndex(1);
  d.PageEdit()->setText("1");
  No();
  d.accept();
  EXPECT_EQ(voucher.BookIndex(), 1);
  // Choosing a row also puts that book's name into the settings block, not just its index.
  EXPECT_EQ(voucher.Settings().BookName(), voucher.Books()[1].book_name);
  EXPECT_EQ(voucher.Settings().start_page, 0);
  EXPECT_EQ(voucher.State(), DrillState::kNotStarted);  // No to the restart
  EXPECT_EQ(applied, 1);
}

TEST_F(DialogTest, WordDialogEnablesByModeAndLoadsTheRange) {
  WordDrill word(page, prompter, clock, random, app_folder + "material\\word\\", WordSettings{});
  word.InitDrill();
  WordSettingsDialog d(&word, prompter, Ends(), nullptr);
  // One entry for all words plus one for each of the 26 letters.
  EXPECT_EQ(d.RangeBox()->count(), 27);
  EXPECT_EQ(d.RangeBox()->currentText(), "所有单词");
  EXPECT_FALSE(d.SecondsEdit()->isEnabled());
  d.ModeBox()->setCurrentIndex(1);
  EXPECT_TRUE(d.SecondsEdit()->isEnabled());
  EXPECT_FALSE(d.CountEdit()->isEnabled());
  // Entry 0 means all words, so entry 2 is the letter B and the next word must start with b.
  d.RangeBox()->setCurrentIndex(2);
  d.accept();
  EXPECT_EQ(word.Settings().mode, 1);
  EXPECT_EQ(word.Settings().range, 2);
  EXPECT_EQ(word.Word()[0], 'b');
  EXPECT_EQ(applied, 1);
}

// A null drill is allowed: the dialogs open with blank fields and no selection, and OK reports
// applied without a range check or question.
TEST_F(DialogTest, WithoutADrillFieldsAreEmptyAndOkOnlyCloses) {
  BillSettingsDialog b(nullptr, prompter, Ends(), nullptr);
  VoucherSettingsDialog v(nullptr, prompter, Ends(), nullptr);
  WordSettingsDialog w(nullptr, prompter, Ends(), nullptr);
  EXPECT_EQ(b.DigitsEdit()->text(), "");
  EXPECT_EQ(b.TimingBox()->currentIndex(), -1);
  EXPECT_EQ(v.BookBox()->count(), 0);
  EXPECT_EQ(w.CountEdit()->text(), "");
  for (QDialog* d : std::initializer_list<QDialog*>{&b, &v, &w}) d->accept();
  // One for each of the three dialogs.
  EXPECT_EQ(applied, 3);
  EXPECT_TRUE(prompter.asked.empty());
}

}  // namespace
}  // namespace quillmoor::testing
