/*
 * Turns BMP bytes into premultiplied ARGB images whose key-coloured pixels are zero, and paints
 * such images through a QPainter. Bytes first pass a plausibility check, then take one of two
 * routes: a direct pass for plain 24-bit pictures, or Qt's BMP decoder followed by a keying loop.
 * Both routes end in the same format, so drawing need not know which was taken. A failed load
 * yields a null image, which DrawBitmap and FillPattern skip.
 */
#include "skin/bitmap.h"

#include <QBrush>
#include <QPainter>

#include <string>

#include "platform/files.h"
#include "platform/screen_scale.h"
#include "skin/bitmap_header.h"

namespace quillmoor {

namespace {

// The skin's 24-bit pictures are read straight into the drawing format with
// the key applied in the same pass: one pass over the pixels instead of a
// decode, a conversion and a keying pass (the home page's pictures are most
// of the program's start-up work).
QImage TrueColourImage(std::string_view bytes, const TrueColourPixels& layout, QRgb key) {
  QImage image(layout.width, layout.height, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return image;
  // Forcing full alpha lets a key match whether or not its caller set the alpha byte: 0x00FF0000
  // and 0xFFFF0000 both compare as 0xFFFF0000.
  const QRgb opaque_key = key | 0xFF000000u;
  const auto* source = reinterpret_cast<const uchar*>(bytes.data());
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (int y = 0; y < layout.height; ++y) {
    // No bounds are checked in this loop; the layout must come from TrueColourPixelsOf, which has
    // already counted the lines against the bytes.
    const uchar* in = source + layout.offset + y * layout.step;
    auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
    for (int x = 0; x < layout.width; ++x, in += 3) {
      // Bytes 00 00 FF make 0xFFFF0000, the default key, and are stored as 0. Alpha is only ever
      // 255 or 0 here, so the premultiplied value equals the plain one and needs no
      // multiplication.
      const QRgb pixel = 0xFF000000u | (QRgb{in[2]} << 16) | (QRgb{in[1]} << 8) | QRgb{in[0]};
      line[x] = pixel == opaque_key ? 0 : pixel;
    }
  }
  return image;
}

}  // namespace

QImage BitmapFromBytes(std::string_view bytes, QRgb key) {
  QImage image;
  if (!PlausibleBitmap(bytes)) return QImage();
  TrueColourPixels layout;
  if (TrueColourPixelsOf(bytes, &layout)) return TrueColourImage(bytes, layout, key);
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()),
                          "BMP")) {
    return QImage();
  }
  // The decoder may return an indexed or other layout; the loop below reads four bytes a pixel,
  // which holds only after this conversion.
  image.convertTo(QImage::Format_ARGB32_Premultiplied);
  // A bitmap's pixels are opaque: a key pixel is the key colour at full alpha.
  const QRgb opaque_key = key | 0xFF000000u;
  const int width = image.width();
  const int height = image.height();
  const qsizetype stride = image.bytesPerLine();
  uchar* bits = image.bits();  // one detach, not one per line
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
    for (int x = 0; x < width; ++x) {
      if (line[x] == opaque_key) line[x] = 0;
    }
  }
  return image;
}

QImage LoadBitmapFile(std::string_view gbk_path, QRgb key) {
  std::string bytes;
  if (!ReadWholeFile(gbk_path, &bytes)) return QImage();
  return BitmapFromBytes(bytes, key);
}

void DrawBitmap(QPainter& target, const QImage& bitmap, int x, int y, int width, int height, int sx,
                int sy, int sw, int sh, DrawMode mode) {
  if (bitmap.isNull()) return;
  // These defaults serve the transparent and stretch modes; a copy takes width and height as its
  // source size and ignores sw and sh.
  if (sw == 0) sw = bitmap.width();
  if (sh == 0) sh = bitmap.height();
  const QPainter::CompositionMode before = target.compositionMode();
  SmoothOnScaledScreen(target);
  switch (mode) {
    case DrawMode::kCopy:
      // Source mode writes alpha as well as colour, so zero pixels replace what was there;
      // SourceOver would leave the old target showing under them.
      target.setCompositionMode(QPainter::CompositionMode_Source);
      target.drawImage(QPoint(x, y), bitmap, QRect(sx, sy, width, height));
      break;
    case DrawMode::kTransparent:
      target.setCompositionMode(QPainter::CompositionMode_SourceOver);
      if (sw == width && sh == height) {
        target.drawImage(QPoint(x, y), bitmap, QRect(sx, sy, sw, sh));
      } else {
        target.drawImage(QRect(x, y, width, height), bitmap, QRect(sx, sy, sw, sh));
      }
      break;
    case DrawMode::kStretch:
      target.setCompositionMode(QPainter::CompositionMode_Source);
      target.drawImage(QRect(x, y, width, height), bitmap, QRect(sx, sy, sw, sh));
      break;
  }
  target.setCompositionMode(before);
}

void DrawTransparent(QPainter& target, const QImage& bitmap, int x, int y) {
  DrawBitmap(target, bitmap, x, y, bitmap.width(), bitmap.height(), 0, 0, 0, 0, DrawMode::kTransparent);
}

void DrawStretched(QPainter& target, const QImage& bitmap, const Rect& r) {
  DrawBitmap(target, bitmap, r.left, r.top, r.Width(), r.Height(), 0, 0, 0, 0, DrawMode::kStretch);
}

void FillPattern(QPainter& target, const Rect& r, const QImage& pattern) {
  if (pattern.isNull() || IsEmptyRect(r)) return;
  const QPoint origin = target.brushOrigin();
  // The tiling depends on the target and not on r: a pattern two pixels wide filling from x = 3
  // begins with its second column.
  target.setBrushOrigin(0, 0);
  target.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), QBrush(pattern));
  target.setBrushOrigin(origin);
}

QImage OpaquePicture(const QImage& composed) { return composed.convertToFormat(QImage::Format_RGB888); }

QImage NewCanvas(int width, int height) {
  // A side of zero or less gives a null image, on which fill does nothing. For a real canvas the
  // fill is needed, since QImage leaves new pixels uninitialised.
  QImage canvas(width > 0 ? width : 0, height > 0 ? height : 0, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  return canvas;
}

}  // namespace quillmoor
