/*
 * Checks the character-to-key and character-to-finger charts against tables of literal cases, then
 * checks the two charts against each other over the printable range. The table loops use EXPECT,
 * so one wrong character does not hide the failures after it.
 */
#include "keyboard/key_tables.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillmoor {
namespace {

TEST(KeyTablesTest, KeyIndexOfEveryKindOfCharacter) {
  const struct {
    unsigned char c;
    int index;
  } cases[] = {
      {'A', 0},   {'a', 0},    {'Z', 25},   {'z', 25},   {'0', 30},   {'1', 31},  {'9', 39},
      {')', 30},  {'!', 31},   {'@', 32},   {'#', 33},   {'$', 34},   {'%', 35},  {'^', 36},
      {'&', 37},  {'*', 38},   {'(', 39},   {'`', 41},   {'~', 41},   {'-', 42},  {'_', 42},
      {'=', 43},  {'+', 43},   {'[', 44},   {'{', 44},   {']', 45},   {'}', 45},  {'\\', 46},
      {'|', 46},  {';', 47},   {':', 47},   {'\'', 48},  {'"', 48},   {',', 49},  {'<', 49},
      {'.', 50},  {'>', 50},   {'/', 51},   {'?', 51},   {' ', 60},   {0xB0, -1}, {0xA1, -1},
      {'\r', -1}, {'\t', -1},  {0, -1},     {0x7F, -1},  {0xFF, -1},
  };
  // The byte is streamed as an int because an unsigned char would print as a raw character,
  // unreadable for 0 or CR.
  for (const auto& c : cases) EXPECT_EQ(KeyIndexOf(c.c), c.index) << "byte " << int(c.c);
}

TEST(KeyTablesTest, DigitIndexOfIsTheDistanceFromZero) {
  EXPECT_EQ(DigitIndexOf('0'), 0);
  EXPECT_EQ(DigitIndexOf('5'), 5);
  EXPECT_EQ(DigitIndexOf('9'), 9);
  // Everything else falls outside the keypad's ten keys.
  for (int c : {int{'.'}, int{' '}, int{'/'}, int{':'}, int{'a'}, 0xB0}) {
    // '/' and ':' are the direct neighbours of the digits in ASCII: 47 - 48 gives -1 and 58 - 48
    // gives 10, so both ends of the range are tested.
    const int index = DigitIndexOf(static_cast<unsigned char>(c));
    EXPECT_TRUE(index < 0 || index > 9) << "byte " << c;
  }
}

TEST(KeyTablesTest, TwoHandFingers) {
  const struct {
    unsigned char c;
    std::vector<int> fingers;
  } cases[] = {
      {'!', {0}}, {'q', {0}},  {'Z', {0}},  {'`', {0}},  {'~', {0}}, {'@', {1}},  {'x', {1}},
      {'#', {2}}, {'E', {2}},  {'%', {3}},  {'5', {3}},  {'$', {3}}, {'b', {3}},  {'T', {3}},
      {' ', {4, 5}},          {'^', {6}},  {'7', {6}},  {'N', {6}}, {'*', {7}},  {',', {7}},
      {'<', {7}}, {'(', {8}},  {'>', {8}},  {'o', {8}},  {')', {9}}, {'_', {9}},  {'"', {9}},
      {'\'', {9}}, {'|', {9}}, {'\\', {9}}, {'}', {9}},  {'p', {9}}, {'\r', {}},  {'\t', {}},
      {0, {}},    {0x7F, {}},  {0xB0, {}},  {0xFE, {}},
  };
  for (const auto& c : cases) {
    // The vectors are compared in order, so a space must give 4 before 5.
    EXPECT_EQ(FingersOf(HandMode::kTwoHands, c.c), c.fingers) << "byte " << int(c.c);
  }
}

// Every printable character of a US keyboard has a key and exactly one
// finger, and the chart agrees with the keys: a shifted character is typed
// by the finger of its unshifted twin.
TEST(KeyTablesTest, EveryPrintableCharacterHasAKeyAndOneFinger) {
  // Indexed by key: 61 entries reach the highest index, the space bar's 60. -1 means no character
  // of that key has been seen yet.
  std::vector<int> finger_of_key(61, -1);
  // Starts at 33 because the space (32) has two fingers and would fail the size check.
  for (int c = 33; c < 127; ++c) {
    const int key = KeyIndexOf(static_cast<unsigned char>(c));
    const std::vector<int> fingers = FingersOf(HandMode::kTwoHands, static_cast<unsigned char>(c));
    // Has to be an ASSERT: a key of -1 would become a huge subscript below.
    ASSERT_GE(key, 0) << char(c);
    ASSERT_EQ(fingers.size(), 1u) << char(c);
    // The first character met on a key sets its finger and later ones must match: '!' (33) records
    // finger 0 for key 31, then '1' (49) is compared with it.
    if (finger_of_key[static_cast<size_t>(key)] < 0) finger_of_key[static_cast<size_t>(key)] = fingers[0];
    EXPECT_EQ(fingers[0], finger_of_key[static_cast<size_t>(key)]) << char(c);
  }
}

TEST(KeyTablesTest, SingleHandFingers) {
  const struct {
    unsigned char c;
    std::vector<int> fingers;
  } cases[] = {
      {'1', {1}}, {'4', {1}}, {'7', {1}}, {'2', {2}}, {'5', {2}}, {'8', {2}}, {'3', {3}},
      {'6', {3}}, {'9', {3}}, {'0', {}},  {'.', {}},  {' ', {4, 5}},  {'a', {}},  {0xB0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FingersOf(HandMode::kSingleHand, c.c), c.fingers) << "byte " << int(c.c);
  }
}

}  // namespace
}  // namespace quillmoor
