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

// The scale the program draws at on a screen of device_width x device_height
// pixels whose desktop scales by `desktop_scale`: the desktop's, lowered just
// enough that the screen still holds 1024 x 768 of the program's pixels (a
// 1440p screen at 200 % gives 1.875). A screen below 1024 x 768 keeps the
// desktop's scale; so does a scale of 1 or less.
double FittedScale(int device_width, int device_height, double desktop_scale);

}  // namespace quillmoor
