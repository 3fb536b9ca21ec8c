/*
 * Checks the geometry against rectangles and widths worked out by hand for an area 700 px wide,
 * then the way rows give way to a larger font. The first two tests run tables of cases through the
 * functions and print the layout type on a failure. The third compares the same types before and
 * after WithFontHeight, which changes the row counts it is given, so each use starts from a fresh
 * copy.
 */
#include "typing/area_geometry.h"

#include <gtest/gtest.h>

namespace quillmoor {
namespace {

// An area 700 px wide at 1024x768, K = 200, 8 rows of each kind.
TEST(AreaGeometryTest, RowsPerLayoutType) {
  const AreaLayoutValues v = AreaLayoutValues::At1024x768();
  // An empty rectangle means the type has no row of that kind; type 9 is out of range and has
  // neither. Type 3 shows the tall rows: 15 + 2 * (30 + 20) = 115 for material row 1.
  struct Case {
    int type, index;
    Rect material, typed;
  } cases[] = {
      {0, 0, {20, 15, 680, 39}, {20, 59, 680, 83}},
      {0, 2, {20, 191, 680, 215}, {20, 235, 680, 259}},
      {3, 1, {20, 115, 680, 145}, {20, 165, 680, 195}},
      {1, 1, {20, 44, 680, 68}, {20, 296, 680, 320}},
      {2, 1, {20, 44, 340, 68}, {360, 44, 680, 68}},
      {4, 1, {}, {20, 44, 680, 68}},
      {5, 0, {}, {20, 15, 680, 39}},
      {6, 1, {8, 59, 240, 83}, {260, 59, 492, 83}},
      {8, 0, {8, 15, 240, 39}, {260, 15, 492, 39}},
      {7, 1, {}, {20, 159, 680, 183}},
      {9, 0, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaterialRowRect(c.type, c.index, 8, 700, 200, v), c.material) << c.type;
    EXPECT_EQ(TypedRowRect(c.type, c.index, 8, 700, 200, v), c.typed) << c.type;
  }
}

// Covers the two insets, a font smaller than its row, and the types whose two line widths differ.
// For type 2 they are (700 - 60) / 2 - 40 = 280 and (700 - 40 - 440) / 2 - 40 = 70.
TEST(AreaGeometryTest, TextRectAndLineWidths) {
  const AreaLayoutValues v = AreaLayoutValues::At1024x768();
  EXPECT_EQ(RowTextRect(0, Rect{20, 15, 680, 39}, 700, v), (Rect{20, 0, 640, 24}));
  EXPECT_EQ(RowTextRect(6, Rect{8, 15, 240, 39}, 700, v), (Rect{5, 0, 227, 24}));
  EXPECT_EQ(RowTextRect(3, Rect{20, 15, 680, 45}, 700, v), (Rect{20, 3, 640, 27}));
  AreaLayoutValues small = AreaLayoutValues::At800x600();
  EXPECT_EQ(RowTextRect(0, Rect{10, 10, 510, 28}, 520, small), (Rect{10, 1, 490, 17}));

  struct Case {
    int type, available, free;
  } cases[] = {
      {0, 620, 620}, {1, 620, 620}, {4, 620, 620}, {5, 620, 620}, {3, 620, 620},
      {2, 280, 70},  {6, 222, 70},  {8, 222, 70},  {7, 180, 620},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AvailableLineWidth(c.type, 700, 200, v), c.available) << c.type;
    EXPECT_EQ(FreeLineWidth(c.type, 700, v), c.free) << c.type;
  }
}

TEST(AreaGeometryTest, LargerFontGrowsRowsAndKeepsTheirBlockHeight) {
  const AreaLayoutValues normal = AreaLayoutValues::At1024x768();
  auto rows = RowsOfLayoutTypes(0);
  const auto before = rows;
  const AreaLayoutValues large = WithFontHeight(normal, 32, rows);
  EXPECT_EQ(large.FontHeight, 32);
  // Row height becomes 24 + 14 = 38 here, and the tall rows grow by the same 14 px.
  EXPECT_GE(large.RowHeight, 32);
  EXPECT_GE(large.TallRowHeight, large.RowHeight);
  for (int t : {0, 1, 2, 6}) {
    const size_t k = static_cast<size_t>(t);
    // Stops the test at zero rows, since rows[k] - 1 is used as an index below.
    ASSERT_GE(rows[k], 1) << t;
    EXPECT_LT(rows[k], before[k]) << t;
    // The last typed row of the large font ends no lower than the normal one.
    const Rect last_large = TypedRowRect(t, rows[k] - 1, rows[k], 900, 0, large);
    const Rect last_normal = TypedRowRect(t, before[k] - 1, before[k], 900, 0, normal);
    EXPECT_LE(last_large.bottom, last_normal.bottom) << t;
  }
  // No font or one no taller than the rows leaves everything as it was.
  for (int px : {0, 16}) {
    auto same = before;
    // 16 + 6 is below the row height of 24, so nothing grows. FontHeight is not compared, because
    // 16 does replace it.
    const AreaLayoutValues v = WithFontHeight(normal, px, same);
    EXPECT_EQ(same, before);
    EXPECT_EQ(v.RowHeight, normal.RowHeight);
  }
}

}  // namespace
}  // namespace quillmoor
