/*
 * Turns a layout type, a row index and the area's width into pixel rectangles and line widths.
 * MaterialRowRect and TypedRowRect place the rows in the area, and RowTextRect then places the
 * text inside such a row. They keep no state: sizes come from the AreaLayoutValues passed in, so a
 * changed font must first go through WithFontHeight, which adjusts the values and the row counts
 * together.
 */
#include "typing/area_geometry.h"

#include <algorithm>

namespace quillmoor {
namespace {

int RowHeightOf(int layout_type, const AreaLayoutValues& v) {
  // An unknown type has no table row and gets the normal height; the switches below then return an
  // empty rectangle for it.
  const LayoutTypeRow* row = LayoutTypeRowOf(layout_type);
  return row != nullptr && row->tall_rows ? v.TallRowHeight : v.RowHeight;
}

Rect RowRect(int left, int top, int right, int height) { return Rect{left, top, right, top + height}; }

}  // namespace

AreaLayoutValues WithFontHeight(AreaLayoutValues v, int font_height,
                                std::array<int, kLayoutTypeCount>& rows) {
  if (font_height <= 0) return v;
  // A row must be 6 px taller than its font. Font 32 with rows of 24 gives grow 14.
  const int grow = std::max(0, font_height + 6 - v.RowHeight);
  if (grow > 0) {
    const int old_pitch = v.RowHeight + v.RowGap;
    // Rounding down keeps the rows within the old height: 12 rows of pitch 29 become 12 * 29 / 43
    // = 8. A type with rows keeps at least one, and a count of 0 stays 0.
    for (int& n : rows) n = n > 0 ? std::max(1, n * old_pitch / (old_pitch + grow)) : n;
    v.RowHeight += grow;
    v.TallRowHeight += grow;
  }
  v.FontHeight = font_height;
  return v;
}

Rect MaterialRowRect(int t, int j, int n, int w, int k, const AreaLayoutValues& v) {
  const int h = RowHeightOf(t, v);
  switch (t) {
    case 0:
    // Material and typed rows alternate, so material takes the even places and TypedRowRect the
    // odd ones.
    case 3: return RowRect(v.LeftMargin, v.TopMargin + 2 * j * (h + v.PairGap), w - v.RightMargin, h);
    case 1: return RowRect(v.LeftMargin, v.TopMargin + j * (h + v.RowGap), w - v.RightMargin, h);
    case 2:
      return RowRect(v.LeftMargin, v.TopMargin + j * (h + v.RowGap),
                     v.LeftMargin + (w - v.ColumnGap - v.RightMargin - v.LeftMargin) / 2, h);
    case 6:
    case 8: {
      // Two columns share what is left after k px are set aside on the right: with w 700, k 200
      // and the 1024x768 values, c is (700 - 16 - 20 - 200) / 2 = 232.
      const int c = (w - 2 * v.SideMargin - v.ColumnGap - k) / 2;
      return RowRect(v.SideMargin, v.TopMargin + j * (h + v.PairGap), v.SideMargin + c, h);
    }
    default: return Rect{};
  }
}

Rect TypedRowRect(int t, int i, int n, int w, int k, const AreaLayoutValues& v) {
  const int h = RowHeightOf(t, v);
  switch (t) {
    case 0:
    case 3: return RowRect(v.LeftMargin, v.TopMargin + (2 * i + 1) * (h + v.PairGap), w - v.RightMargin, h);
    case 1:
      // The typed block lies below all n material rows, with BlockGap added once between the
      // blocks.
      return RowRect(v.LeftMargin, v.TopMargin + (n + i) * (h + v.RowGap) + v.BlockGap, w - v.RightMargin, h);
    case 2:
      return RowRect((w - v.RightMargin + v.LeftMargin + v.ColumnGap) / 2, v.TopMargin + i * (h + v.RowGap),
                     w - v.RightMargin, h);
    case 4:
    case 5: return RowRect(v.LeftMargin, v.TopMargin + i * (h + v.RowGap), w - v.RightMargin, h);
    case 6:
    case 8: {
      const int c = (w - 2 * v.SideMargin - v.ColumnGap - k) / 2;
      // Equals SideMargin + c + ColumnGap before rounding: 8 + 232 + 20 = 260 in the example
      // above.
      const int left = (v.ColumnGap + w - k) / 2;
      return RowRect(left, v.TopMargin + i * (h + v.PairGap), left + c, h);
    }
    case 7:
      // Free input: rows as wide as the practice area (the text rectangle of
      // the type is that wide too), not a narrow column in an empty screen.
      return RowRect(v.LeftMargin, v.TopMargin + i * (h + v.PairGap) + 100, w - v.RightMargin, h);
    default: return Rect{};
  }
}

Rect RowTextRect(int t, const Rect& row, int w, const AreaLayoutValues& v) {
  const int h = row.bottom - row.top;
  const int inset = (t == 6 || t == 8) ? v.NarrowInset : v.TextInset;
  const int right =
      t == 7 ? w - v.TextInset - v.RightMargin - v.LeftMargin : (row.right - row.left) - inset;
  // Centres the font in the row: height 30 with font 24 gives 3 to 27.
  return Rect{inset, (h - v.FontHeight) / 2, right, (h + v.FontHeight) / 2};
}

int AvailableLineWidth(int t, int w, int k, const AreaLayoutValues& v) {
  switch (t) {
    case 2:
      return (w - v.ColumnGap - v.RightMargin - v.LeftMargin) / 2 - 2 * v.TextInset;
    case 6:
    case 8:
      return (w - 2 * v.SideMargin - v.ColumnGap - k) / 2 - 2 * v.NarrowInset;
    case 7:
      // Still the width of half an area, although TypedRowRect makes these rows full width.
      return (w - v.ColumnGap - v.RightMargin - v.LeftMargin - k) / 2 - 2 * v.TextInset;
    default:
      return w - 2 * v.TextInset - v.RightMargin - v.LeftMargin;
  }
}

int FreeLineWidth(int t, int w, const AreaLayoutValues& v) {
  switch (t) {
    case 2:
    case 6:
    case 8:
      return (w - v.RightMargin - v.LeftMargin - 440) / 2 - 2 * v.TextInset;
    default:
      return w - 2 * v.TextInset - v.RightMargin - v.LeftMargin;
  }
}

}  // namespace quillmoor
