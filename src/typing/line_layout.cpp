#include "typing/line_layout.h"

#include <algorithm>

#include "platform/gbk.h"

namespace quillmoor {
namespace {

struct PunctuationSet {
  std::vector<uint16_t> codes;
  PunctuationSet() {
    ByteString cells = EncodeCells(ByteString(Gbk(" !:;,.?！：；，。？！：；，。？")));
    for (int i = 0; i < CellCount(cells); ++i) codes.push_back(CellAt(cells, i).Code());
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  }
};

const PunctuationSet& Punctuation() {
  static const PunctuationSet set;
  return set;
}

bool IsDigitCell(Cell cell) { return cell.IsSingleByte() && cell.Second() >= '0' && cell.Second() <= '9'; }

// End (exclusive) of the unit that starts at cell i. A mark between two digits
// (12.34, 1,000, 12:30) belongs to the number, so a number is never split.
int UnitEnd(const ByteString& cells, int n, int i) {
  if (IsLayoutPunctuation(CellAt(cells, i))) return i + 1;
  int j = i + 1;
  for (;;) {
    while (j < n && IsAsciiAlnumCell(CellAt(cells, j))) ++j;
    if (j + 1 < n && IsDigitCell(CellAt(cells, j - 1)) && IsLayoutPunctuation(CellAt(cells, j)) &&
        CellAt(cells, j) != Cell(0, ' ') && IsDigitCell(CellAt(cells, j + 1))) {
      j += 2;
      continue;
    }
    break;
  }
  if (j < n && IsLayoutPunctuation(CellAt(cells, j))) ++j;
  return j;
}

}  // namespace

bool IsLayoutPunctuation(Cell cell) {
  const auto& codes = Punctuation().codes;
  return std::binary_search(codes.begin(), codes.end(), cell.Code());
}

int RunWidth(const ByteString& cells, int first, int count, const CellMeasure& measure,
             int char_spacing) {
  int width = 0;
  for (int i = first; i < first + count; ++i) width += measure.CellWidth(CellAt(cells, i));
  return width + count * char_spacing;
}

std::vector<LineSpan> LayoutLines(const ByteString& cells, int available_width,
                                  const CellMeasure& measure, int char_spacing) {
  std::vector<LineSpan> lines;
  const int n = CellCount(cells);
  LineSpan line;
  int line_width = 0;
  int i = 0;
  while (i < n) {
    if (CellAt(cells, i) == kLineBreakCell) {
      ++line.count;
      line_width = available_width;  // the line is full; later breaks still join it
      ++i;
      continue;
    }
    int end = UnitEnd(cells, n, i);
    int unit_width = RunWidth(cells, i, end - i, measure, char_spacing);
    if (line.count == 0 && unit_width >= available_width) {
      // Cut the unit to the longest head that stays below the line width.
      int cut = i + 1;
      int width = RunWidth(cells, i, 1, measure, char_spacing);
      while (cut < end) {
        int next = width + measure.CellWidth(CellAt(cells, cut)) + char_spacing;
        if (next >= available_width) break;
        width = next;
        ++cut;
      }
      end = cut;
      unit_width = width;
    }
    // An empty line always takes the unit: a single cell wider than the line
    // would otherwise close empty lines for ever.
    if (line.count > 0 && line_width + unit_width > available_width) {
      lines.push_back(line);
      line = LineSpan{i, 0};
      line_width = 0;
      continue;
    }
    line.count += end - i;
    line_width += unit_width;
    i = end;
  }
  if (line.count > 0) lines.push_back(line);
  return lines;
}

}  // namespace quillmoor
