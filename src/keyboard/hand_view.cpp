/*
 * Paints the hands with a circle over the fingers that type the guided byte. LoadHand prepares the
 * background, the circle and the finger rectangles; guiding a byte then calls back into
 * RepaintAll, and the paint event draws a newly composed Frame(). Marks go only on a copy of the
 * background, so moving them needs no erasing.
 */
#include "keyboard/hand_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "platform/gbk.h"
#include "platform/screen_scale.h"
#include "skin/bitmap.h"

namespace quillmoor {

void MarkFinger(QImage& target, const QImage& circle, const Rect& finger) {
  // The loops below treat each line as 32-bit pixels, which holds for the target only in this
  // format, and a null circle has no lines to read.
  if (circle.isNull() || target.format() != QImage::Format_RGB32) return;
  // A circle smaller than the finger leaves the rest of the finger as it is.
  const int w = std::min(finger.Width(), circle.width());
  const int h = std::min(finger.Height(), circle.height());
  for (int j = 0; j < h; ++j) {
    const int y = finger.top + j;
    if (y < 0 || y >= target.height()) continue;
    const auto* c_line = reinterpret_cast<const QRgb*>(circle.constScanLine(j));
    auto* b_line = reinterpret_cast<QRgb*>(target.scanLine(y));
    for (int i = 0; i < w; ++i) {
      const int x = finger.left + i;
      const QRgb c = c_line[i];
      if (x < 0 || x >= target.width() || qAlpha(c) == 0) continue;  // outside, or the key colour
      const QRgb b = b_line[x];
      // Integer weights give the exact integer part of 0.4 b + 0.6 c.
      auto mix = [](int bv, int cv) { return (4 * bv + 6 * cv) / 10; };
      // With b = 11 and c = 200 a channel becomes (44 + 1200) / 10 = 124.
      b_line[x] = qRgb(mix(qRed(b), qRed(c)), mix(qGreen(b), qGreen(c)), mix(qBlue(b), qBlue(c)));
    }
  }
}

HandView::HandView(HandMode mode, QWidget* parent) : QWidget(parent), model_(mode) {
  // The frame covers the whole window, so Qt need not clear it before a paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  model_.SetSurface(this);
}

// Takes back the pointer to this view, so the model cannot call it while it is being destroyed.
HandView::~HandView() { model_.SetSurface(nullptr); }

void HandView::LoadHand(std::string_view skin_folder) {
  skin_folder_ = std::string(skin_folder);
  loaded_ = true;
  BuildBackground();
  circle_ = LoadBitmapFile(skin_folder_ + "circle.bmp");
  model_.LoadFingers(skin_folder_);
  update();
}

void HandView::BuildBackground() {
  background_ = QImage(size(), QImage::Format_RGB32);
  background_.fill(Qt::black);
  QPainter p(&background_);
  FillPattern(p, MakeRect(0, 0, width(), height()),
              LoadBitmapFile(skin_folder_ + Gbk("Quillmoor-背景-2.bmp")));
  DrawTransparent(p, LoadBitmapFile(skin_folder_ + HandModel::HandPictureFile(model_.Mode())), 0, 0);
}

void HandView::resizeEvent(QResizeEvent*) {
  // Before LoadHand there is no skin folder to build from. The circle and the rectangles do not
  // depend on the window's size, so only the background is rebuilt.
  if (loaded_ && background_.size() != size()) BuildBackground();
}

// update() only queues a paint, so several bytes guided in a row can end in one paint showing the
// last.
void HandView::RepaintAll() { update(); }

QImage HandView::Frame() const {
  QImage frame = background_.isNull() ? QImage(size(), QImage::Format_RGB32) : background_.copy();
  if (background_.isNull()) frame.fill(Qt::black);
  for (int f : model_.MarkedFingers()) MarkFinger(frame, circle_, model_.FingerRect(f));
  return frame;
}

void HandView::paintEvent(QPaintEvent* event) {
  const QImage frame = Frame();
  QPainter p(this);
  SmoothOnScaledScreen(p);
  // Source and destination start at the same point, so a partial repaint lines up with the rest.
  p.drawImage(event->rect().topLeft(), frame, event->rect());
}

}  // namespace quillmoor
