#pragma once

#include <cstdint>
#include <vector>

#include "foundation/byte_string.h"
#include "typing/typing_display.h"

namespace quillmoor {

// One line of a cell string: index of its first cell and its number of cells.
struct LineSpan {
  int32_t first = 0;
  int32_t count = 0;
  bool operator==(const LineSpan&) const = default;
};

// Pixel width of `count` cells of `cells` from cell `first`: the sum of the
// cells' widths plus count x char_spacing.
int RunWidth(const ByteString& cells, int first, int count, const CellMeasure& measure,
             int char_spacing);

// Breaks material cells into lines no wider than `available_width` px: English
// words stay whole, a punctuation mark never starts a line, a unit wider than
// a line is cut, and line-break cells end their line (several in a row stay in
// one line). The spans are consecutive and cover every cell; empty material
// gives no lines.
std::vector<LineSpan> LayoutLines(const ByteString& cells, int available_width,
                                  const CellMeasure& measure, int char_spacing);

// Whether a cell belongs to the punctuation set of the line layout.
bool IsLayoutPunctuation(Cell cell);

}  // namespace quillmoor
