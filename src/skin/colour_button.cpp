/*
 * Paints a push button in two layers, the style's bare button and then the caption in the stored
 * colour, and converts packed colour values to Qt colours and back.
 */
#include "skin/colour_button.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace quillmoor {

QColor ColourOf(int bgr) {
  // As unsigned, -1 has all bits set, so each channel comes out as 255: white.
  const unsigned v = static_cast<unsigned>(bgr);
  return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

int BgrOf(const QColor& colour) { return colour.red() | (colour.green() << 8) | (colour.blue() << 16); }

ColourButton::ColourButton(QWidget* parent) : QPushButton(QStringLiteral("█"), parent) {
  setAutoDefault(false);
  setMinimumSize(40, 26);
}

void ColourButton::SetColour(int colour) {
  colour_ = colour;
  update();
}

void ColourButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // The style would draw the caption in its own text colour, so it gets none.
  option.text.clear();
  p.drawControl(QStyle::CE_PushButton, option);
  p.setPen(ColourOf(colour_));
  p.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace quillmoor
