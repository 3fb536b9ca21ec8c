#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include "skin/skin_button.h"
#include "wubi/wubi_input.h"

namespace quillmoor {

class SkinCatalogue;

// The input-method strip below the text rows of a "五笔" exercise: owns the
// exercise's input method (WubiInput), so its modes last as long as the
// window, and draws what it holds — the skin pattern with Input\skin1.bmp at the top
// right, the shown switch buttons, the code at INPUT_POS_1 and the candidate
// line at INPUT_POS_2 in white — and turns button clicks into the input
// method's Click. It never keeps the focus: the typed rows do.
//
// The code tables (given by `tables` at the first lookup) are not owned and
// must outlive the window.
class WubiInputWindow : public QWidget {
 public:
  WubiInputWindow(WubiInput::TableSource tables, QWidget* parent);

  // Where the strip stands in its parent (the input area) of the given
  // client size: INPUT_POS.x from the left, INPUT_POS.y above the bottom,
  // INPUT_SIZE big.
  static QRect Placement(const SkinCatalogue& skin, const QSize& parent_client);

  // Composes the background for the current size and loads the seven
  // buttons of `group` (the current function; the default group otherwise)
  // and the text positions from the skin.
  void Prepare(const SkinCatalogue& skin, int group);

  const QImage& Background() const { return background_; }
  const SkinButtonLayer& Buttons() const { return buttons_; }
  WubiInput& Ime() { return ime_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void Changed();
  // The right edge of the candidate line: the first shown button's left.
  int LineRight() const;

  WubiInput ime_;
  SkinButtonLayer buttons_;
  QImage background_;
  QPoint code_at_;
  QPoint line_at_;
  QFont font_;
};

}  // namespace quillmoor
