#include "skin/screen_layout.h"

#include <gtest/gtest.h>

#include "skin/skin_catalogue.h"

namespace quillmoor {
namespace {

using Edges4 = std::array<int, 4>;

TEST(PracticeRect, InsideTheFrameBlanksAndMargin) {
  SkinCatalogue skin;
  skin.SetPositionText("LEFT_BLANK,10,0\r\nAREA_SPACE,5,5\r\n");
  EXPECT_EQ(Edges(PracticeRect({0, 0, 1024, 768}, skin)), (Edges4{155, 80, 904, 703}));
  SkinCatalogue bare;  // no positions: only the frame
  EXPECT_EQ(Edges(PracticeRect({0, 0, 1024, 768}, bare)), (Edges4{140, 75, 919, 708}));
  SkinCatalogue small(std::string(), 1);
  EXPECT_EQ(Edges(PracticeRect({0, 0, 800, 600}, small)), (Edges4{110, 75, 695, 540}));
}

TEST(LayoutTables, TheSkinRecordIsTheInputAreasLayout) {
  // The backgrounds are drawn from the record, the rows from the area's
  // values: both must describe the same rows.
  for (int mode : {1, 2}) {
    const TextLayoutRecord r = GetTextLayout(mode);
    const AreaLayoutValues v = mode == 2 ? AreaLayoutValues::At1024x768() : AreaLayoutValues::At800x600();
    EXPECT_EQ((std::array<int, 6>{r.values.TopMargin, r.values.LeftMargin, r.values.PairGap,
                                  r.values.RowHeight, r.values.TallRowHeight, r.values.FontHeight}),
              (std::array<int, 6>{v.TopMargin, v.LeftMargin, v.PairGap, v.RowHeight, v.TallRowHeight,
                                  v.FontHeight}))
        << mode;
    // Each type's background picture is the one LayoutTypeOfPicture maps back to it.
    for (int type = 0; type < kLayoutTypeCount; ++type) {
      const int picture = r.Backgrounds[static_cast<size_t>(type)];
      if (picture >= 0) {
        EXPECT_EQ(LayoutTypeOfPicture(picture), type) << mode << " " << type;
      }
    }
  }
  EXPECT_EQ(GetTextLayout(1).Backgrounds[6], -1) << "the small skin has no pictures for 6 to 8";
  EXPECT_EQ(LayoutRows(9, 2), 0);
  EXPECT_EQ(LayoutRows(-1, 2), 0);
  EXPECT_GT(LayoutRows(1, 2), LayoutRows(1, 1)) << "the larger skin has more rows";
}

TEST(StretchRect, MovesWithThePictureAndRounds) {
  // A 100 x 693 panel picture (the one drawn for a 768 high window) over
  // shorter and taller panels.
  const Size picture{100, 693};
  struct Case {
    Size panel;
    Edges4 in, out;
  } cases[] = {
      {{100, 693}, {6, 146, 94, 170}, {6, 146, 94, 170}},   // no stretch
      {{100, 663}, {6, 146, 94, 170}, {6, 140, 94, 163}},   // a 30 px panel at the foot
      {{100, 1365}, {6, 146, 94, 170}, {6, 288, 94, 335}},  // 1440 high
      {{100, 1365}, {6, 426, 94, 450}, {6, 839, 94, 886}},
      {{200, 693}, {6, 146, 94, 170}, {12, 146, 188, 170}},  // across too
      {{100, 1386}, {-3, -1, 0, 1}, {-3, -2, 0, 2}},         // rounds to the nearest, also below 0
  };
  for (const Case& c : cases) {
    const Rect r{c.in[0], c.in[1], c.in[2], c.in[3]};
    EXPECT_EQ(Edges(StretchRect(r, picture, c.panel)), c.out) << c.panel.width << "x" << c.panel.height;
  }
  // Without a picture nothing moves.
  EXPECT_EQ(Edges(StretchRect({6, 146, 94, 170}, Size{}, {100, 1365})), (Edges4{6, 146, 94, 170}));
}

TEST(Highlight, MenuKindAndHostReduction) {
  EXPECT_EQ(HighlightPositionName(2), "ACTIVE_BUTTON_2");
  EXPECT_EQ(HighlightPositionName(3), "ACTIVE_BUTTON_1");
  EXPECT_EQ(HighlightPositionName(1), "ACTIVE_BUTTON_1");
  struct Case {
    int root, reduced;
    const char* name;
  } cases[] = {{25, 2, "ACTIVE_BUTTON_2"}, {10, 10, "ACTIVE_BUTTON_1"}, {100, 10, "ACTIVE_BUTTON_1"},
               {2, 2, "ACTIVE_BUTTON_2"},  {215, 2, "ACTIVE_BUTTON_2"}, {11, 1, "ACTIVE_BUTTON_1"},
               {0, 0, "ACTIVE_BUTTON_1"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ReduceHostHighlight(c.root), c.reduced) << c.root;
    EXPECT_EQ(HighlightPositionName(ReduceHostHighlight(c.root)), c.name) << c.root;
  }
}

// The practice rectangle of a 1024x768 screen with the usual skin is 749 wide.
constexpr int kW = 749;
constexpr int kKeypad = 250;

TEST(LayoutBoxes, EveryTypeBoxesItsRows) {
  struct Case {
    int picture;
    size_t count;
    size_t index;
    Edges4 rect;
    int fill, set;
  } cases[] = {
      // type 0: material, typed, material ... each row H + 2 FM high
      {0, 12, 0, {12, 7, 737, 47}, 4, 2},
      {0, 12, 1, {12, 51, 737, 91}, 1, 1},
      {0, 12, 11, {12, 491, 737, 531}, 1, 1},
      // type 3: tall rows, one pair
      {3, 2, 1, {12, 57, 737, 103}, 1, 1},
      // type 1: two blocks of 8 rows; the typed block starts at its first row
      {1, 2, 0, {12, 7, 737, 255}, 4, 2},
      {1, 2, 1, {12, 259, 737, 507}, 1, 1},
      // type 2: two columns
      {2, 2, 0, {12, 7, 372, 487}, 4, 2},
      {2, 2, 1, {376, 7, 736, 487}, 1, 1},
      // types 4 and 5: one block, framed with set 2
      {4, 1, 0, {12, 7, 737, 487}, 4, 2},
      {5, 1, 0, {12, 7, 737, 487}, 1, 2},
      // type 7 (picture 8): free input, rows across the area, 100 lower
      {8, 5, 0, {12, 107, 737, 147}, 1, 1},
      {8, 5, 4, {12, 283, 737, 323}, 1, 1},
      // type 8 (picture 9) beside the keypad space
      {9, 24, 0, {0, 7, 247, 47}, 4, 2},
      {9, 24, 1, {251, 7, 498, 47}, 1, 1},
      {9, 24, 23, {251, 491, 498, 531}, 1, 1},
      // type 6 (picture 7): boxed where its rows stand, as type 8
      {7, 10, 0, {0, 7, 247, 47}, 4, 2},
      {7, 10, 9, {251, 183, 498, 223}, 1, 1},
  };
  for (const Case& c : cases) {
    const std::vector<LayoutBox> boxes = LayoutBoxes(c.picture, kW, kKeypad, 2);
    ASSERT_EQ(boxes.size(), c.count) << c.picture;
    EXPECT_EQ(Edges(boxes[c.index].rect), c.rect) << c.picture << "/" << c.index;
    EXPECT_EQ(boxes[c.index].fill, c.fill) << c.picture << "/" << c.index;
    EXPECT_EQ(boxes[c.index].frame_set, c.set) << c.picture << "/" << c.index;
  }
  EXPECT_TRUE(LayoutBoxes(kPlainBackground, kW, kKeypad, 2).empty());
  EXPECT_TRUE(LayoutBoxes(10, kW, kKeypad, 2).empty());
}

TEST(FrameEdges, TilesFromTheStartAndTheLastOneFlushWithTheEnd) {
  EXPECT_EQ(EdgeTiles(0, 10, 4), (std::vector<int>{0, 4, 6}));
  EXPECT_EQ(EdgeTiles(5, 13, 4), (std::vector<int>{5, 9}));
  EXPECT_EQ(EdgeTiles(0, 3, 4), (std::vector<int>{-1}));
  EXPECT_TRUE(EdgeTiles(0, 10, 0).empty());
  EXPECT_TRUE(EdgeTiles(10, 10, 4).empty());
}

TEST(Shortcuts, TypesWithTheKeyboardMentionF5) {
  for (int picture : {3, 6, 7, 8, 9}) {
    EXPECT_NE(ShortcutLine(picture).find("F5"), std::string_view::npos) << picture;
  }
  for (int picture : {0, 1, 2, 4, 5}) {
    EXPECT_EQ(ShortcutLine(picture).find("F5"), std::string_view::npos) << picture;
  }
}

TEST(RadicalKey, FirstThreeBytesOfTheFileName) {
  EXPECT_EQ(RadicalKey("G.bmp"), "G.b");
  EXPECT_EQ(RadicalKey("GGG1.bmp"), "GGG");
  EXPECT_EQ(RadicalKey("ab"), "ab ");
  EXPECT_EQ(RadicalKey(""), "   ");
}

}  // namespace
}  // namespace quillmoor
