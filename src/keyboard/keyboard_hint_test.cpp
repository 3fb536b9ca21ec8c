/*
 * Tests the placement arithmetic against one fixed set of skin positions, then drives a
 * KeyboardHint with real keyboard and hand models. A recording surface stands in for the window,
 * so the tests can ask whether a blink timer is running. Results are read back from the models:
 * the highlighted key, the code keys and the guided character.
 */
#include "keyboard/keyboard_hint.h"

#include <gtest/gtest.h>

#include "keyboard/recording_surface.h"
#include "platform/gbk.h"
#include "skin/skin_catalogue.h"
#include "typing/cells.h"

namespace quillmoor {
namespace {

ByteString Cells(const char* text) { return EncodeCells(ByteString(text)); }

TEST(KeyboardPlacementTest, WindowsFromTheNamedPositions) {
  SkinCatalogue skin;
  skin.SetPositionText(
      "KEYBOARD_1,0,296,\r\nKEYBOARD_1_SIZE,620,214,\r\nHAND_1,0,518,\r\nHAND_1_SIZE,520,176,\r\n"
      "KEYBOARD_2,0,290,\r\nKEYBOARD_2_SIZE,681,254,\r\nKEYBOARD_3,0,110,\r\nKEYBOARD_3_SIZE,216,280,\r\n"
      "HAND_3,0,400,\r\nHAND_3_SIZE,200,230,\r\nKEYBOARD_NUM_SPACE_WIDTH,250,0,\r\n"
      "KEYBOARD_WB_INDEX_POS,14,9,");
  const KeyboardPlacement one = PlaceKeyboards(KeyboardChoiceOf("1"), 800, skin);
  // Edges are left, top, right, bottom: left is (800 - 620) / 2 = 90, right is 90 + 620 = 710 and
  // bottom is 296 + 214 = 510.
  EXPECT_EQ(Edges(one.keyboard), (std::array<int, 4>{90, 296, 710, 510}));
  EXPECT_EQ(Edges(one.hand), (std::array<int, 4>{140, 518, 660, 694}));
  EXPECT_EQ(one.hand_mode, HandMode::kTwoHands);

  for (const char* value : {"2", "4"}) {
    const KeyboardPlacement wubi = PlaceKeyboards(KeyboardChoiceOf(value), 800, skin);
    EXPECT_EQ(wubi.layout, KeyboardLayout::kWubi);
    EXPECT_EQ(Edges(wubi.keyboard), (std::array<int, 4>{59, 290, 740, 544})) << "integer division";
    EXPECT_FALSE(wubi.has_hand);
    EXPECT_EQ(wubi.digit_height, 14);
    EXPECT_EQ(wubi.digit_step, 9);
  }

  // The keypad and its hand are centred in the free column at the right.
  const KeyboardPlacement three = PlaceKeyboards(KeyboardChoiceOf("3"), 800, skin);
  EXPECT_EQ(three.layout, KeyboardLayout::kNumeric);
  // The column starts at 800 - 250 = 550. The keypad adds (250 - 216) / 2 = 17, and the hand below
  // adds (250 - 200) / 2 = 25.
  EXPECT_EQ(Edges(three.keyboard), (std::array<int, 4>{567, 110, 783, 390}));
  EXPECT_EQ(Edges(three.hand), (std::array<int, 4>{575, 400, 775, 630}));
  EXPECT_EQ(three.hand_mode, HandMode::kSingleHand);

  // Near misses of valid values, since the parameter is compared as a whole string.
  for (const char* value : {"", "5", "01", "1 "}) {
    const KeyboardPlacement none = PlaceKeyboards(KeyboardChoiceOf(value), 800, skin);
    EXPECT_FALSE(none.has_keyboard || none.has_hand) << '"' << value << '"';
  }
}

class KeyboardHintTest : public ::testing::Test {
 protected:
  // Builds a fresh keyboard model for the layout and attaches it again, because replacing the old
  // model leaves the hint's pointer to it dangling. A test may call this more than once, but must
  // call it before its first Update through hint_.
  void Use(KeyboardChoice choice, KeyboardLayout layout, HandMode mode) {
    keyboard_ = std::make_unique<KeyboardModel>(layout);
    keyboard_->SetSurface(&surface_);
    hand_.SetMode(mode);
    hint_.SetChoice(choice);
    hint_.Attach(keyboard_.get(), &hand_);
  }

  // Declared before the keyboard model so that it is destroyed after it; the model keeps a plain
  // pointer to the surface.
  testing::RecordingKeyboardSurface surface_;
  std::unique_ptr<KeyboardModel> keyboard_;
  HandModel hand_;
  KeyboardHint hint_;
};

TEST_F(KeyboardHintTest, StandardKeyboardPointsAtTheExpectedCharacter) {
  Use(KeyboardChoice::kStandard, KeyboardLayout::kStandard, HandMode::kTwoHands);
  const struct {
    Cell expected;
    int key;
    unsigned char guided;
  } cases[] = {
      {Cell(0, '%'), 35, '%'},      {kSpaceCell, 60, ' '},
      {Cell(0xB0, 0xA1), -1, 0xB0},                   // a Chinese character: no key, no finger
      {kLineBreakCell, -1, 0x0D},   {Cell(), -1, 0},  // the material is finished
  };
  // The cases share one model, so their order matters: the Chinese character follows the space and
  // must clear key 60, not merely leave an unset key alone.
  for (const auto& c : cases) {
    hint_.Update(false, c.expected, ByteString());
    EXPECT_EQ(keyboard_->HighlightedKey(), c.key);
    EXPECT_EQ(hand_.Guided(), c.guided);
  }
  // Highlights a key first so that the stopped Update has a running timer and a guided character
  // to clear.
  hint_.Update(false, Cell(0, 'a'), ByteString());
  ASSERT_TRUE(surface_.Running(kKeyBlinkTimer));
  hint_.Update(true, Cell(0, 'a'), ByteString());
  EXPECT_EQ(keyboard_->HighlightedKey(), -1);
  EXPECT_FALSE(surface_.Running(kKeyBlinkTimer));
  EXPECT_EQ(hand_.Guided(), 0);
}

TEST_F(KeyboardHintTest, KeypadHighlightsDigitsOnly) {
  Use(KeyboardChoice::kNumeric, KeyboardLayout::kNumeric, HandMode::kSingleHand);
  // The rows cover fingers 1 to 3. '5' belongs to finger 2 in the single-hand chart, while '0'
  // belongs to none.
  hand_.SetFingerText("1,0,0,9,9,\r\n2,0,0,9,9,\r\n3,0,0,9,9,");
  hint_.Update(false, Cell(0, '0'), ByteString());
  EXPECT_EQ(keyboard_->HighlightedKey(), 0);
  EXPECT_TRUE(hand_.MarkedFingers().empty()) << "the thumb's 0 has no finger mark";
  hint_.Update(false, Cell(0, '5'), ByteString());
  EXPECT_EQ(keyboard_->HighlightedKey(), 5);
  EXPECT_EQ(hand_.MarkedFingers(), std::vector<int>{2});
  // These reach -1 in two ways: '.' and CR give negative differences (-2 and -35), while 'a' (49)
  // and the lead byte 0xB0 (128) exceed 9 and are reset by the hint.
  for (Cell other : {Cell(0, '.'), Cell(0, 'a'), Cell(0xB0, 0xA1), kLineBreakCell}) {
    hint_.Update(false, other, ByteString());
    EXPECT_EQ(keyboard_->HighlightedKey(), -1);
    EXPECT_FALSE(surface_.Running(kKeyBlinkTimer));
  }
}

TEST_F(KeyboardHintTest, WubiKeyboardShowsTheCurrentWord) {
  Use(KeyboardChoice::kWubi, KeyboardLayout::kWubi, HandMode::kTwoHands);
  hint_.Update(false, Cell(0, 'g'), Cells("gfgh"));
  // Letters count from A = 0, so g, f, g, h are 6, 5, 6, 7. The repeated g keeps both its places.
  EXPECT_EQ(keyboard_->CodeKeys(), (std::vector<int>{6, 5, 6, 7}));
  // "2" hands over the word even when it is empty: nothing left to show.
  hint_.Update(false, kSpaceCell, ByteString());
  EXPECT_TRUE(keyboard_->CodeKeys().empty());
  // Sets a code before stopping; otherwise the empty result would already hold from the step
  // above.
  hint_.Update(false, Cell(0, 'g'), Cells("gg"));
  hint_.Update(true, Cell(0, 'g'), Cells("gg"));
  EXPECT_TRUE(keyboard_->CodeKeys().empty());
  EXPECT_FALSE(surface_.Running(kCodeBlinkTimer));
}

TEST_F(KeyboardHintTest, ChineseMaterialShowsTheNextCharactersCode) {
  const std::string xiao = Gbk("笑");
  const std::string comma = Gbk("，");
  for (KeyboardChoice choice : {KeyboardChoice::kWubi, KeyboardChoice::kWubiOrKey}) {
    Use(choice, KeyboardLayout::kWubi, HandMode::kTwoHands);
    // The lambda refers to the local string, so it may be called only within this test's body.
    hint_.SetCodeLookup([&](std::string_view c) { return c == xiao ? std::string("ttd") : std::string(); });
    const ByteString word = Cells(Gbk("笑了").c_str());
    hint_.Update(false, CellAt(word, 0), word);
    // Only the first character of the word is looked up: "ttd" gives 19, 19, 3, and the second
    // character adds nothing.
    EXPECT_EQ(keyboard_->CodeKeys(), (std::vector<int>{19, 19, 3}));
    // A character without a code (punctuation) shows nothing.
    const ByteString punct = Cells(comma.c_str());
    // With kWubiOrKey the fallback passes the comma's own two bytes on, yet they form one
    // character without a key, so both choices end up empty.
    hint_.Update(false, CellAt(punct, 0), punct);
    EXPECT_TRUE(keyboard_->CodeKeys().empty());
  }
}

TEST_F(KeyboardHintTest, ChoiceFourFallsBackToTheExpectedCell) {
  Use(KeyboardChoice::kWubiOrKey, KeyboardLayout::kWubi, HandMode::kTwoHands);
  hint_.Update(false, Cell(0, 'x'), ByteString());
  EXPECT_EQ(keyboard_->CodeKeys(), std::vector<int>{23});
  // The expected cell is only a fallback: with a word present, the keys are those of a and b, not
  // of 'a' alone.
  hint_.Update(false, Cell(0, 'a'), Cells("ab"));
  EXPECT_EQ(keyboard_->CodeKeys(), (std::vector<int>{0, 1}));
}

TEST_F(KeyboardHintTest, EitherWindowMayBeAbsent) {
  // A keyboard without a hand still points at the key; a hint with neither
  // window changes nothing it does not hold.
  Use(KeyboardChoice::kStandard, KeyboardLayout::kStandard, HandMode::kTwoHands);
  // Replaces the attachment made by Use. The hand model still exists but is no longer reached, so
  // its guided character stays 0.
  hint_.Attach(keyboard_.get(), nullptr);
  hint_.Update(false, Cell(0, '%'), ByteString());
  EXPECT_EQ(keyboard_->HighlightedKey(), 35);
  EXPECT_EQ(hand_.Guided(), 0);

  KeyboardHint bare;
  bare.SetChoice(KeyboardChoice::kWubiOrKey);
  // Must return without touching a model, as both pointers are still null.
  bare.Update(false, Cell(0, 'a'), ByteString());
  EXPECT_EQ(keyboard_->HighlightedKey(), 35);
}

}  // namespace
}  // namespace quillmoor
