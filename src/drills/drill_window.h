#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QImage>
#include <QWidget>

#include "drills/drill_run.h"
#include "foundation/geometry.h"

class QKeyEvent;

namespace quillmoor {

class SkinCatalogue;

// What the voucher, bill and word drill windows share: the DrillView of their
// drill (repaint, the one-second clock, focus), the composed background they
// erase with, and the function keys they hand to the drill's filter.
class DrillWindow : public QWidget, public DrillView {
 public:
  DrillWindow(DrillRun& drill, QWidget* parent);

  // DrillView.
  void Repaint() override { update(); }
  void StartClock() override;
  void StopClock() override { clock_.stop(); }
  void TakeFocus() override;

  const QImage& Background() const { return background_; }
  DrillRun& Run() { return drill_; }

  // With the host filtering: the host's key hook runs FilterHostKey, and a
  // key reaching this window is only dispatched (by default both run here).
  void SetKeysFilteredByHost(bool on) { filtered_by_host_ = on; }
  // A key the host hooks: the function keys (Alt ones too, but Alt+Esc) go
  // to the drill's filter. True when consumed.
  bool FilterHostKey(int qt_key, bool system_key);

  // Moves `window` to top `top` of its parent, horizontally centred in a
  // width of `centre_width` starting at the parent's x = `centre_left`.
  static void Place(QWidget* window, int top, int centre_left, int centre_width);

 protected:
  // The background: the skin's "Quillmoor-背景-2.bmp" tiled over the window,
  // then `compose` draws on it (pictures, the input box).
  void ComposeBackground(const SkinCatalogue& skin);
  virtual void ComposeOn(QPainter& painter, const SkinCatalogue& skin) {}
  // A 1-pixel black frame on `box`, filled one pixel inside with `fill`.
  static void DrawInputBox(QPainter& painter, const Rect& box, const QColor& fill);

  // 宋体 `pixels` high, black.
  static void SetSongFont(QPainter& painter, int pixels);
  // `text` with its top-left corner at (x, y) in the painter's font.
  static void TextAt(QPainter& painter, int x, int y, const QString& text);

  // A key reaching the window: unless the host filters, a function key goes
  // to the drill's filter; true when the drill consumed it.
  bool FilterFunctionKey(QKeyEvent* event);

  void timerEvent(QTimerEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // Over the background.
  virtual void PaintDrill(QPainter& painter) = 0;

 private:
  DrillRun& drill_;
  QBasicTimer clock_;
  QImage background_;
  bool filtered_by_host_ = false;
};

}  // namespace quillmoor
