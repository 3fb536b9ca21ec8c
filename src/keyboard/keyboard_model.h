#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/geometry.h"

namespace quillmoor {

// The three on-screen keyboards.
enum class KeyboardLayout { kStandard = 0, kWubi = 1, kNumeric = 2 };

// Number of key picture slots and where each set starts.
inline constexpr int kKeySlotCount = 200;
inline constexpr int kWubiSlotBase = 100;    // letter k uses file kb_wb\(k+1).bmp
inline constexpr int kKeypadSlotBase = 150;  // keypad digits 0-9

// The two blink timers and their period.
inline constexpr int kKeyBlinkTimer = 1;   // one highlighted key (standard, keypad)
inline constexpr int kCodeBlinkTimer = 2;  // the keys of a Wubi code
inline constexpr int kBlinkPeriodMs = 500;

// Where a key without a table line is drawn: outside the window.
inline constexpr Point kNoKeyPosition{-100, -100};

// The window a KeyboardModel paints into: repaints and timers. The keyboard
// window implements it; tests pass a fake. Invalidation never erases: the
// whole window is always painted over.
class KeyboardSurface {
 public:
  virtual ~KeyboardSurface() = default;
  virtual void RepaintAll() = 0;
  virtual void InvalidateRect(const Rect& r) = 0;
  // Starts (or restarts) timer `id` with the period in ms; stops it.
  virtual void StartTimer(int id, int period_ms) = 0;
  virtual void StopTimer(int id) = 0;
};

// One key picture to copy: slot and top-left corner in the window.
struct KeyPicture {
  int slot = 0;
  Point at;
  bool operator==(const KeyPicture&) const = default;
};

// One order digit of a Wubi code ('1'-'4') and where it is written.
struct CodeDigit {
  char digit = '1';
  Point at;
  bool operator==(const CodeDigit&) const = default;
};

// The state of one on-screen keyboard: which key (or which keys of a Wubi
// code) blink, the blink phase, the three key position tables and the sizes
// of the key pictures. It decides what a paint shows and which rectangles a
// blink changes; the window loads the pictures, tells the sizes, runs the
// timers and copies pictures where this says. The surface is not owned and
// must outlive the model (or be cleared with SetSurface(nullptr)).
class KeyboardModel {
 public:
  explicit KeyboardModel(KeyboardLayout layout) : layout_(layout) {}

  KeyboardLayout Layout() const { return layout_; }
  void SetSurface(KeyboardSurface* surface) { surface_ = surface; }

  // The file of a layout's keyboard picture, of a key picture slot (empty for
  // a slot without one) and of a layout's position table, inside the skin folder.
  static std::string KeyboardPictureFile(KeyboardLayout layout);
  static std::string KeyPictureFile(int slot);
  static std::string KeyTableFile(KeyboardLayout layout);

  // Reads all three position tables from the skin folder (GBK, trailing
  // separator); a missing file leaves its table empty.
  void LoadTables(std::string_view skin_folder);
  // A table from text (lines "index,x,y,").
  void SetTableText(KeyboardLayout layout, std::string_view text);
  // The top-left corner of key `index` in a table, kNoKeyPosition when absent.
  Point PositionOf(KeyboardLayout table, int index) const;

  // The size of the picture in `slot`; (0, 0) for none.
  void SetPictureSize(int slot, Size size);
  Size PictureSize(int slot) const;

  // The font height of the Wubi order digits and their step to the right for
  // each earlier use of the same letter in the code.
  void SetDigitStyle(int font_height, int step) {
    digit_height_ = font_height;
    digit_step_ = step;
  }
  int DigitHeight() const { return digit_height_; }

  // index < 0: nothing highlighted, timer 1 stopped. Otherwise that key blinks,
  // starting in the shown phase, and timer 1 is (re)started. The whole
  // keyboard is repainted either way.
  void HighlightKey(int index);
  // A code: the keys of its first 4 characters blink (timer 2 started, shown
  // phase) and carry their order digits. None, or a code of which no
  // character has a key: no code, timer 2 stopped. Repaints the whole
  // keyboard. A GBK character counts as one character and has no key.
  void HighlightCode(std::optional<std::string_view> code);
  // A timer message: flips the phase and invalidates the rectangles that
  // change. Ignored when the timer has nothing to blink.
  void OnTimer(int id);

  int HighlightedKey() const { return highlighted_; }
  int BlinkPhase() const { return phase_; }
  // Key indices of the code's characters (-1 for a character without a key).
  const std::vector<int>& CodeKeys() const { return code_keys_; }

  // What a paint copies over the keyboard picture, in order, and the order
  // digits written on top (every phase).
  std::vector<KeyPicture> VisiblePictures() const;
  std::vector<CodeDigit> CodeDigits() const;
  // The rectangles a blink of the current highlight invalidates: the key
  // pictures that appear or disappear.
  std::vector<Rect> BlinkRects() const;

 private:
  // The highlighted key's slot and its table, for the standard and keypad.
  int KeySlot(int index) const;
  KeyboardLayout KeyTable() const;
  std::optional<KeyPicture> CodePicture(int key) const;
  std::optional<KeyPicture> HighlightPicture() const;
  Rect PictureRect(const KeyPicture& p) const;

  KeyboardLayout layout_;
  KeyboardSurface* surface_ = nullptr;
  int highlighted_ = -1;
  int phase_ = 0;
  std::vector<int> code_keys_;
  std::array<std::vector<std::pair<int, Point>>, 3> tables_;  // sorted by index
  std::array<Size, kKeySlotCount> sizes_{};
  int digit_height_ = 0;
  int digit_step_ = 0;
};

}  // namespace quillmoor
