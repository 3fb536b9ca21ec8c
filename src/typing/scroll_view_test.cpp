#include "typing/scroll_view.h"

#include "typing/area_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillmoor {
namespace {

std::vector<int> Shown(int mode, int rows, int current) {
  std::vector<int> lines;
  for (int s = 0; s < rows; ++s) lines.push_back(SlotLine(mode, rows, current, s));
  return lines;
}

TEST(ScrollViewTest, RowsShowLines) {
  struct Case {
    int mode, rows, current;
    std::vector<int> lines;  // SlotLine of each row
  } cases[] = {
      // By page: the page of b lines holding the current line.
      {0, 4, 0, {0, 1, 2, 3}},
      {0, 4, 3, {0, 1, 2, 3}},
      {0, 4, 5, {4, 5, 6, 7}},
      // Synchronous: each line in row a mod b, one empty row between newest and oldest.
      {1, 8, 10, {8, 9, 10, 11, 12, 13, -1, 7}},
      {1, 8, 0, {0, 1, 2, 3, -1, -1, -1, -1}},
      {1, 5, 6, {5, 6, 7, 8, -1}},
      // A single row shows the current line.
      {1, 1, 4, {4}},
      // By line: two lines above the current one once it is 2 or more.
      {2, 5, 1, {0, 1, 2, 3, 4}},
      {2, 5, 2, {0, 1, 2, 3, 4}},
      {2, 5, 7, {5, 6, 7, 8, 9}},
      // Half page: with b = 8, lines 0..7 until line 5, then 5..12.
      {3, 8, 4, {0, 1, 2, 3, 4, 5, 6, 7}},
      {3, 8, 5, {5, 6, 7, 8, 9, 10, 11, 12}},
      {3, 8, 9, {5, 6, 7, 8, 9, 10, 11, 12}},
      {3, 8, 10, {10, 11, 12, 13, 14, 15, 16, 17}},
      // Another value v keeps v lines above.
      {4, 6, 3, {0, 1, 2, 3, 4, 5}},
      {4, 6, 9, {5, 6, 7, 8, 9, 10}},
      // v at or beyond the rows still leaves the current line a row.
      {2, 1, 5, {5}},
      {9, 4, 20, {17, 18, 19, 20}},
      {-3, 4, 20, {20, 21, 22, 23}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(c.mode, c.rows, c.current), c.lines)
        << "mode " << c.mode << " rows " << c.rows << " current " << c.current;
  }
}

// LineSlot is the inverse of SlotLine, and the current line always has a row.
TEST(ScrollViewTest, LineSlotInvertsSlotLine) {
  for (int mode : {0, 1, 2, 3, 4, 7, -1}) {
    for (int rows : {1, 2, 5, 6, 8, 16}) {
      for (int current = 0; current < 40; ++current) {
        EXPECT_GE(LineSlot(mode, rows, current, current), 0)
            << mode << " " << rows << " " << current;
        for (int line = 0; line < 60; ++line) {
          int slot = LineSlot(mode, rows, current, line);
          if (slot >= 0) {
            EXPECT_EQ(SlotLine(mode, rows, current, slot), line)
                << mode << " " << rows << " " << current << " " << line;
          }
        }
        for (int s = 0; s < rows; ++s) {
          int line = SlotLine(mode, rows, current, s);
          if (line >= 0) {
            EXPECT_EQ(LineSlot(mode, rows, current, line), s);
          }
        }
      }
    }
  }
}

TEST(ScrollViewTest, RowCountsPerLayoutType) {
  //                      type:  0   1   2  3   4   5  6  7   8
  const int material[] = {6, 8, 16, 1, 0, 0, 5, 0, 12};
  const int typed[] = {6, 8, 16, 1, 16, 16, 5, 5, 12};
  for (int t = 0; t <= 8; ++t) {
    EXPECT_EQ(MaterialRowCount(t, LayoutRows(t, 2)), material[t]) << t;
    EXPECT_EQ(TypedRowCount(t, LayoutRows(t, 2)), typed[t]) << t;
  }
  EXPECT_EQ(TypedRowCount(9, LayoutRows(9, 2)), 0);
}

}  // namespace
}  // namespace quillmoor
