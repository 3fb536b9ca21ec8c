#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

namespace quillmoor {

// Text inside the typing engine is a ByteString of 2-byte cells, one per shown
// character: a GBK character keeps its two bytes, a single-byte character b
// becomes 0x00 b, and CR LF becomes the one line-break cell 0x0D 0x0A.
// Positions in the engine count cells, not bytes.

// One cell, or none (a query that finds no cell). Equal when both bytes are equal.
class Cell {
 public:
  constexpr Cell() = default;
  constexpr Cell(unsigned char first, unsigned char second)
      : first_(first), second_(second), present_(true) {}
  // The cell of a 16-bit code (first byte low).
  static constexpr Cell FromCode(uint16_t code) {
    return Cell(static_cast<unsigned char>(code & 0xFF), static_cast<unsigned char>(code >> 8));
  }

  constexpr bool IsEmpty() const { return !present_; }
  constexpr unsigned char First() const { return first_; }
  constexpr unsigned char Second() const { return second_; }
  // First byte low, second byte high: a gives 0x6100, the line break 0x0A0D.
  constexpr uint16_t Code() const { return static_cast<uint16_t>(first_ | (second_ << 8)); }
  // A single-byte character (first byte 0).
  constexpr bool IsSingleByte() const { return present_ && first_ == 0; }
  // The cell's bytes: 2, or none for an empty cell.
  ByteString Bytes() const;

  constexpr bool operator==(const Cell& o) const {
    return present_ == o.present_ && (!present_ || (first_ == o.first_ && second_ == o.second_));
  }
  constexpr bool operator!=(const Cell& o) const { return !(*this == o); }

 private:
  unsigned char first_ = 0;
  unsigned char second_ = 0;
  bool present_ = false;
};

inline constexpr Cell kLineBreakCell{0x0D, 0x0A};
inline constexpr Cell kSpaceCell{0x00, 0x20};
inline constexpr Cell kFullWidthSpaceCell{0xA1, 0xA1};
inline constexpr uint16_t kLineBreakCode = 0x0A0D;
inline constexpr uint16_t kBackspaceCode = 0x0800;

// GBK text to cells, left to right (a lone trailing lead byte and a CR without
// LF become single-byte cells; a trail byte is taken without validation).
ByteString EncodeCells(const char* text, int length);
ByteString EncodeCells(const ByteString& text);

// Number of whole cells of a cell string.
inline int CellCount(const ByteString& cells) { return cells.Length() / 2; }
// Cell i of a cell string; the caller guarantees 0 <= i < CellCount.
inline Cell CellAt(const ByteString& cells, int i) { return Cell(cells[2 * i], cells[2 * i + 1]); }
// Appends one cell's two bytes.
void AppendCell(ByteString& cells, Cell cell);

// ASCII letter or digit cell (A-Z, a-z, 0-9).
bool IsAsciiAlnumCell(Cell cell);

}  // namespace quillmoor
