#include "skin/bitmap.h"

#include <QBrush>
#include <QPainter>

#include <cstdint>
#include <string>

#include "platform/files.h"

namespace quillmoor {

namespace {

uint32_t Field(std::string_view b, size_t at, int size) {
  uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

// The file header, the size of the info header (12 for the small form with
// 16-bit sizes, 40 or more for the large form) and, for uncompressed pixels,
// that every scan line is in the file. A cut file is refused rather than
// shown half drawn.
bool PlausibleBitmap(std::string_view b) {
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return false;
  const uint32_t offset = Field(b, 10, 4);
  const uint32_t header = Field(b, 14, 4);
  int64_t width = 0, height = 0;
  uint32_t bits = 0, compression = 0;
  if (header == 12) {
    width = Field(b, 18, 2);
    height = Field(b, 20, 2);
    bits = Field(b, 24, 2);
  } else if (header >= 40 && b.size() >= 34) {
    width = static_cast<int32_t>(Field(b, 18, 4));
    height = static_cast<int32_t>(Field(b, 22, 4));
    bits = Field(b, 28, 2);
    compression = Field(b, 30, 4);
  } else {
    return false;
  }
  if (offset >= b.size() || width <= 0) return false;
  if (compression != 0) return true;  // run-length and bit-field forms: left to the decoder
  const int64_t stride = (width * bits + 31) / 32 * 4;
  return static_cast<int64_t>(offset) + stride * (height < 0 ? -height : height) <= static_cast<int64_t>(b.size());
}

}  // namespace

QImage BitmapFromBytes(std::string_view bytes, QRgb key) {
  QImage image;
  if (!PlausibleBitmap(bytes)) return QImage();
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()),
                          "BMP")) {
    return QImage();
  }
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QRgb opaque_key = key | 0xFF000000u;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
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
  if (sw == 0) sw = bitmap.width();
  if (sh == 0) sh = bitmap.height();
  const QPainter::CompositionMode before = target.compositionMode();
  switch (mode) {
    case DrawMode::kCopy:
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
  target.setBrushOrigin(0, 0);
  target.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), QBrush(pattern));
  target.setBrushOrigin(origin);
}

QImage NewCanvas(int width, int height) {
  QImage canvas(width > 0 ? width : 0, height > 0 ? height : 0, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  return canvas;
}

}  // namespace quillmoor
