#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "foundation/byte_string.h"
#include "foundation/geometry.h"
#include "keyboard/hand_model.h"
#include "keyboard/keyboard_model.h"
#include "typing/cells.h"

namespace quillmoor {

class SkinCatalogue;

// What a practice function's "键盘" parameter asks for.
enum class KeyboardChoice {
  kNone,       // any other value: no keyboard, no hand
  kStandard,   // "1": standard keyboard and two hands
  kWubi,       // "2": Wubi keyboard showing the current code
  kNumeric,    // "3": numeric keypad and one hand
  kWubiOrKey,  // "4": as "2", the expected character when no code is left
};

KeyboardChoice KeyboardChoiceOf(std::string_view value);

// Where the keyboard and hand windows of a practice host go, in the host's
// client coordinates; a window the choice does not have is absent.
struct KeyboardPlacement {
  KeyboardChoice choice = KeyboardChoice::kNone;
  bool has_keyboard = false;
  KeyboardLayout layout = KeyboardLayout::kStandard;
  Rect keyboard;
  bool has_hand = false;
  HandMode hand_mode = HandMode::kTwoHands;
  Rect hand;
  // KEYBOARD_WB_INDEX_POS: font height and step of the Wubi order digits.
  int digit_height = 0;
  int digit_step = 0;
};

// From the skin's named positions: tops KEYBOARD_n.y and HAND_n.y, sizes
// KEYBOARD_n_SIZE and HAND_n_SIZE, centred in the practice width; the keypad
// and its hand are centred in the column of KEYBOARD_NUM_SPACE_WIDTH.x at the
// right edge.
KeyboardPlacement PlaceKeyboards(KeyboardChoice choice, int practice_width, const SkinCatalogue& skin);

// The character a cell is typed as for the keyboards: the byte of a
// single-byte cell, the lead byte of a two-byte one (which has no key), 0 for
// no cell.
unsigned char KeyCharacterOf(Cell cell);

// The models of a host's keyboard and hand windows (either may be absent);
// they belong to the windows.
struct KeyboardModels {
  KeyboardModel* keyboard = nullptr;
  HandModel* hand = nullptr;
};

// Points the practice host's keyboard at what comes next. Owned by the
// exercise page; the keyboard and hand belong to their windows, which live
// as long as the host (either may be absent).
class KeyboardHint {
 public:
  void SetChoice(KeyboardChoice choice) { choice_ = choice; }
  KeyboardChoice Choice() const { return choice_; }
  void Attach(KeyboardModel* keyboard, HandModel* hand) {
    keyboard_ = keyboard;
    hand_ = hand;
  }
  void Attach(const KeyboardModels& models) { Attach(models.keyboard, models.hand); }

  // The Wubi code of one GBK character, or empty when it has none (the code
  // tables' lookup). Without one a Chinese character shows no keys.
  using CodeLookup = std::function<std::string(std::string_view character)>;
  void SetCodeLookup(CodeLookup lookup) { code_of_ = std::move(lookup); }

  // After every typed result, Restart and a change of settings. `expected`
  // is the input area's ExpectedCell, `current_word` its CurrentWord (cells).
  // A stopped exercise highlights nothing. On the Wubi keyboards a word that
  // starts with a Chinese character shows that character's code; a word of
  // letters (a code drill) shows its letters.
  void Update(bool stopped, Cell expected, const ByteString& current_word);

 private:
  KeyboardChoice choice_ = KeyboardChoice::kNone;
  KeyboardModel* keyboard_ = nullptr;
  HandModel* hand_ = nullptr;
  CodeLookup code_of_;
};

}  // namespace quillmoor
