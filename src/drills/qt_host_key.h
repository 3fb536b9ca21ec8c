#pragma once

#include <Qt>

#include "drills/host_keys.h"

namespace quillmoor {

// A Qt key code as the host keys' rule sees it.
inline HostKey HostKeyOfQt(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Backspace: return HostKey::kBackspace;
    case Qt::Key_Escape: return HostKey::kEscape;
    case Qt::Key_F2: return HostKey::kF2;
    case Qt::Key_F4: return HostKey::kF4;
    case Qt::Key_F5: return HostKey::kF5;
    case Qt::Key_F10: return HostKey::kF10;
    default: return HostKey::kOther;
  }
}

}  // namespace quillmoor
