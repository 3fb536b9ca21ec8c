/*
 * Shows the voucher drill and turns key presses into drill calls. The constructor takes the
 * geometry from the skin, hands over the settings and lets the drill read its files. After that
 * each handled key changes the drill and requests a repaint, and painting reads all its text back
 * from the drill.
 */
#include "drills/voucher_window.h"

#include <QKeyEvent>
#include <QPainter>

#include "platform/qt_text.h"
#include "skin/skin_catalogue.h"

namespace quillmoor {
namespace {

constexpr int kFontPixels = 20;
constexpr int kTypedInset = 4;
const QColor kInputFill(87, 149, 232);

}  // namespace

// The base class is constructed before drill_, so its constructor may keep the reference but must
// not use the drill yet. In the body, input_box_ is set before the background is composed, and
// SetSettings precedes Init, which needs the block.
VoucherDrillWindow::VoucherDrillWindow(DrillPage& page, Prompter& prompter, Clock& clock, Random& random,
                                       const std::string& folder, const SkinCatalogue& skin,
                                       const VoucherSettings& block, QWidget* parent)
    : DrillWindow(drill_, parent), drill_(page, prompter, clock, random, folder) {
  const Point size = skin.NamedPosition("CP_SIZE");
  const Point box = skin.NamedPosition("CP_INPUT_POS");
  const Point box_size = skin.NamedPosition("CP_INPUT_SIZE");
  resize(size.x, size.y);
  input_box_ = MakeRect(box.x, box.y, box_size.x, box_size.y);
  setFocusPolicy(Qt::StrongFocus);
  // With the input method off, digits arrive as plain key events instead of going into a
  // composition.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  drill_.SetSettings(block);
  drill_.SetView(this);
  ComposeBackground(skin);
  drill_.Init();
}

void VoucherDrillWindow::ComposeOn(QPainter& painter, const SkinCatalogue&) {
  DrawInputBox(painter, input_box_, kInputFill);
}

void VoucherDrillWindow::PaintDrill(QPainter& painter) {
  SetSongFont(painter, kFontPixels);
  TextAt(painter, 0, 0, FromGbk(drill_.StatusText()));
  TextAt(painter, input_box_.left + kTypedInset, input_box_.top + kTypedInset, FromGbk(drill_.ShownTyped()));
  // The hint is empty while a run is on and the typed text is empty otherwise, so the two never
  // overlap in the box.
  const std::string hint = drill_.StartHint();
  if (!hint.empty()) {
    // Saving and restoring keeps the white pen from affecting later drawing.
    painter.save();
    painter.setPen(Qt::white);
    painter.drawText(QRect(input_box_.left, input_box_.top, input_box_.Width(), input_box_.Height()),
                     Qt::AlignCenter, FromGbk(hint));
    painter.restore();
  }
}

void VoucherDrillWindow::keyPressEvent(QKeyEvent* event) {
  // Function keys are offered first; one that is taken there skips the repaint below.
  if (FilterFunctionKey(event)) return;
  const int key = event->key();
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    // Qt's digit key codes are consecutive, so Key_7 gives '0' + 7 = '7'.
    drill_.TypeChar(static_cast<char>('0' + (key - Qt::Key_0)));
  } else if (key == Qt::Key_Period || key == Qt::Key_Delete) {
    // The keypad's point arrives as Delete while Num Lock is off.
    drill_.TypeChar('.');
  } else if (key == Qt::Key_Backspace) {
    drill_.Backspace();
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    drill_.Enter();
  }
  update();
}

}  // namespace quillmoor
