/*
 * Paints the on-screen keyboard and gives its model a clock and a screen. The model decides what
 * is visible and calls back through the surface interface, which becomes Qt updates and two basic
 * timers; each blink timer event goes back to the model, which then invalidates the rectangles
 * that changed. Painting composes those areas in an off-screen frame and copies them to the
 * window. LoadKeyboard must supply the picture sizes, since the model has no images to measure.
 */
#include "keyboard/keyboard_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

#include "platform/screen_scale.h"
#include "skin/bitmap.h"

namespace quillmoor {

KeyboardView::KeyboardView(KeyboardLayout layout, QWidget* parent)
    : QWidget(parent), model_(layout), digit_font_(QStringLiteral("宋体")) {
  // Every paint covers the whole invalidated area: nothing to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  digit_font_.setWeight(QFont::Normal);
  model_.SetSurface(this);
}

// Detaches first, because the model is a member and outlives this body; it must not call back into
// a half-destroyed view.
KeyboardView::~KeyboardView() { model_.SetSurface(nullptr); }

void KeyboardView::LoadKeyboard(std::string_view skin_folder) {
  const std::string folder(skin_folder);
  // The keyboard pictures hold no key colour: they are copied, never keyed.
  keyboard_picture_ = LoadBitmapFile(folder + KeyboardModel::KeyboardPictureFile(model_.Layout()));
  for (int slot = 0; slot < kKeySlotCount; ++slot) {
    const std::string file = KeyboardModel::KeyPictureFile(slot);
    QImage& picture = pictures_[static_cast<size_t>(slot)];
    // A slot without a file is set to an empty image, so loading another skin leaves no old
    // picture behind and the model is told 0 x 0.
    picture = file.empty() ? QImage() : LoadBitmapFile(folder + file);
    model_.SetPictureSize(slot, Size{picture.width(), picture.height()});
  }
  model_.LoadTables(folder);
  update();
}

void KeyboardView::SetDigitStyle(int font_height, int step) {
  model_.SetDigitStyle(font_height, step);
  // QFont rejects a pixel size of zero or less, so the previous size stays.
  if (font_height > 0) digit_font_.setPixelSize(font_height);
  update();
}

void KeyboardView::RepaintAll() { update(); }

// Passes width and height because QRect's own right edge is inclusive: 100 to 130 is 30 pixels
// wide.
void KeyboardView::InvalidateRect(const Rect& r) { update(QRect(r.left, r.top, r.Width(), r.Height())); }

// An unknown id gives null, which starting and stopping both ignore.
QBasicTimer* KeyboardView::TimerOf(int id) {
  if (id == kKeyBlinkTimer) return &key_timer_;
  if (id == kCodeBlinkTimer) return &code_timer_;
  return nullptr;
}

void KeyboardView::StartTimer(int id, int period_ms) {
  if (QBasicTimer* timer = TimerOf(id)) timer->start(period_ms, this);
}

void KeyboardView::StopTimer(int id) {
  if (QBasicTimer* timer = TimerOf(id)) timer->stop();
}

void KeyboardView::timerEvent(QTimerEvent* event) {
  if (event->timerId() == key_timer_.timerId()) {
    model_.OnTimer(kKeyBlinkTimer);
  } else if (event->timerId() == code_timer_.timerId()) {
    model_.OnTimer(kCodeBlinkTimer);
  } else {
    QWidget::timerEvent(event);
  }
}

void KeyboardView::Compose(const QRect& area) {
  if (frame_.size() != size()) {
    // A new QImage holds undefined pixels, and later paints fill just their own area, so the whole
    // frame is cleared once per size.
    frame_ = QImage(size(), QImage::Format_RGB32);
    frame_.fill(Qt::black);
  }
  QPainter p(&frame_);
  // The board and keys are drawn at full size each time; the clip keeps pixels outside the area as
  // they were.
  p.setClipRect(area);
  // Black shows wherever the board picture is missing or too small, as the opaque-paint attribute
  // requires every pixel to be covered.
  p.fillRect(area, Qt::black);
  DrawBitmap(p, keyboard_picture_, 0, 0, width(), height(), 0, 0, 0, 0, DrawMode::kCopy);
  for (const KeyPicture& key : model_.VisiblePictures()) {
    const QImage& picture = pictures_[static_cast<size_t>(key.slot)];
    DrawBitmap(p, picture, key.at.x, key.at.y, picture.width(), picture.height(), 0, 0, 0, 0,
               DrawMode::kCopy);
  }
  // Digits go on last, above the keys, and are drawn in the hidden phase too.
  const std::vector<CodeDigit> digits = model_.CodeDigits();
  if (digits.empty()) return;
  p.setFont(digit_font_);
  p.setPen(QColor(255, 0, 0));
  for (const CodeDigit& d : digits) {
    p.drawText(QRect(d.at.x, d.at.y, width(), height()), Qt::AlignLeft | Qt::AlignTop,
               QString(QChar(d.digit)));
  }
}

void KeyboardView::paintEvent(QPaintEvent* event) {
  // The keys of a Wubi code lie apart: each invalidated rectangle is composed
  // on its own rather than the box around all of them.
  QPainter p(this);
  SmoothOnScaledScreen(p);
  for (const QRect& r : event->region()) {
    Compose(r);
    p.drawImage(r.topLeft(), frame_, r);
    painted_pixels_ += static_cast<long long>(r.width()) * r.height();
  }
  ++paint_count_;
}

}  // namespace quillmoor
