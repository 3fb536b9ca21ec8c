/*
 * Checks loading, keying and drawing on tiny pictures whose expected pixels can be worked out by
 * hand. Loading tests pass bytes directly or through files in a TestSkin folder, and compare the
 * direct 24-bit pass with Qt's decoder. Drawing tests paint on a plain target, end the painter and
 * then read single pixels, so an untouched pixel is told apart from a painted one by its colour.
 */
#include "skin/bitmap.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cstring>

#include "skin/test_skin.h"

namespace quillmoor {
namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);

// Left half red (the key), right half blue.
std::string HalfKeyed(int w, int h, bool small_header = false) {
  // Integer division sets the border: width 6 has red in columns 0 to 2 and blue in 3 to 5.
  return BmpBytes(w, h, [w](int x, int) { return x < w / 2 ? kRed : kBlue; }, small_header);
}

TEST(LoadBitmapFile, BothHeaderFormsWithTheKeyMadeTransparent) {
  for (bool small : {true, false}) {
    const QImage image = BitmapFromBytes(HalfKeyed(6, 3, small));
    ASSERT_FALSE(image.isNull()) << small;
    EXPECT_EQ(image.size(), QSize(6, 3));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(image.pixel(0, 0), 0u);
    EXPECT_EQ(image.pixel(5, 2), QColor(kBlue).rgba());
  }
  // Another key colour keeps red.
  const QImage blue_key = BitmapFromBytes(HalfKeyed(4, 1), qRgb(0, 0, 255));
  EXPECT_EQ(blue_key.pixel(0, 0), QColor(kRed).rgba());
  EXPECT_EQ(qAlpha(blue_key.pixel(3, 0)), 0);
}

TEST(LoadBitmapFile, MissingOrBrokenFilesGiveNoPicture) {
  TestSkin skin;
  // Has the right first two letters but only 13 bytes, fewer than the 26 the header check asks
  // for.
  skin.Picture("broken.bmp", "BM not really");
  // An 8x8 picture has lines of 24 bytes; cutting at 60 leaves 6 bytes after the 54 of headers,
  // not even one line.
  skin.Picture("cut.bmp", HalfKeyed(8, 8).substr(0, 60));
  EXPECT_TRUE(LoadBitmapFile(skin.AppFolder() + "nothing.bmp").isNull());
  EXPECT_TRUE(LoadBitmapFile(skin.AppFolder() + "Image\\1024 768\\broken.bmp").isNull());
  EXPECT_TRUE(LoadBitmapFile(skin.AppFolder() + "Image\\1024 768\\cut.bmp").isNull());
  skin.Picture("Ok.BMP", HalfKeyed(2, 2));
  // The file was stored as Ok.BMP and is asked for in lower case, folder included, so this passes
  // only if the path lookup ignores case.
  EXPECT_EQ(LoadBitmapFile(skin.AppFolder() + "image\\1024 768\\ok.bmp").size(), QSize(2, 2));
}

// The skin's 24-bit pictures are read by a pass of their own; every picture,
// whatever its row order, width padding or size, comes out as Qt's own decoder
// reads it, keyed.
TEST(LoadBitmapFile, TrueColourPicturesAsQtReadsThem) {
  // Red diagonals exercise the key, while the other pixels vary with x and y so that swapped rows
  // or channels show: (1, 0) is (40, 0, 7) and (0, 1) is (0, 60, 7).
  auto pattern = [](int x, int y) { return (x + y) % 3 == 0 ? kRed : QColor(x * 40 % 256, y * 60 % 256, 7); };
  auto top_down = [](std::string b, int w, int h) {  // negative height, first line first
    const int stride = (w * 3 + 3) / 4 * 4;
    const int32_t negative = -h;
    std::memcpy(&b[22], &negative, 4);
    std::string pixels = b.substr(54);
    for (int y = 0; y < h; ++y) {
      // Line y takes the bytes of line h - 1 - y: with h = 3 the first line comes from the last.
      // Whole strides move, padding included, so the picture stays the same while its storage
      // order turns round.
      pixels.replace(y * stride, stride, b.substr(54 + (h - 1 - y) * stride, stride));
    }
    return b.substr(0, 54) + pixels;
  };
  // The widths give lines of 3, 15, 18 and 21 bytes, padded by 1, 1, 2 and 3, so each possible
  // non-zero padding is met.
  for (auto [w, h] : {std::pair{1, 1}, {5, 3}, {6, 2}, {7, 4}}) {
    const std::string bottom_up = BmpBytes(w, h, pattern);
    for (const std::string& bytes : {bottom_up, top_down(bottom_up, w, h)}) {
      QImage expected = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                                         static_cast<int>(bytes.size()), "BMP")
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          // Qt's decoder knows nothing of the key, so the reference picture is keyed here by hand.
          if (expected.pixel(x, y) == QColor(kRed).rgba()) expected.setPixel(x, y, 0);
        }
      }
      const QImage image = BitmapFromBytes(bytes);
      EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
      EXPECT_EQ(image, expected) << w << "x" << h;
    }
  }
}

// Green occurs in neither half of the picture drawn onto it, so a green pixel afterwards means the
// target was left alone.
QImage Target() {
  QImage target(8, 4, QImage::Format_ARGB32_Premultiplied);
  target.fill(kGreen);
  return target;
}

TEST(DrawBitmap, TransparentCopyAndStretch) {
  // Columns 0 and 1 are transparent, 2 and 3 blue.
  const QImage picture = BitmapFromBytes(HalfKeyed(4, 2));
  {
    QImage target = Target();
    QPainter p(&target);
    // Drawn at x = 1, the keyed columns fall on 1 and 2 and the blue ones on 3 and 4. The zero
    // source sizes become 4x2, equal to the target area, so nothing is scaled.
    DrawBitmap(p, picture, 1, 1, 4, 2, 0, 0, 0, 0, DrawMode::kTransparent);
    p.end();
    EXPECT_EQ(target.pixelColor(1, 1), kGreen);  // key pixel: target unchanged
    EXPECT_EQ(target.pixelColor(2, 2), kGreen);
    EXPECT_EQ(target.pixelColor(3, 1), kBlue);
    EXPECT_EQ(target.pixelColor(4, 2), kBlue);
    EXPECT_EQ(target.pixelColor(5, 1), kGreen);  // outside
  }
  {
    QImage target = Target();
    QPainter p(&target);
    // The source starts at column 2 and is 2x1, from width and height; the zeros after it do not
    // widen the copy.
    DrawBitmap(p, picture, 0, 0, 2, 1, 2, 0, 0, 0, DrawMode::kCopy);  // the blue part only
    p.end();
    EXPECT_EQ(target.pixelColor(0, 0), kBlue);
    EXPECT_EQ(target.pixelColor(1, 0), kBlue);
    EXPECT_EQ(target.pixelColor(2, 0), kGreen);
    EXPECT_EQ(target.pixelColor(0, 1), kGreen);
  }
  {
    QImage target = Target();
    QPainter p(&target);
    // A 2x2 source fills 8x4, four times wider and twice as high. Had the keyed half been
    // included, the Source mode would have left transparent pixels at the left.
    DrawBitmap(p, picture, 0, 0, 8, 4, 2, 0, 2, 2, DrawMode::kStretch);  // blue half over everything
    p.end();
    EXPECT_EQ(target.pixelColor(0, 0), kBlue);
    EXPECT_EQ(target.pixelColor(7, 3), kBlue);
  }
  {
    QImage target = Target();
    QPainter p(&target);
    DrawBitmap(p, QImage(), 0, 0, 8, 4, 0, 0, 0, 0, DrawMode::kCopy);
    FillPattern(p, MakeRect(0, 0, 8, 4), QImage());
    p.end();
    EXPECT_EQ(target.pixelColor(0, 0), kGreen);
  }
}

TEST(FillPattern, TilesFromTheTargetOrigin) {
  const QImage pattern = BitmapFromBytes(BmpBytes(2, 1, [](int x, int) { return x == 0 ? kBlue : kGreen; }));
  QImage target(8, 2, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::white);
  QPainter p(&target);
  // The area covers x 3 to 6; its right edge 3 + 4 = 7 is excluded, so column 7 must stay white.
  FillPattern(p, MakeRect(3, 0, 4, 2), pattern);
  p.end();
  EXPECT_EQ(target.pixelColor(2, 0), QColor(Qt::white));
  EXPECT_EQ(target.pixelColor(3, 0), kGreen);  // odd column of the tiling, not the pattern's first pixel
  EXPECT_EQ(target.pixelColor(4, 1), kBlue);
  EXPECT_EQ(target.pixelColor(7, 0), QColor(Qt::white));
}

}  // namespace
}  // namespace quillmoor
