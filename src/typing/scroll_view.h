#pragma once

namespace quillmoor {

// Which material line each row of the input area shows. `rows` is the number
// of typed rows b, `current` the current line c. Scroll modes: 0 by page,
// 1 synchronous, 2 by line, 3 half page; any other value v keeps v lines above
// the current line once c >= v (by line is v = 2), with v limited to
// 0 .. rows - 1 so that the current line always has a row. Synchronous
// scrolling shows b - 1 lines, each in row a mod b; a single row shows the
// current line.

// Row of line `line`, or -1 when it is not shown.
int LineSlot(int scroll_mode, int rows, int current, int line);
// Line shown by row `slot`, or -1 for a row that shows nothing.
int SlotLine(int scroll_mode, int rows, int current, int slot);

// Rows of the nine layout types. `rows_of_type` is rows(t) of the skin's table.
// Material rows (0 for the types that show the material inside the typed rows
// or have none) and typed rows.
int MaterialRowCount(int layout_type, int rows_of_type);
int TypedRowCount(int layout_type, int rows_of_type);

}  // namespace quillmoor
