#pragma once

#include <QPaintDevice>
#include <QPainter>

namespace quillmoor {

// On a screen the desktop scales, the pages' pictures (made at the program's
// own pixels) are scaled up smoothly rather than by repeating pixels; text and
// lines drawn on the screen are at the screen's resolution anyway. Nothing
// changes at a scale of 1.
inline void SmoothOnScaledScreen(QPainter& painter) {
  const QPaintDevice* device = painter.device();
  if (device != nullptr && device->devicePixelRatioF() != 1.0) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  }
}

}  // namespace quillmoor
