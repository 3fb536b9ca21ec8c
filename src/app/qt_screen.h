#pragma once

#include "app/screen_control.h"

namespace quillmoor {

// The primary screen through Qt, measured in device pixels. Switching the display mode is not offered on
// this platform, so the switch always reports failure.
class QtScreenControl : public ScreenControl {
 public:
  int Width() const override;
  int Height() const override;
  bool SwitchTo1024x768() override { return false; }
  // How many device pixels one of the program's pixels takes.
  double Scale() const;
};

}  // namespace quillmoor
