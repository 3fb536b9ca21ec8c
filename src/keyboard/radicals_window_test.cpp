#include "keyboard/radicals_window.h"

#include <gtest/gtest.h>

#include <QTest>

#include "app/test_prompter.h"
#include "keyboard/radicals_test_util.h"
#include "platform/fake_clock.h"
#include "platform/random.h"
#include "skin/screen_pictures.h"

namespace quillmoor {
namespace {

// A radical drawn black on white: a black bar across rows 10..13.
RadicalPicture Radical(const std::string& key, bool loaded = true) {
  RadicalPicture r;
  r.key = key;
  if (loaded) {
    r.bitmap = QImage(30, 30, QImage::Format_RGB32);
    r.bitmap.fill(Qt::white);
    for (int y = 10; y < 14; ++y) {
      for (int x = 0; x < 30; ++x) r.bitmap.setPixel(x, y, qRgb(0, 0, 0));
    }
  }
  return r;
}

class RadicalsWindowTest : public ::testing::Test {
 protected:
  RadicalsWindowTest() {
    look.geometry.width = 300;
    look.geometry.height = 80;
    look.geometry.left_margin = 10;
    look.geometry.picture_row = {10, 5, 290, 35};
    look.geometry.input_row = {10, 45, 290, 75};
    look.geometry.cell_offset = 3;
    look.geometry.per_page = 5;
    look.background = QImage(300, 80, QImage::Format_RGB32);
    look.background.fill(qRgb(0xEE, 0xEE, 0xEE));
    look.finished_text = 0x00FF00;  // green on the paper's white
    look.finished_back = -1;
    look.error_text = 0x0000FF;  // red on dark grey
    look.error_back = 0x202020;
  }

  // The colour at (x, y) of the window as painted.
  QRgb At(RadicalsDrillWindow& w, int x, int y) { return w.grab().toImage().pixel(x, y) & 0xFFFFFF; }

  FakeDrillPage page;
  ScriptedPrompter prompter;
  FakeClock clock;
  Random random;
  RadicalsWindowLook look;
};

TEST_F(RadicalsWindowTest, TypedCellsShowInStatusColoursInBothRows) {
  RadicalsDrillWindow w(page, prompter, clock, random, look,
                        {Radical("g01"), Radical("H01", false), Radical("A01")}, nullptr);
  EXPECT_EQ(w.geometry(), QRect(0, 0, 300, 80));
  w.Drill().StartWithSequence("G01H01A01G01");
  QTest::keyClick(&w, Qt::Key_G);  // right
  QTest::keyClick(&w, Qt::Key_G);  // wrong, and H01 has no picture
  QTest::keyClick(&w, Qt::Key_G);  // wrong
  EXPECT_EQ(w.Drill().Stats().Correct, 1);
  EXPECT_EQ(w.Drill().Stats().Wrong, 2);
  EXPECT_EQ(w.Drill().Stats().KeyCount, 3);

  const int stroke = 5 + 3 + 11, paper = 5 + 3 + 2;  // picture row; the input row is 40 below
  for (int row : {0, 40}) {
    EXPECT_EQ(At(w, 10 + 5, stroke + row), 0x00FF00u) << row;  // finished: green strokes
    EXPECT_EQ(At(w, 10 + 5, paper + row), 0xFFFFFFu) << row;   // on white
    EXPECT_EQ(At(w, 34 + 5, stroke + row), 0xEEEEEEu) << row;  // no picture: background
    EXPECT_EQ(At(w, 58 + 5, stroke + row), 0xFF0000u) << row;  // error: red strokes
    EXPECT_EQ(At(w, 58 + 5, paper + row), 0x202020u) << row;   // on its background
  }
  EXPECT_EQ(At(w, 82 + 5, stroke), 0x000000u);       // not typed yet: the normal picture
  EXPECT_EQ(At(w, 82 + 5, stroke + 40), 0xEEEEEEu);  // and nothing in the input row
  EXPECT_EQ(At(w, 106 + 5, stroke), 0xEEEEEEu);      // past the sequence
}

TEST_F(RadicalsWindowTest, KeysReachTheDrillAsItsCodes) {
  const struct {
    int qt;
    int drill;
  } cases[] = {{Qt::Key_A, 'A'},
               {Qt::Key_Z, 'Z'},
               {Qt::Key_Backspace, kDrillBackspace},
               {Qt::Key_Return, kDrillEnter},
               {Qt::Key_Enter, kDrillEnter},
               {Qt::Key_Escape, kDrillEscape},
               {Qt::Key_F2, kDrillF2},
               {Qt::Key_F10, kDrillF10},
               {Qt::Key_1, 0xFF},
               {Qt::Key_Shift, 0xFF}};
  for (const auto& c : cases) EXPECT_EQ(RadicalsDrillWindow::DrillKeyOf(c.qt), c.drill) << c.qt;
}

}  // namespace
}  // namespace quillmoor
