/*
 * Creates the keyboard and hand windows of a choice, places them in the practice rectangle and
 * shows or hides them. Creation returns them hidden, with pictures loaded; showing is a separate
 * call, and a later placement moves the same widgets. A window the choice lacks is a null pointer,
 * which the functions here check before use.
 */
#include "keyboard/keyboard_windows.h"

#include <QWidget>

#include "skin/skin_catalogue.h"

namespace quillmoor {

namespace {

// Where the windows of a choice go in the practice rectangle (host coordinates).
KeyboardPlacement PlaceInPractice(KeyboardChoice choice, const Rect& practice, const SkinCatalogue& skin) {
  // The placement is worked out from the width alone, so its x counts from the practice area's
  // left edge: with left at 20, x 100 becomes 120. The y is kept as it is.
  KeyboardPlacement placement = PlaceKeyboards(choice, practice.Width(), skin);
  placement.keyboard = Offset(placement.keyboard, practice.left, 0);
  placement.hand = Offset(placement.hand, practice.left, 0);
  return placement;
}

void SetRect(QWidget* w, const Rect& r) { w->setGeometry(r.left, r.top, r.Width(), r.Height()); }

}  // namespace

// The host becomes the Qt parent and deletes the widgets; the returned struct holds plain
// pointers.
KeyboardWindows CreateKeyboardWindows(QWidget* host, const KeyboardPlacement& placement,
                                      std::string_view skin_folder) {
  KeyboardWindows windows;
  if (placement.has_keyboard) {
    const Rect& r = placement.keyboard;
    windows.keyboard = new KeyboardView(placement.layout, host);
    // An explicit hide keeps the child hidden when its host is shown; otherwise it would appear
    // along with it.
    windows.keyboard->hide();
    SetRect(windows.keyboard, r);
    windows.keyboard->SetDigitStyle(placement.digit_height, placement.digit_step);
    windows.keyboard->LoadKeyboard(skin_folder);
  }
  if (placement.has_hand) {
    const Rect& r = placement.hand;
    windows.hand = new HandView(placement.hand_mode, host);
    windows.hand->hide();
    SetRect(windows.hand, r);
    windows.hand->LoadHand(skin_folder);
  }
  return windows;
}

KeyboardWindows CreateKeyboardWindows(QWidget* host, KeyboardChoice choice, const Rect& practice,
                                      const SkinCatalogue& skin) {
  return CreateKeyboardWindows(host, PlaceInPractice(choice, practice, skin), skin.SkinFolder());
}

// Only moves and resizes: pictures and tables are not loaded again. A window missing from either
// the set or the new placement is skipped, so none is created or removed.
void PlaceKeyboardWindows(const KeyboardWindows& windows, KeyboardChoice choice, const Rect& practice,
                          const SkinCatalogue& skin) {
  const KeyboardPlacement placement = PlaceInPractice(choice, practice, skin);
  if (windows.keyboard != nullptr && placement.has_keyboard) SetRect(windows.keyboard, placement.keyboard);
  if (windows.hand != nullptr && placement.has_hand) SetRect(windows.hand, placement.hand);
}

void ShowKeyboardWindows(const KeyboardWindows& windows, bool show) {
  if (windows.keyboard != nullptr) windows.keyboard->setVisible(show);
  if (windows.hand != nullptr) windows.hand->setVisible(show);
}

}  // namespace quillmoor
