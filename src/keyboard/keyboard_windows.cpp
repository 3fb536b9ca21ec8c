#include "keyboard/keyboard_windows.h"

#include <QWidget>

#include "skin/skin_catalogue.h"

namespace quillmoor {

KeyboardWindows CreateKeyboardWindows(QWidget* host, const KeyboardPlacement& placement,
                                      std::string_view skin_folder) {
  KeyboardWindows windows;
  if (placement.has_keyboard) {
    const Rect& r = placement.keyboard;
    windows.keyboard = new KeyboardView(placement.layout, host);
    windows.keyboard->hide();
    windows.keyboard->setGeometry(r.left, r.top, r.Width(), r.Height());
    windows.keyboard->SetDigitStyle(placement.digit_height, placement.digit_step);
    windows.keyboard->LoadKeyboard(skin_folder);
  }
  if (placement.has_hand) {
    const Rect& r = placement.hand;
    windows.hand = new HandView(placement.hand_mode, host);
    windows.hand->hide();
    windows.hand->setGeometry(r.left, r.top, r.Width(), r.Height());
    windows.hand->LoadHand(skin_folder);
  }
  return windows;
}

KeyboardWindows CreateKeyboardWindows(QWidget* host, KeyboardChoice choice, const Rect& practice,
                                      const SkinCatalogue& skin) {
  KeyboardPlacement placement = PlaceKeyboards(choice, practice.Width(), skin);
  placement.keyboard = Offset(placement.keyboard, practice.left, 0);
  placement.hand = Offset(placement.hand, practice.left, 0);
  return CreateKeyboardWindows(host, placement, skin.SkinFolder());
}

void ShowKeyboardWindows(const KeyboardWindows& windows, bool show) {
  if (windows.keyboard != nullptr) windows.keyboard->setVisible(show);
  if (windows.hand != nullptr) windows.hand->setVisible(show);
}

}  // namespace quillmoor
