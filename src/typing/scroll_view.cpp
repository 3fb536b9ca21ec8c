#include "typing/scroll_view.h"

#include <algorithm>

#include "typing/layout_types.h"

namespace quillmoor {
namespace {

int FloorMod(int a, int b) {
  int m = a % b;
  return m < 0 ? m + b : m;
}

// Lines kept above the current line by "keep v lines above" scrolling. A value
// of b or more would leave the current line without a row, and the typing
// position could then never move again.
int LinesAbove(int v, int rows) { return std::clamp(v, 0, rows - 1); }

// Lines shown by synchronous scrolling: b - 1 lines around the current one.
// A single row would show none at all (and the current line could never be
// left), so it shows the current line.
void SynchronousRange(int b, int c, int& lo, int& hi) {
  if (b == 1) {
    lo = hi = c;
    return;
  }
  lo = c - b / 2 + 1;
  hi = c + (b + 1) / 2 - 1;
}

}  // namespace

int LineSlot(int scroll_mode, int rows, int current, int line) {
  const int b = rows;
  const int c = current;
  const int a = line;
  if (b <= 0 || a < 0) return -1;
  switch (scroll_mode) {
    case 0: {
      int page_first = c - c % b;
      return (a >= page_first && a < page_first + b) ? a % b : -1;
    }
    case 1: {
      int lo, hi;
      SynchronousRange(b, c, lo, hi);
      return (a >= lo && a <= hi) ? a % b : -1;
    }
    case 3: {
      int h = b / 2 + 1;
      if (c < h) return a < b ? a : -1;
      int top = c % h;
      int d = a - c;
      return (d >= -top && d < b - top) ? top + d : -1;
    }
    default: {
      int v = LinesAbove(scroll_mode, b);
      if (c < v) return a < b ? a : -1;
      int d = a - c;
      return (d >= -v && d < b - v) ? v + d : -1;
    }
  }
}

int SlotLine(int scroll_mode, int rows, int current, int slot) {
  const int b = rows;
  const int c = current;
  const int s = slot;
  if (b <= 0 || s < 0 || s >= b) return -1;
  int line;
  switch (scroll_mode) {
    case 0:
      line = s + b * (c / b);
      break;
    case 1: {
      int lo, hi;
      SynchronousRange(b, c, lo, hi);
      line = lo + FloorMod(s - lo, b);
      if (line > hi) return -1;  // the empty row between the newest and the oldest line
      break;
    }
    case 3: {
      int h = b / 2 + 1;
      line = c + s - c % h;
      break;
    }
    default: {
      int v = LinesAbove(scroll_mode, b);
      line = c < v ? s : c + s - v;
      break;
    }
  }
  return line < 0 ? -1 : line;
}

int MaterialRowCount(int layout_type, int rows_of_type) {
  const LayoutTypeRow* row = LayoutTypeRowOf(layout_type);
  return row != nullptr ? RowsOfShare(row->material_rows, rows_of_type) : 0;
}

int TypedRowCount(int layout_type, int rows_of_type) {
  const LayoutTypeRow* row = LayoutTypeRowOf(layout_type);
  return row != nullptr ? RowsOfShare(row->typed_rows, rows_of_type) : 0;
}

}  // namespace quillmoor
