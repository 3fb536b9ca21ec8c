#pragma once

#include <array>
#include <cstddef>

#include "foundation/geometry.h"
#include "typing/layout_types.h"

namespace quillmoor {

// rows(t) of the skin for each layout type: the 1024x768 skin (skin mode 2)
// has 16 rows where the smaller one has 12.
inline std::array<int, kLayoutTypeCount> RowsOfLayoutTypes(int skin_mode) {
  std::array<int, kLayoutTypeCount> rows{};
  for (size_t t = 0; t < rows.size(); ++t) {
    rows[t] = skin_mode == 2 ? kLayoutTypes[t].rows_large_skin : kLayoutTypes[t].rows_small_skin;
  }
  return rows;
}
// rows(t) of one type; 0 for a type outside 0 .. 8.
inline int LayoutRows(int type, int skin_mode) {
  return type >= 0 && type < kLayoutTypeCount ? RowsOfLayoutTypes(skin_mode)[static_cast<size_t>(type)] : 0;
}

// The text layout values of the input area, by skin size.
struct AreaLayoutValues {
  int TopMargin = 15;
  int LeftMargin = 20;
  int RightMargin = 20;
  int SideMargin = 8;
  int PairGap = 20;
  int RowGap = 5;
  int ColumnGap = 20;
  int BlockGap = 20;
  int RowHeight = 24;
  int TallRowHeight = 30;
  int FontHeight = 24;
  int CharSpacing = 0;
  int TextInset = 20;
  int NarrowInset = 5;

  static AreaLayoutValues At1024x768() { return AreaLayoutValues{}; }
  static AreaLayoutValues At800x600() {
    return AreaLayoutValues{10, 10, 10, 8, 18, 5, 20, 10, 18, 26, 16, 0, 10, 5};
  }
};

// `v` with text `font_height` px tall: rows grow to hold a taller font and
// the row count of every type shrinks so the rows still fill the same height.
// A font no taller than v's leaves the rows as they are.
AreaLayoutValues WithFontHeight(AreaLayoutValues v, int font_height, std::array<int, kLayoutTypeCount>& rows);

// Rows of layout type t in an input area `width` px wide with `rows` rows of
// each kind; k_space is the x of the skin position KEYBOARD_NUM_SPACE_WIDTH.
// Rectangles are in the area's coordinates; a type without that kind of row
// (or outside 0 .. 8) gives an empty rectangle.
Rect MaterialRowRect(int layout_type, int index, int rows, int width, int k_space, const AreaLayoutValues& v);
Rect TypedRowRect(int layout_type, int index, int rows, int width, int k_space, const AreaLayoutValues& v);
// The text rectangle inside a row of the type, in the row's coordinates.
Rect RowTextRect(int layout_type, const Rect& row, int width, const AreaLayoutValues& v);

// Width a material line may take, and the width a typed line is compared
// with in free input.
int AvailableLineWidth(int layout_type, int width, int k_space, const AreaLayoutValues& v);
int FreeLineWidth(int layout_type, int width, const AreaLayoutValues& v);

}  // namespace quillmoor
