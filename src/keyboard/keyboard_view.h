#pragma once

#include <QBasicTimer>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "keyboard/keyboard_model.h"

namespace quillmoor {

// The on-screen keyboard window: the standard keyboard, the Wubi keyboard or
// the numeric keypad (fixed at construction), with the key or the Wubi code
// that must be typed next blinking every 500 ms. A child of the practice
// host; owns its model, its pictures and its two timers.
//
// Every paint composes an off-screen picture of the client size and copies
// it to the window; a blink invalidates only the key pictures that change,
// so the keyboard never flickers and repaints a few key rectangles a second.
class KeyboardView : public QWidget, private KeyboardSurface {
 public:
  KeyboardView(KeyboardLayout layout, QWidget* parent = nullptr);
  ~KeyboardView() override;

  // The keyboard picture of the layout, every key picture of the three sets
  // and the three position tables, from the skin folder (GBK, trailing
  // separator; names found without regard to case). Missing pictures draw
  // nothing; keys missing from a table lie outside the window.
  void LoadKeyboard(std::string_view skin_folder);
  // Font height (px) of the Wubi order digits and their step for a repeated
  // letter (KEYBOARD_WB_INDEX_POS).
  void SetDigitStyle(int font_height, int step);

  void HighlightKey(int index) { model_.HighlightKey(index); }
  void HighlightCode(std::optional<std::string_view> code) { model_.HighlightCode(code); }

  KeyboardModel& Model() { return model_; }
  const KeyboardModel& Model() const { return model_; }

  // Pixels repainted since the last reset (the sum of the painted regions),
  // for measuring what blinking costs.
  long long PaintedPixels() const { return painted_pixels_; }
  int PaintCount() const { return paint_count_; }
  void ResetPaintCounters() {
    painted_pixels_ = 0;
    paint_count_ = 0;
  }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void RepaintAll() override;
  void InvalidateRect(const Rect& r) override;
  void StartTimer(int id, int period_ms) override;
  void StopTimer(int id) override;
  QBasicTimer* TimerOf(int id);
  void Compose(const QRect& area);

  KeyboardModel model_;
  QImage keyboard_picture_;
  std::array<QImage, kKeySlotCount> pictures_;
  QImage frame_;
  QFont digit_font_;
  QBasicTimer key_timer_;
  QBasicTimer code_timer_;
  long long painted_pixels_ = 0;
  int paint_count_ = 0;
};

}  // namespace quillmoor
