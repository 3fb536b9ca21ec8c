#include "keyboard/keyboard_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <cstdlib>
#include <string>

#include "keyboard/key_tables.h"
#include "skin/bitmap.h"

namespace quillmoor {
namespace {

// The skin of the build's program folder (GBK path, plain ASCII here).
std::string SkinFolder() {
  const char* folder = std::getenv("QUILLMOOR_FOLDER");
  return std::string(folder != nullptr ? folder : "") + "/Image/1024 768/";
}

QImage Part(const QImage& image, const QRect& r) {
  return image.copy(r).convertToFormat(QImage::Format_RGB32);
}

// Pixels of `r` that are plainly red: the order digits.
int RedPixels(const QImage& image, const QRect& r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb c = image.pixel(x, y);
      if (qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80) ++n;
    }
  }
  return n;
}

// Fires the blink timer `timer` of the view's model (as its 500 ms tick would)
// until the blink phase is `phase`, at most twice, and lets the view repaint.
bool BlinkToPhase(KeyboardView& view, int timer, int phase) {
  for (int i = 0; i < 2 && view.Model().BlinkPhase() != phase; ++i) {
    view.Model().OnTimer(timer);
    QCoreApplication::processEvents();
  }
  return view.Model().BlinkPhase() == phase;
}

class KeyboardViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (LoadBitmapFile(SkinFolder() + "keyboard\\kb1.bmp").isNull()) GTEST_SKIP() << "no program folder";
  }

  // A shown keyboard of the skin's size, painted once.
  std::unique_ptr<KeyboardView> Show(KeyboardLayout layout, const char* picture) {
    const QImage board = LoadBitmapFile(SkinFolder() + picture);
    auto view = std::make_unique<KeyboardView>(layout);
    view->resize(board.size());
    view->SetDigitStyle(14, 9);
    view->LoadKeyboard(SkinFolder());
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    return view;
  }
};

TEST_F(KeyboardViewTest, HighlightedKeyShowsItsPictureAndBlinksInItsRectangleOnly) {
  auto view = Show(KeyboardLayout::kStandard, "keyboard\\kb1.bmp");
  const QImage board = LoadBitmapFile(SkinFolder() + "keyboard\\kb1.bmp");
  const QImage key = LoadBitmapFile(SkinFolder() + "keyboard\\5.bmp");
  const int f = KeyIndexOf('f');
  const Point at = view->Model().PositionOf(KeyboardLayout::kStandard, f);
  const QRect rect(at.x, at.y, key.width(), key.height());
  ASSERT_TRUE(QRect(QPoint(0, 0), view->size()).contains(rect));

  view->HighlightKey(f);
  EXPECT_EQ(Part(view->grab().toImage(), rect), Part(key, key.rect()));

  // The timer hides the key again, and each blink repaints its rectangle only.
  ASSERT_TRUE(BlinkToPhase(*view, kKeyBlinkTimer, 0));
  EXPECT_EQ(Part(view->grab().toImage(), rect), Part(board, rect));
  view->ResetPaintCounters();
  ASSERT_TRUE(BlinkToPhase(*view, kKeyBlinkTimer, 1));
  ASSERT_GE(view->PaintCount(), 1);
  EXPECT_EQ(view->PaintedPixels(), view->PaintCount() * static_cast<long long>(rect.width()) * rect.height());

  view->HighlightKey(-1);
  EXPECT_EQ(Part(view->grab().toImage(), view->rect()), Part(board, view->rect()));
}

TEST_F(KeyboardViewTest, WubiCodeWithARepeatedLetterWritesItsDigitsSideBySide) {
  auto view = Show(KeyboardLayout::kWubi, "KB_WB\\w.bmp");
  view->HighlightCode("gfgh");
  const QImage shown = view->grab().toImage();
  const Point g = view->Model().PositionOf(KeyboardLayout::kWubi, KeyIndexOf('g'));
  const Point h = view->Model().PositionOf(KeyboardLayout::kWubi, KeyIndexOf('h'));
  // "1" and then "3" one step further right on G, "4" on H.
  EXPECT_GT(RedPixels(shown, QRect(g.x, g.y, 9, 16)), 3);
  EXPECT_GT(RedPixels(shown, QRect(g.x + 9, g.y, 9, 16)), 3);
  EXPECT_GT(RedPixels(shown, QRect(h.x, h.y, 9, 16)), 3);
  EXPECT_EQ(RedPixels(shown, QRect(h.x + 9, h.y, 9, 16)), 0);

  // In the hidden phase the key pictures go and the digits stay.
  ASSERT_TRUE(BlinkToPhase(*view, kCodeBlinkTimer, 0));
  const QImage hidden = view->grab().toImage();
  EXPECT_GT(RedPixels(hidden, QRect(g.x + 9, g.y, 9, 16)), 3);
  const QImage board = LoadBitmapFile(SkinFolder() + "KB_WB\\w.bmp");
  const QRect below_digits(h.x, h.y + 20, 30, 20);
  EXPECT_EQ(Part(hidden, below_digits), Part(board, below_digits));
  EXPECT_NE(Part(shown, below_digits), Part(board, below_digits));
}

TEST_F(KeyboardViewTest, KeypadShowsTheDigitKey) {
  auto view = Show(KeyboardLayout::kNumeric, "KB_NUM\\n.bmp");
  const QImage key = LoadBitmapFile(SkinFolder() + "kb_num\\5.bmp");
  view->HighlightKey(DigitIndexOf('5'));
  const Point at = view->Model().PositionOf(KeyboardLayout::kNumeric, 5);
  EXPECT_EQ(Part(view->grab().toImage(), QRect(at.x, at.y, key.width(), key.height())),
            Part(key, key.rect()));
}

TEST(KeyboardViewMissingSkinTest, MissingPicturesDrawNothingAndDoNotBlink) {
  KeyboardView view(KeyboardLayout::kStandard);
  view.resize(200, 100);
  view.LoadKeyboard("/nonexistent/skin/");
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.HighlightKey(KeyIndexOf('a'));
  QCoreApplication::processEvents();
  view.ResetPaintCounters();
  view.Model().OnTimer(kKeyBlinkTimer);
  view.Model().OnTimer(kKeyBlinkTimer);
  QCoreApplication::processEvents();
  EXPECT_EQ(view.PaintedPixels(), 0) << "no picture, no rectangle to blink";
  EXPECT_FALSE(view.grab().isNull());
}

}  // namespace
}  // namespace quillmoor
