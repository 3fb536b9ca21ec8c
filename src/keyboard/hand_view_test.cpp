/*
 * Checks the marking pixel by pixel, first with MarkFinger on plain images, then through a
 * HandView that loads a tiny skin from a temporary folder. Frame() returns the composed picture
 * without a paint event, so only the last test shows a window.
 */
#include "keyboard/hand_view.h"

#include <gtest/gtest.h>

#include <QTest>

#include "platform/temp_folder.h"
#include "skin/test_skin.h"

namespace quillmoor {
namespace {

// A 6 x 6 circle: pure red (left out) in its first column, colour (200, 100,
// 50) elsewhere.
QImage Circle(int size = 6) {
  QImage circle(size, size, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < size; ++y) {
    // The value 0 has alpha 0, which is what MarkFinger tests to leave a pixel out.
    for (int x = 0; x < size; ++x) circle.setPixel(x, y, x == 0 ? 0u : qRgb(200, 100, 50));
  }
  return circle;
}

TEST(MarkFingerTest, BlendsSixtyPercentInsideTheFingerOnly) {
  QImage target(20, 20, QImage::Format_RGB32);
  target.fill(qRgb(11, 22, 33));
  // Circle columns 0-3 fall on x 2-5 and rows 0-5 on y 3-8, as right and bottom are exclusive.
  MarkFinger(target, Circle(), Rect{2, 3, 6, 9});  // 4 x 6: the circle is cut to it
  const QRgb mixed = qRgb((4 * 11 + 6 * 200) / 10, (4 * 22 + 6 * 100) / 10, (4 * 33 + 6 * 50) / 10);
  // Green is 688 / 10 = 68.8 and must give 68, so rounding to nearest would fail here.
  EXPECT_EQ(mixed, qRgb(124, 68, 43));
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 3 && x < 6 && y >= 3 && y < 9;  // column 2 is the circle's red one
      EXPECT_EQ(target.pixel(x, y), inside ? mixed : qRgb(11, 22, 33)) << x << "," << y;
    }
  }
}

TEST(MarkFingerTest, SmallCircleAndEdgesOfTheWindowAreSafe) {
  QImage target(10, 10, QImage::Format_RGB32);
  target.fill(qRgb(0, 0, 0));
  MarkFinger(target, Circle(4), Rect{7, -2, 17, 8});  // bigger than the circle, past two edges
  int changed = 0;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) changed += target.pixel(x, y) != qRgb(0, 0, 0);
  }
  // Circle columns 1-3 fall on x 8-10 (10 is outside), its rows 0-3 on y -2..1.
  EXPECT_EQ(changed, 2 * 2);
  // Passes by returning without touching the null picture.
  MarkFinger(target, QImage(), Rect{0, 0, 5, 5});
}

class HandViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_.Write("Quillmoor-背景-2.bmp", BmpBytes(4, 4, [](int, int) { return QColor(10, 20, 30); }));
    // The hands: red (keyed) on the left half, grey on the right.
    skin_.Write("HAND.bmp",
                BmpBytes(40, 20, [](int x, int) { return x < 20 ? QColor(255, 0, 0) : QColor(90, 90, 90); }));
    skin_.Write("circle.bmp",
                BmpBytes(4, 4, [](int x, int) { return x == 0 ? QColor(255, 0, 0) : QColor(0, 250, 0); }));
    // Fingers 3 and 4 lie on the keyed left half and finger 5 on the grey right half, so blending
    // is checked over both backgrounds.
    skin_.Write("hand.txt", "3,2,2,6,6,\r\n4,10,2,14,6,\r\n5,24,2,28,6,\r\n");
  }
  TempFolder skin_;
};

TEST_F(HandViewTest, SpaceMarksBothThumbsOnTheKeyedBackground) {
  HandView view(HandMode::kTwoHands);
  // Sized before loading, because LoadHand builds the background at the current size.
  view.resize(40, 20);
  view.LoadHand(skin_.Path());
  const QImage plain = view.Frame();
  EXPECT_EQ(plain.pixel(0, 0), qRgb(10, 20, 30)) << "pattern where the hands are keyed";
  EXPECT_EQ(plain.pixel(30, 10), qRgb(90, 90, 90));

  view.GuideCharacter(' ');
  const QImage spaced = view.Frame();
  // Finger 4 starts at x 10, so x 11 is circle column 1. Green is (4 * 20 + 6 * 250) / 10 = 158,
  // while red and blue keep 0.4 of 10 and 30.
  EXPECT_EQ(spaced.pixel(11, 3), qRgb(4, 8 + 150, 12)) << "thumb 4 over the pattern";
  EXPECT_EQ(spaced.pixel(25, 3), qRgb(36, 36 + 150, 36)) << "thumb 5 over the hand";
  EXPECT_EQ(spaced.pixel(10, 3), plain.pixel(10, 3)) << "the circle's key colour is left out";
  EXPECT_EQ(spaced.pixel(3, 3), plain.pixel(3, 3)) << "finger 3 is not marked";

  // The chart gives '%' to finger 3 alone, so the thumb's pixel must return to the plain picture.
  view.GuideCharacter('%');
  const QImage percent = view.Frame();
  EXPECT_NE(percent.pixel(3, 3), plain.pixel(3, 3));
  EXPECT_EQ(percent.pixel(11, 3), plain.pixel(11, 3));

  // A byte from 0x80 up has no finger, so the last mark disappears as well.
  view.GuideCharacter(0xB0);
  EXPECT_EQ(view.Frame(), plain);
}

TEST_F(HandViewTest, MissingFilesGiveAPlainWindow) {
  TempFolder empty;
  HandView view(HandMode::kSingleHand);
  view.resize(30, 30);
  // With no finger file there are no rectangles, so guiding '5' changes nothing.
  view.LoadHand(empty.Path());
  const QImage plain = view.Frame();
  view.GuideCharacter('5');
  EXPECT_EQ(view.Frame(), plain);
  // Frame() does not go through paintEvent, so the window is shown to bring the empty pictures
  // there too.
  view.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
}

}  // namespace
}  // namespace quillmoor
