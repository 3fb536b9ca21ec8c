/*
 * Turns a practice function's keyboard parameter into window rectangles, and during typing points
 * the keyboard and hand models at what comes next. Placement depends only on the choice, the
 * practice width and the skin's named positions. Update works from the choice and models stored in
 * the hint: the standard and numeric choices follow the expected cell, the Wubi choices follow the
 * current word.
 */
#include "keyboard/keyboard_hint.h"

#include <optional>

#include "keyboard/key_tables.h"
#include "skin/skin_catalogue.h"

namespace quillmoor {
namespace {

// The text of material cells: single-byte cells give their byte, the others
// both bytes (a GBK character, or CR LF).
std::string CellsText(const ByteString& cells) {
  std::string text;
  for (int i = 0; i < CellCount(cells); ++i) {
    const Cell cell = CellAt(cells, i);
    // A single-byte cell keeps its character in Second, so First is added for two-byte cells only:
    // B0 A1 followed by 'a' gives the three bytes B0 A1 61.
    if (!cell.IsSingleByte()) text.push_back(static_cast<char>(cell.First()));
    text.push_back(static_cast<char>(cell.Second()));
  }
  return text;
}

}  // namespace

// The whole string must match, so "01" or "1 " gives kNone.
KeyboardChoice KeyboardChoiceOf(std::string_view value) {
  if (value == "1") return KeyboardChoice::kStandard;
  if (value == "2") return KeyboardChoice::kWubi;
  if (value == "3") return KeyboardChoice::kNumeric;
  if (value == "4") return KeyboardChoice::kWubiOrKey;
  return KeyboardChoice::kNone;
}

KeyboardPlacement PlaceKeyboards(KeyboardChoice choice, int practice_width, const SkinCatalogue& skin) {
  KeyboardPlacement p;
  p.choice = choice;
  // This named position is a pair of numbers, not a place: x holds the height and y the step.
  const Point digits = skin.NamedPosition("KEYBOARD_WB_INDEX_POS");
  p.digit_height = digits.x;
  p.digit_step = digits.y;
  const int w = practice_width;
  // A window of the named size at the named top, its left from the width.
  auto place = [&](const char* top, const char* size, auto left_of) {
    const Point s = skin.NamedPosition(size);
    // Only y of the top entry is used; its x has no effect.
    return MakeRect(left_of(s.x), skin.NamedPosition(top).y, s.x, s.y);
  };
  // Integer division drops the half pixel: (800 - 681) / 2 is 59.
  auto centred = [w](int width) { return (w - width) / 2; };
  const int space = skin.NamedPosition("KEYBOARD_NUM_SPACE_WIDTH").x;
  // With a practice width of 800, a column of 250 and a picture of 216, the left edge is 17 + 800
  // - 250 = 567.
  auto in_keypad_column = [w, space](int width) { return (space - width) / 2 + w - space; };
  switch (choice) {
    case KeyboardChoice::kStandard:
      p.has_keyboard = true;
      p.layout = KeyboardLayout::kStandard;
      p.keyboard = place("KEYBOARD_1", "KEYBOARD_1_SIZE", centred);
      p.has_hand = true;
      p.hand_mode = HandMode::kTwoHands;
      p.hand = place("HAND_1", "HAND_1_SIZE", centred);
      break;
    case KeyboardChoice::kWubi:
    case KeyboardChoice::kWubiOrKey:
      p.has_keyboard = true;
      p.layout = KeyboardLayout::kWubi;
      p.keyboard = place("KEYBOARD_2", "KEYBOARD_2_SIZE", centred);
      break;
    case KeyboardChoice::kNumeric:
      p.has_keyboard = true;
      p.layout = KeyboardLayout::kNumeric;
      p.keyboard = place("KEYBOARD_3", "KEYBOARD_3_SIZE", in_keypad_column);
      p.has_hand = true;
      p.hand_mode = HandMode::kSingleHand;
      p.hand = place("HAND_3", "HAND_3_SIZE", in_keypad_column);
      break;
    case KeyboardChoice::kNone: break;
  }
  return p;
}

unsigned char KeyCharacterOf(Cell cell) {
  // 0 stands for "no cell" and must be decided before the bytes are looked at.
  if (cell.IsEmpty()) return 0;
  return cell.IsSingleByte() ? cell.Second() : cell.First();
}

void KeyboardHint::Update(bool stopped, Cell expected, const ByteString& current_word) {
  switch (choice_) {
    case KeyboardChoice::kStandard:
    case KeyboardChoice::kNumeric: {
      // A stopped exercise and finished material both become 0, which leaves the index at -1 and
      // clears the key and the hand alike.
      const unsigned char c = stopped ? 0 : KeyCharacterOf(expected);
      int index = -1;
      if (c != 0) {
        // KeyIndexOf reports -1 itself, but DigitIndexOf only subtracts: 'a' gives 49 and is reset
        // below, while '.' gives -2, which HighlightKey already takes as no key.
        index = choice_ == KeyboardChoice::kStandard ? KeyIndexOf(c) : DigitIndexOf(c);
        // Keypad values outside 0-9 have no key; they would only keep a
        // timer blinking nothing.
        if (choice_ == KeyboardChoice::kNumeric && index > 9) index = -1;
      }
      if (keyboard_ != nullptr) keyboard_->HighlightKey(index);
      if (hand_ != nullptr) hand_->GuideCharacter(c);
      break;
    }
    case KeyboardChoice::kWubi:
    case KeyboardChoice::kWubiOrKey: {
      if (keyboard_ == nullptr) break;
      if (stopped) {
        keyboard_->HighlightCode(std::nullopt);
        break;
      }
      std::string code;
      const Cell first = CellCount(current_word) > 0 ? CellAt(current_word, 0) : Cell();
      // A line break is also a two-byte cell, so it is excluded here to keep it from being looked
      // up as a Chinese character.
      if (!first.IsEmpty() && !first.IsSingleByte() && first != kLineBreakCell) {
        // Material in Chinese: the keys are those of the next character's code.
        const char character[] = {static_cast<char>(first.First()), static_cast<char>(first.Second())};
        // Calling an empty std::function throws, hence the test. The view points at the local
        // array, so it is valid only during the call.
        if (code_of_) code = code_of_(std::string_view(character, 2));
      } else {
        code = CellsText(current_word);
      }
      // Also reached when a Chinese character has no code. Its two bytes then count as one
      // character without a key in HighlightCode, so still nothing is shown.
      if (code.empty() && choice_ == KeyboardChoice::kWubiOrKey && !expected.IsEmpty()) {
        ByteString cell;
        AppendCell(cell, expected);
        code = CellsText(cell);
      }
      keyboard_->HighlightCode(std::string_view(code));
      break;
    }
    case KeyboardChoice::kNone: break;
  }
}

}  // namespace quillmoor
