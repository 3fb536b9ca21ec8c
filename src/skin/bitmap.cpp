#include "skin/bitmap.h"

#include <QBrush>
#include <QPainter>

#include <string>

#include "platform/files.h"
#include "platform/screen_scale.h"
#include "skin/bitmap_header.h"

namespace quillmoor {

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
  SmoothOnScaledScreen(target);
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
