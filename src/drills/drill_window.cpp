/*
 * Carries what the drill windows have in common. The drill starts and stops the timer through its
 * DrillView calls, and each tick goes back to it as OnClock. Painting copies the composed
 * background first and lets the subclass draw the changing parts over it.
 */
#include "drills/drill_window.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

#include "drills/qt_host_key.h"
#include "platform/gbk.h"
#include "platform/screen_scale.h"
#include "skin/bitmap.h"
#include "skin/skin_catalogue.h"

namespace quillmoor {
namespace {

constexpr int kClockMs = 1000;

}  // namespace

DrillWindow::DrillWindow(DrillRun& drill, QWidget* parent) : QWidget(parent), drill_(drill) {
  // Qt no longer erases before a paint, so paintEvent must cover the whole exposed area itself,
  // with white while there is no background.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void DrillWindow::StartClock() { clock_.start(kClockMs, this); }

void DrillWindow::TakeFocus() { setFocus(Qt::OtherFocusReason); }

void DrillWindow::Place(QWidget* window, int top, int centre_left, int centre_width) {
  window->move(centre_left + (centre_width - window->width()) / 2, top);
}

void DrillWindow::ComposeBackground(const SkinCatalogue& skin) {
  // Takes the size of this moment: size the window first, and compose again after a resize.
  background_ = NewCanvas(width(), height());
  QPainter p(&background_);
  FillPattern(p, MakeRect(0, 0, width(), height()), LoadBitmapFile(skin.SkinPath(Gbk("Quillmoor-背景-2.bmp"))));
  ComposeOn(p, skin);
}

void DrillWindow::DrawInputBox(QPainter& painter, const Rect& box, const QColor& fill) {
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  // A one-pixel pen covers one pixel more than the width and height given, hence the - 1.
  painter.drawRect(box.left, box.top, box.Width() - 1, box.Height() - 1);
  painter.fillRect(box.left + 1, box.top + 1, box.Width() - 2, box.Height() - 2, fill);
}

void DrillWindow::SetSongFont(QPainter& painter, int pixels) {
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(pixels);
  painter.setFont(font);
  painter.setPen(Qt::black);
}

void DrillWindow::TextAt(QPainter& painter, int x, int y, const QString& text) {
  // drawText takes the baseline, which lies the font's ascent below the top.
  painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

bool DrillWindow::FilterHostKey(int qt_key, bool system_key) {
  return drill_.FilterKey(HostKeyOfQt(qt_key), system_key);
}

bool DrillWindow::FilterFunctionKey(QKeyEvent* event) {
  // The host has already run the filter for this key; a second run would toggle an F4 pause
  // straight back.
  if (filtered_by_host_) return false;
  return FilterHostKey(event->key(), (event->modifiers() & Qt::AltModifier) != 0);
}

void DrillWindow::timerEvent(QTimerEvent* event) {
  if (event->timerId() == clock_.timerId()) drill_.OnClock();
}

void DrillWindow::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  SmoothOnScaledScreen(p);
  if (background_.isNull()) {
    p.fillRect(event->rect(), Qt::white);
  } else {
    p.drawImage(event->rect(), background_, event->rect());
  }
  PaintDrill(p);
}

}  // namespace quillmoor
