/*
 * Tests the finger model without a window: finger text goes in, a byte is guided and the marked
 * fingers are compared. A recording surface counts the repaints that guiding asks for.
 */
#include "keyboard/hand_model.h"

#include <gtest/gtest.h>

#include "keyboard/recording_surface.h"
#include "platform/temp_folder.h"

namespace quillmoor {
namespace {

TEST(HandModelTest, FingerFileKeepsTheLastLineOfAFingerAndSkipsOthers) {
  HandModel hand(HandMode::kTwoHands);
  // Finger 3 has two good lines, 10 and -1 are no fingers, the line for 5 has three fields, and
  // the sixth field of the line for 4 is ignored.
  hand.SetFingerText("3,1,2,3,4,\r\n3,10,20,40,50,\r\n10,0,0,9,9,\r\n-1,0,0,9,9,\r\n5,1,1,\r\n4,5,6,7,8,9,");
  EXPECT_EQ(Edges(hand.FingerRect(3)), (std::array<int, 4>{10, 20, 40, 50}));
  EXPECT_EQ(Edges(hand.FingerRect(4)), (std::array<int, 4>{5, 6, 7, 8}));
  EXPECT_TRUE(IsEmptyRect(hand.FingerRect(5))) << "a line with too few fields is skipped";
  EXPECT_TRUE(IsEmptyRect(hand.FingerRect(0)));

  // A line with an edge beyond the skin's range is skipped like a short one.
  hand.SetFingerText("3,10,20,40,50,\r\n3,0,0,2147483647,9,\r\n2,-1048577,0,9,9,");
  // These edges come from the new text's first line, as loading clears the table.
  EXPECT_EQ(Edges(hand.FingerRect(3)), (std::array<int, 4>{10, 20, 40, 50}));
  EXPECT_TRUE(IsEmptyRect(hand.FingerRect(2)));
}

TEST(HandModelTest, MarkedFingersFollowTheGuidedCharacter) {
  testing::RecordingHandSurface surface;
  HandModel two(HandMode::kTwoHands);
  two.SetSurface(&surface);
  // Finger 0 gets no line, so 'a', which the chart gives to finger 0, marks nothing.
  two.SetFingerText("3,0,0,10,10,\r\n4,0,0,10,10,\r\n5,0,0,10,10,\r\n9,0,0,10,10,");
  const struct {
    unsigned char c;
    std::vector<int> marked;
  } cases[] = {{'%', {3}}, {'5', {3}}, {' ', {4, 5}}, {'p', {9}}, {'a', {}}, {0xB0, {}}, {0, {}}, {'\r', {}}};
  for (const auto& c : cases) {
    two.GuideCharacter(c.c);
    EXPECT_EQ(two.MarkedFingers(), c.marked) << "byte " << int(c.c);
  }
  // A byte that marks nothing repaints too, since an earlier mark has to go.
  EXPECT_EQ(surface.repaints, static_cast<int>(std::size(cases)));

  HandModel one(HandMode::kSingleHand);
  one.SetFingerText("0,0,0,10,10,\r\n1,0,0,10,10,\r\n2,0,0,10,10,\r\n3,0,0,10,10,\r\n4,0,0,10,10,");
  // Finger 0 has a rectangle here, but the keypad chart covers only 1 to 9 and the space.
  one.GuideCharacter('0');
  EXPECT_TRUE(one.MarkedFingers().empty());
  one.GuideCharacter('5');
  // ('5' - '1') % 3 + 1 = 4 % 3 + 1 = 2.
  EXPECT_EQ(one.MarkedFingers(), std::vector<int>{2});
  // The keypad drills put a space after every item: the file's finger 4.
  one.GuideCharacter(' ');
  EXPECT_EQ(one.MarkedFingers(), std::vector<int>{4});
}

TEST(HandModelTest, MissingFingerFileMarksNothing) {
  TempFolder skin;
  skin.Write("HAND_SINGLE.TXT", "2,5,5,15,15,");
  HandModel one(HandMode::kSingleHand);
  one.LoadFingers(skin.Path());
  one.GuideCharacter('5');
  EXPECT_EQ(one.MarkedFingers(), std::vector<int>{2}) << "found without regard to case";

  HandModel two(HandMode::kTwoHands);
  // The folder has no hand.txt, so both thumbs keep empty rectangles.
  two.LoadFingers(skin.Path());
  two.GuideCharacter(' ');
  EXPECT_TRUE(two.MarkedFingers().empty());
}

}  // namespace
}  // namespace quillmoor
