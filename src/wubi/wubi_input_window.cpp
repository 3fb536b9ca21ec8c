/*
 * Draws the strip of the Wubi input method and passes mouse events to its buttons. A click goes
 * through the button layer to the input method's Click; the input method then reports a change,
 * and Changed copies its modes into the buttons' visibility and asks for a repaint. Keys given
 * straight to the input method come back the same way. The widget needs its size before Prepare,
 * which builds the background each paint starts from.
 */
#include "wubi/wubi_input_window.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "platform/fonts.h"
#include "platform/gbk.h"
#include "platform/qt_text.h"
#include "platform/screen_scale.h"
#include "skin/bitmap.h"
#include "skin/skin_catalogue.h"

namespace quillmoor {

WubiInputWindow::WubiInputWindow(WubiInput::TableSource tables, QWidget* parent)
    : QWidget(parent), ime_(std::move(tables)), buttons_(this, [this](int id) { ime_.Click(id); }) {
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  // Qt does not clear the widget before a paint, so the background image has to cover all of it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  font_ = PointFont("宋体", 16, *this);
  font_.setStyleStrategy(QFont::PreferQuality);
  ime_.SetOnChanged([this] { Changed(); });
}

QRect WubiInputWindow::Placement(const SkinCatalogue& skin, const QSize& parent_client) {
  const Point pos = skin.NamedPosition("INPUT_POS");
  const Point size = skin.NamedPosition("INPUT_SIZE");
  // INPUT_POS.y counts up from the bottom: 100 in a parent 400 high puts the top edge at 300.
  return QRect(pos.x, parent_client.height() - pos.y, size.x, size.y);
}

void WubiInputWindow::Prepare(const SkinCatalogue& skin, int group) {
  // The canvas takes the widget's present size, so a later resize needs another Prepare.
  background_ = NewCanvas(width(), height());
  QPainter painter(&background_);
  FillPattern(painter, MakeRect(0, 0, width(), height()),
              LoadBitmapFile(skin.SkinPath(Gbk("Quillmoor-背景-2.bmp"))));
  const QImage corner = LoadBitmapFile(skin.SkinPath("\\Input\\skin1.bmp"));
  DrawTransparent(painter, corner, width() - corner.width(), 0);
  painter.end();

  for (int id = kImeFirstButton; id <= kImeLastButton; ++id) buttons_.Load(skin, group, id, 0, 0);
  const Point code_at = skin.NamedPosition("INPUT_POS_1");
  const Point line_at = skin.NamedPosition("INPUT_POS_2");
  code_at_ = QPoint(code_at.x, code_at.y);
  line_at_ = QPoint(line_at.x, line_at.y);
  Changed();
}

void WubiInputWindow::Changed() {
  for (int id = kImeFirstButton; id <= kImeLastButton; ++id) buttons_.SetVisible(id, ime_.ButtonVisible(id));
  update();
}

int WubiInputWindow::LineRight() const {
  int right = width();
  for (int i = 0; i < buttons_.Count(); ++i) {
    const ButtonFace& face = buttons_.Button(i).face;
    // Buttons left of the line's start do not limit it: with the line starting at 100 and shown
    // buttons at 40, 300 and 350, the result is 300.
    if (face.visible != 0 && face.id >= 0 && face.hit.left > line_at_.x()) {
      right = std::min(right, face.hit.left);
    }
  }
  return right;
}

void WubiInputWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  SmoothOnScaledScreen(painter);
  painter.drawImage(0, 0, background_);
  buttons_.Paint(painter);
  painter.setFont(font_);
  painter.setPen(Qt::white);
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
  // QRect includes both corner points, so the minus one keeps the code out of the candidate line's
  // first column.
  painter.drawText(QRect(code_at_, QPoint(line_at_.x() - 1, height())), flags,
                   FromGbk(ime_.Code()));
  // A long candidate list ends before the buttons rather than under them.
  painter.drawText(QRect(line_at_, QPoint(LineRight() - 5, height())), flags,
                   FromGbk(ime_.CandidateLine()));
}

void WubiInputWindow::mouseMoveEvent(QMouseEvent* event) { buttons_.MouseEvent(event); }
void WubiInputWindow::mousePressEvent(QMouseEvent* event) { buttons_.MouseEvent(event); }
void WubiInputWindow::mouseReleaseEvent(QMouseEvent* event) { buttons_.MouseEvent(event); }

// The strip takes no typing: the focus goes back to the input area.
void WubiInputWindow::focusInEvent(QFocusEvent*) {
  // The NoFocus policy stops focus by click or Tab, but a direct setFocus call still arrives here.
  if (parentWidget() != nullptr) parentWidget()->setFocus(Qt::OtherFocusReason);
}

}  // namespace quillmoor
