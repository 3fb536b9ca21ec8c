#pragma once

namespace quillmoor {

// The screen as start-up sees it: its size in pixels and the display switch.
// The window layer gives the real screen; tests pass a fake.
class ScreenControl {
 public:
  virtual ~ScreenControl() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Asks for 1024x768 at 16 bits per pixel, kept after the program ends.
  // Returns true when the display was switched.
  virtual bool SwitchTo1024x768() = 0;
};

inline constexpr int kScreenSmall = 1;  // narrower than 1024 or lower than 768
inline constexpr int kScreenFull = 2;

// kScreenSmall or kScreenFull for the screen's current size.
int ScreenClass(const ScreenControl& screen);

// Does nothing unless screen_class is kScreenFull; then asks for 1024x768.
void SwitchDisplay(ScreenControl& screen, int screen_class);

}  // namespace quillmoor
