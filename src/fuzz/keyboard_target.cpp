// The input as every keyboard's position table and as the finger charts of
// both hand modes, then the input's bytes guided and blinked on them as the
// exercise pages do.
#include <algorithm>

#include "fuzz/fuzz_targets.h"
#include "keyboard/hand_model.h"
#include "keyboard/keyboard_model.h"

namespace quillmoor::fuzz {

namespace {

void Blink(KeyboardModel& model) {
  for (int timer : {1, 2, 1, 2}) {
    model.OnTimer(timer);
    model.VisiblePictures();
    model.CodeDigits();
    model.BlinkRects();
  }
}

}  // namespace

int KeyboardTarget(const uint8_t* data, size_t size) {
  const std::string_view text = Bytes(data, size);
  const std::string_view guided = text.substr(0, 64);
  for (KeyboardLayout layout : {KeyboardLayout::kStandard, KeyboardLayout::kWubi, KeyboardLayout::kNumeric}) {
    KeyboardModel model(layout);
    for (KeyboardLayout table : {KeyboardLayout::kStandard, KeyboardLayout::kWubi, KeyboardLayout::kNumeric}) {
      model.SetTableText(table, text);
    }
    for (int slot = 0; slot < kKeySlotCount; ++slot) model.SetPictureSize(slot, {38, 36});
    model.SetDigitStyle(12, 7);
    for (unsigned char byte : guided) {
      model.HighlightKey(layout == KeyboardLayout::kNumeric ? DigitIndexOf(byte) : KeyIndexOf(byte));
      Blink(model);
    }
    for (size_t at = 0; at < guided.size(); at += 4) {
      model.HighlightCode(guided.substr(at, 4));
      Blink(model);
    }
    model.HighlightCode(std::nullopt);
  }
  for (HandMode mode : {HandMode::kTwoHands, HandMode::kSingleHand}) {
    HandModel hand(mode);
    hand.SetFingerText(text);
    for (unsigned char byte : guided) {
      hand.GuideCharacter(byte);
      for (int finger : hand.MarkedFingers()) {
        Check(finger >= 0 && finger < kFingerCount, "a finger outside the hands");
      }
    }
  }
  return 0;
}

}  // namespace quillmoor::fuzz
