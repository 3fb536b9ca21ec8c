#pragma once

#include <string_view>

#include "keyboard/hand_view.h"
#include "keyboard/keyboard_hint.h"
#include "keyboard/keyboard_view.h"

class QWidget;

namespace quillmoor {

class SkinCatalogue;

// The keyboard and hand windows of one practice host, or null where the
// function has none. Both are children of the host, which owns them.
struct KeyboardWindows {
  KeyboardView* keyboard = nullptr;
  HandView* hand = nullptr;

  KeyboardModels Models() const {
    return {keyboard != nullptr ? &keyboard->Model() : nullptr, hand != nullptr ? &hand->Model() : nullptr};
  }
};

// Creates the windows a placement asks for as hidden children of `host` at
// their rectangles and loads their pictures and tables from the skin folder
// (GBK, trailing separator).
KeyboardWindows CreateKeyboardWindows(QWidget* host, const KeyboardPlacement& placement,
                                      std::string_view skin_folder);

// The same for a "键盘" choice in a host that covers the main window's client
// area: the windows are centred (or put in the keypad column) within
// `practice`, the practice rectangle in host coordinates, at the tops the
// skin gives, which are host coordinates too. Loaded from the skin's folder.
KeyboardWindows CreateKeyboardWindows(QWidget* host, KeyboardChoice choice, const Rect& practice,
                                      const SkinCatalogue& skin);

// Moves windows made by the call above to their places in a new `practice`
// rectangle (the host was resized), their state kept.
void PlaceKeyboardWindows(const KeyboardWindows& windows, KeyboardChoice choice, const Rect& practice,
                          const SkinCatalogue& skin);

// Shows or hides the windows that exist (F5 and ShowKeyboard).
void ShowKeyboardWindows(const KeyboardWindows& windows, bool show);

}  // namespace quillmoor
