/*
 * Drives the keyboard model by hand, with no window and no waiting: a recording surface stands
 * where the view would be and logs the timers, repaints and invalidated rectangles the model asks
 * for. The fixture feeds short position tables and picture sizes straight from strings, a test
 * highlights a key or a code, and calls to OnTimer play the blink ticks. The last two tests need
 * no fixture; they cover table files in a temporary skin folder and the slot to picture name
 * mapping.
 */
#include "keyboard/keyboard_model.h"

#include <gtest/gtest.h>

#include <string>

#include "keyboard/recording_surface.h"
#include "platform/temp_folder.h"

namespace quillmoor {
namespace {

using testing::RecordingKeyboardSurface;

// Turns rectangles into left, top, right, bottom arrays so a whole list compares in one EXPECT_EQ.
// Right and bottom are exclusive: a 30 x 20 picture at (100, 40) gives 100, 40, 130, 60.
std::vector<std::array<int, 4>> EdgesOf(const std::vector<Rect>& rects) {
  std::vector<std::array<int, 4>> out;
  for (const Rect& r : rects) out.push_back(Edges(r));
  return out;
}

class KeyboardModelTest : public ::testing::Test {
 protected:
  // Key 5 (F) at (100, 40), the keypad's 5 at (60, 70), the Wubi G (6) at
  // (200, 80) and F (5) at (150, 80); every picture 30 x 20.
  KeyboardModel Make(KeyboardLayout layout) {
    KeyboardModel m(layout);
    m.SetTableText(KeyboardLayout::kStandard, "5,100,40,\r\n0,10,40,\r\n60,120,160,");
    m.SetTableText(KeyboardLayout::kWubi, "6,200,80,\r\n5,150,80,\r\n7,250,80,");
    m.SetTableText(KeyboardLayout::kNumeric, "5,60,70,\r\n0,10,190,");
    for (int slot = 0; slot < kKeySlotCount; ++slot) {
      // Slot numbers have gaps, and a slot without a picture file gets no size here.
      if (!KeyboardModel::KeyPictureFile(slot).empty()) m.SetPictureSize(slot, {30, 20});
    }
    m.SetDigitStyle(14, 9);
    // Attached last, so nothing the set-up does reaches the recorder and the tests count from
    // zero. The returned model still points at the fixture's surface.
    m.SetSurface(&surface_);
    return m;
  }

  RecordingKeyboardSurface surface_;
};

TEST_F(KeyboardModelTest, HighlightedKeyBlinksInItsOwnRectangle) {
  KeyboardModel m = Make(KeyboardLayout::kStandard);
  m.HighlightKey(5);
  EXPECT_EQ(surface_.timers, (std::map<int, int>{{kKeyBlinkTimer, 500}}));
  EXPECT_EQ(surface_.repaints, 1);
  EXPECT_EQ(m.VisiblePictures(), (std::vector<KeyPicture>{{5, {100, 40}}}));

  // Highlighting starts in the shown phase, 1; the first tick hides the key and the second shows
  // it again.
  m.OnTimer(kKeyBlinkTimer);
  EXPECT_EQ(m.BlinkPhase(), 0);
  EXPECT_TRUE(m.VisiblePictures().empty());
  m.OnTimer(kKeyBlinkTimer);
  EXPECT_EQ(m.VisiblePictures().size(), 1u);
  // Each blink invalidates the key's picture and nothing else; no full repaint.
  EXPECT_EQ(EdgesOf(surface_.invalidated), (std::vector<std::array<int, 4>>(2, {100, 40, 130, 60})));
  EXPECT_EQ(surface_.repaints, 1);
  // Timer 2 has nothing to blink on this keyboard.
  m.OnTimer(kCodeBlinkTimer);
  EXPECT_EQ(surface_.invalidated.size(), 2u);
}

// A key position beyond the skin's range, whose picture rectangle would wrap
// round, leaves the key out of its table.
TEST_F(KeyboardModelTest, KeysBeyondTheSkinRangeAreLeftOut) {
  KeyboardModel m = Make(KeyboardLayout::kStandard);
  // Key 5 sits at the largest int, so adding the picture's width of 30 would overflow; key 6 has
  // the smallest int as its y. Key 7, at plus and minus 1048576, is still accepted. Make had put
  // key 5 at (100, 40), so its missing position also shows that new text replaces the table
  // instead of adding to it.
  m.SetTableText(KeyboardLayout::kStandard, "5,2147483647,40,\r\n6,100,-2147483648,\r\n7,1048576,-1048576,");
  EXPECT_EQ(m.PositionOf(KeyboardLayout::kStandard, 5), kNoKeyPosition);
  EXPECT_EQ(m.PositionOf(KeyboardLayout::kStandard, 6), kNoKeyPosition);
  m.HighlightKey(7);
  // Right is 1048576 + 30 = 1048606 and bottom is -1048576 + 20 = -1048556.
  EXPECT_EQ(EdgesOf(m.BlinkRects()), (std::vector<std::array<int, 4>>{{1048576, -1048576, 1048606, -1048556}}));
}

TEST_F(KeyboardModelTest, NoKeyAfterHighlightMinusOneEvenFromTheShownPhase) {
  KeyboardModel m = Make(KeyboardLayout::kStandard);
  m.HighlightKey(5);
  // The hidden phase lists no pictures anyway, so the empty list below proves something only when
  // starting from phase 1.
  ASSERT_EQ(m.BlinkPhase(), 1);
  m.HighlightKey(-1);
  EXPECT_FALSE(surface_.Running(kKeyBlinkTimer));
  EXPECT_EQ(m.HighlightedKey(), -1);
  EXPECT_TRUE(m.VisiblePictures().empty());
  // One repaint for the highlight and one for clearing it, which takes the shown key off the
  // screen.
  EXPECT_EQ(surface_.repaints, 2);
  // A late timer message changes nothing.
  m.OnTimer(kKeyBlinkTimer);
  EXPECT_TRUE(surface_.invalidated.empty());
  EXPECT_TRUE(m.VisiblePictures().empty());
}

TEST_F(KeyboardModelTest, KeypadUsesItsOwnSlotsAndTable) {
  KeyboardModel m = Make(KeyboardLayout::kNumeric);
  m.HighlightKey(5);
  // Keypad pictures start at slot 150, so digit 5 is slot 155; its place comes from the numeric
  // table, not from key 5 of the standard one.
  EXPECT_EQ(m.VisiblePictures(), (std::vector<KeyPicture>{{155, {60, 70}}}));
  m.OnTimer(kKeyBlinkTimer);
  EXPECT_EQ(EdgesOf(surface_.invalidated), (std::vector<std::array<int, 4>>{{60, 70, 90, 90}}));
  // A key the table lacks stands outside the window.
  m.HighlightKey(7);
  EXPECT_EQ(m.VisiblePictures(), (std::vector<KeyPicture>{{157, kNoKeyPosition}}));
  // Values outside 0-9 have no picture.
  m.HighlightKey(12);
  EXPECT_TRUE(m.VisiblePictures().empty());
}

TEST_F(KeyboardModelTest, RepeatedLetterPutsItsDigitsSideBySide) {
  KeyboardModel m = Make(KeyboardLayout::kWubi);
  m.HighlightCode("gfgh");
  EXPECT_TRUE(surface_.Running(kCodeBlinkTimer));
  EXPECT_EQ(m.CodeKeys(), (std::vector<int>{6, 5, 6, 7}));
  // The second G moves right by one digit step, 200 + 9 = 209, so "3" does not cover "1".
  EXPECT_EQ(m.CodeDigits(),
            (std::vector<CodeDigit>{{'1', {200, 80}}, {'2', {150, 80}}, {'3', {209, 80}}, {'4', {250, 80}}}));
  // Wubi pictures start at slot 100. The repeated G appears twice at the same point, since the
  // step applies to digits and not to pictures.
  EXPECT_EQ(
      m.VisiblePictures(),
      (std::vector<KeyPicture>{{106, {200, 80}}, {105, {150, 80}}, {106, {200, 80}}, {107, {250, 80}}}));
  m.OnTimer(kCodeBlinkTimer);
  EXPECT_TRUE(m.VisiblePictures().empty());
  EXPECT_EQ(m.CodeDigits().size(), 4u) << "the digits stay in the hidden phase";
  EXPECT_EQ(EdgesOf(surface_.invalidated),
            (std::vector<std::array<int, 4>>{
                {200, 80, 230, 100}, {150, 80, 180, 100}, {200, 80, 230, 100}, {250, 80, 280, 100}}));
  // The Wubi keyboard ignores timer 1.
  m.OnTimer(kKeyBlinkTimer);
  EXPECT_EQ(surface_.invalidated.size(), 4u);
}

TEST_F(KeyboardModelTest, CodeIsCutToFourCharactersAndClearedByNone) {
  KeyboardModel m = Make(KeyboardLayout::kWubi);
  m.HighlightCode("GGGGF");
  EXPECT_EQ(m.CodeKeys(), (std::vector<int>{6, 6, 6, 6}));
  // The fourth G stands three steps to the right: 200 + 3 * 9 = 227. The F is dropped.
  EXPECT_EQ(m.CodeDigits().back(), (CodeDigit{'4', {227, 80}}));
  // A Chinese character is one character without a key; the digits keep
  // their order.
  m.HighlightCode(
      "\xB0\xA1"
      "g");
  // The two GBK bytes count as one character, which keeps its place as -1. That is why G carries
  // "2" rather than "1".
  EXPECT_EQ(m.CodeKeys(), (std::vector<int>{-1, 6}));
  EXPECT_EQ(m.CodeDigits(), (std::vector<CodeDigit>{{'2', {200, 80}}}));
  m.HighlightCode(std::nullopt);
  EXPECT_FALSE(surface_.Running(kCodeBlinkTimer));
  EXPECT_TRUE(m.CodeDigits().empty());
  EXPECT_TRUE(m.VisiblePictures().empty());
  // Nothing with a key: no timer either.
  m.HighlightCode("\xB0\xA1");
  EXPECT_FALSE(surface_.Running(kCodeBlinkTimer));
}

TEST(KeyboardModelFilesTest, TablesAreFoundWithoutRegardToCase) {
  TempFolder skin;
  // Key 31 is listed twice and the first row wins; the malformed last line does not spoil the rows
  // before it.
  skin.Write("Keyboard/KEYBOARD.TXT", "0,1,2,\r\n31,40,50,\r\n31,99,99,\r\nbad line\r\n");
  skin.Write("kb_wb/Keyboard.txt", "6,7,8,");
  KeyboardModel m(KeyboardLayout::kStandard);
  m.LoadTables(skin.Path());
  EXPECT_EQ(m.PositionOf(KeyboardLayout::kStandard, 31), (Point{40, 50}));
  EXPECT_EQ(m.PositionOf(KeyboardLayout::kStandard, 0), (Point{1, 2}));
  EXPECT_EQ(m.PositionOf(KeyboardLayout::kWubi, 6), (Point{7, 8}));
  // The folder has no keypad table, which leaves its keys without a position.
  EXPECT_EQ(m.PositionOf(KeyboardLayout::kNumeric, 0), kNoKeyPosition);
}

TEST(KeyboardModelFilesTest, PictureFilesOfTheSlots) {
  // Standard and keypad files carry the key number itself, but Wubi files count from 1: slot 100
  // is key 0 and file 1, slot 124 is key 24 and file 25.
  EXPECT_EQ(KeyboardModel::KeyPictureFile(0), "keyboard\\0.bmp");
  EXPECT_EQ(KeyboardModel::KeyPictureFile(60), "keyboard\\60.bmp");
  EXPECT_EQ(KeyboardModel::KeyPictureFile(100), "kb_wb\\1.bmp");
  EXPECT_EQ(KeyboardModel::KeyPictureFile(124), "kb_wb\\25.bmp");
  EXPECT_EQ(KeyboardModel::KeyPictureFile(159), "kb_num\\9.bmp");
  // Gaps occur inside the standard range as well as between the sets; callers recognise them by
  // the empty name.
  for (int slot : {26, 40, 52, 61, 125, 160, 199}) EXPECT_EQ(KeyboardModel::KeyPictureFile(slot), "") << slot;
}

}  // namespace
}  // namespace quillmoor
