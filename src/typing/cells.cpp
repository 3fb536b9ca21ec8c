/*
 * Converts GBK text into the engine's two-byte cells and back to bytes, one left-to-right pass
 * that consumes one or two source bytes per cell.
 */
#include "typing/cells.h"

namespace quillmoor {

ByteString Cell::Bytes() const {
  if (!present_) return ByteString();
  const char bytes[2] = {static_cast<char>(first_), static_cast<char>(second_)};
  return ByteString(bytes, 2);
}

ByteString EncodeCells(const char* text, int length) {
  ByteString cells;
  if (text == nullptr || length <= 0) return cells;
  // Every source byte yields at most one cell of two bytes.
  cells.Reserve(2 * length + 1);
  // Unsigned, so that bytes from 0x80 up do not compare as negative.
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  char out[2];
  for (int i = 0; i < length;) {
    unsigned char b = p[i];
    if (b == 0x0D && i + 1 < length && p[i + 1] == 0x0A) {
      out[0] = 0x0D;
      out[1] = 0x0A;
      i += 2;
    } else if (b >= 0x80 && i + 1 < length) {
      out[0] = static_cast<char>(b);
      out[1] = static_cast<char>(p[i + 1]);
      i += 2;
    } else {
      out[0] = 0;
      out[1] = static_cast<char>(b);
      i += 1;
    }
    cells.Append(out, 2);
  }
  return cells;
}

ByteString EncodeCells(const ByteString& text) { return EncodeCells(text.Data(), text.Length()); }

// An empty cell is not skipped: it appends 00 00, so callers check IsEmpty where that matters.
void AppendCell(ByteString& cells, Cell cell) {
  const char bytes[2] = {static_cast<char>(cell.First()), static_cast<char>(cell.Second())};
  cells.Append(bytes, 2);
}

bool IsAsciiAlnumCell(Cell cell) {
  // The second byte of a GBK character can fall in the ASCII letter range, so two-byte cells are
  // ruled out first.
  if (!cell.IsSingleByte()) return false;
  unsigned char c = cell.Second();
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace quillmoor
