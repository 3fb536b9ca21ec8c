#pragma once

#include <array>
#include <vector>

namespace quillmoor {

// Which key of the on-screen keyboards a character is typed with, and which
// finger presses it. Characters are single bytes of GBK text; a byte of 0x80
// or above is part of a Chinese character and has no key.

// Key indices of the standard and Wubi keyboards (pictures "keyboard\N.bmp").
inline constexpr int kKeyLetterA = 0;  // A-Z: 0-25
inline constexpr int kKeyDigit0 = 30;  // 0-9 and their shifted forms: 30-39
inline constexpr int kKeyGrave = 41;   // ` ~ ; then - = [ ] \ ; ' , . / up to 51
inline constexpr int kKeySpace = 60;

// The key of a character on the standard and Wubi keyboards: letters of
// either case 0-25, digits and the characters shifted onto them 30-39, the
// punctuation keys 41-51, the space bar 60; -1 for anything else.
int KeyIndexOf(unsigned char c);

// The key of a character on the numeric keypad: its value minus that of "0",
// so "0"-"9" give 0-9. Other characters give values outside 0-9, which have
// no key picture and no position.
int DigitIndexOf(unsigned char c);

// Hand pictures: two hands, or the one hand at the numeric keypad.
enum class HandMode { kTwoHands = 0, kSingleHand = 1 };

// Fingers 0-4 are the left hand from little finger to thumb, 5-9 the right
// hand from thumb to little finger. The single hand uses 1-3 for the index,
// middle and ring finger over the keypad columns.
inline constexpr int kFingerCount = 10;

// The fingers that press the character: one finger, fingers 4 and 5 for a
// space (both thumbs with two hands, the thumb the single-hand file names 4
// with one), or none (control characters, bytes of Chinese characters, and
// with one hand every other character but "1"-"9").
std::vector<int> FingersOf(HandMode mode, unsigned char c);

}  // namespace quillmoor
