/*
 * Drives the real voucher, bill and word windows with simulated keys and clicks, then checks the
 * drill's state and the pixels grabbed from the window. The skin, its positions and the material
 * come from the program folder, and the fixture skips the tests when the position table does not
 * load.
 */
#include <QLineEdit>
#include <QTest>

#include "drills/bill_window.h"
#include "drills/drill_ui_test_util.h"
#include "drills/voucher_window.h"
#include "drills/word_window.h"

namespace quillmoor::testing {
namespace {

// Colours as At returns them, without alpha. The two fills differ by one step of green, so they
// are not interchangeable.
constexpr QRgb kVoucherFill = 0x5795E8;
constexpr QRgb kBillFill = 0x5794E8;

TEST_F(DrillUiTest, VoucherWindowTakesKeysAndDrawsTheBox) {
  VoucherSettings block;
  // Otherwise the start page and item would be drawn from `random`, and Answers()[0] need not be
  // the answer asked for.
  block.random = 0;
  VoucherDrillWindow w(page, prompter, clock, random, app_folder, skin, block, nullptr);
  const Point size = skin.NamedPosition("CP_SIZE");
  EXPECT_EQ(w.size(), QSize(size.x, size.y));
  const Rect box = w.InputBox();
  // The corner pixel belongs to the black frame; two pixels in, the fill shows.
  EXPECT_EQ(At(w, box.left, box.top), 0x000000u);
  EXPECT_EQ(At(w, box.left + 2, box.bottom - 2), kVoucherFill);
  ASSERT_FALSE(w.Drill().Books().empty());
  QTest::keyClick(&w, Qt::Key_5);
  EXPECT_EQ(w.Drill().Typed(), "");            // nothing is taken before the start
  EXPECT_TRUE(Painted(w, box, kVoucherFill));  // "按 F2 开始" in the box

  w.Drill().StartDrill();
  EXPECT_FALSE(Painted(w, box, kVoucherFill));        // the hint goes with the start
  const std::string answer = w.Drill().Answers()[0];  // "7.03" in the first book
  for (char c : answer) {
    // Digits go as keypad keys, and the point as Delete, which the keypad's point key sends with
    // Num Lock off.
    QTest::keyClick(&w, c == '.' ? Qt::Key_Delete : static_cast<Qt::Key>(Qt::Key_0 + (c - '0')),
                    c == '.' ? Qt::NoModifier : Qt::KeypadModifier);
  }
  EXPECT_EQ(w.Drill().Typed(), answer);
  EXPECT_TRUE(Painted(w, box, kVoucherFill));
  QTest::keyClick(&w, Qt::Key_Return);
  EXPECT_EQ(w.Drill().Stats().Correct, 1);
  QTest::keyClick(&w, Qt::Key_F4);
  EXPECT_EQ(w.Drill().State(), DrillState::kPaused);
}

TEST_F(DrillUiTest, BillWindowTypesThroughItsHiddenEditAndItsButtons) {
  BillDrillWindow w(page, prompter, clock, random, 0, BillSettings{}, skin, kDefaultButtonGroup, nullptr);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // The edit lies outside the visible window yet takes the typing.
  EXPECT_EQ(w.Edit()->geometry(), QRect(-100, -100, 20, 20));
  ASSERT_EQ(w.Cells().digits.size(), 10u);
  const Point box = skin.NamedPosition("BILL_INPUT_POS");
  EXPECT_EQ(At(w, box.x + 3, box.y + 3), kBillFill);

  const Point start = skin.NamedPosition("BILL_BUTTON_2");
  QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(start.x + 20, start.y + 10));
  QTest::qWait(20);  // the command is queued
  ASSERT_EQ(w.Drill().State(), DrillState::kRunning);
  EXPECT_EQ(page.calls, (std::vector<std::string>{"restart"}));

  // 12345 stands for 123.45. The edit drops the letters typed in between, and + submits the amount
  // and empties the edit.
  w.Drill().SetBill({{"12345"}, {}});
  Keys(w.Edit(), "1a2b3.45");
  EXPECT_EQ(w.Edit()->text(), "123.45");
  Keys(w.Edit(), "+");
  EXPECT_EQ(w.Drill().Stats().Correct, 1);  // the point typed before two decimals
  EXPECT_EQ(w.Edit()->text(), "");
  // Thirteen digits are typed and the edit keeps twelve.
  Keys(w.Edit(), "1234567890123");
  EXPECT_EQ(w.Edit()->text(), "123456789012");
  QTest::keyClick(w.Edit(), Qt::Key_Return);  // Enter ends the amount too
  // The sum shows that Enter submitted the amount, whether it was judged right or wrong.
  EXPECT_EQ(w.Drill().Stats().Correct + w.Drill().Stats().Wrong, 2);
}

TEST_F(DrillUiTest, WordWindowShowsWordMeaningAndTypedText) {
  WordDrillWindow w(page, prompter, clock, random, app_folder + "material\\word\\", WordSettings{}, skin, nullptr);
  const Point size = skin.NamedPosition("WORD_SIZE");
  EXPECT_EQ(w.size(), QSize(size.x, size.y));
  EXPECT_GT(w.Drill().Table().RowCount(), 500);
  // Fixes the word, so that the typed text has a known answer; this window takes keys without
  // StartDrill.
  w.Drill().SetCurrentWord("bank");
  EXPECT_NE(w.Drill().Meaning().find("\r\n"), std::string::npos);
  Keys(&w, "bank");
  EXPECT_EQ(w.Drill().Typed(), "bank");
  const Rect box = w.InputBox();
  EXPECT_EQ(At(w, box.left + 2, box.top + 2), kVoucherFill);
  QTest::keyClick(&w, Qt::Key_Return);
  EXPECT_EQ(w.Drill().Stats().Correct, 1);
  QTest::keyClick(&w, Qt::Key_Escape);
  // Only the latest call is compared, as the page may have recorded others before it.
  EXPECT_EQ(page.calls.back(), "leave");
}

}  // namespace
}  // namespace quillmoor::testing
