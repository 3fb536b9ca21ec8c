#pragma once

#include <cstdint>
#include <string>

#include "typing/cells.h"

namespace quillmoor {

// Widths of characters in the rows' font, in pixels. The line layout and the
// free-input line wrap take every width from here, so the same code runs with
// real fonts in the window and with a fixed metric in tests and tools.
class CellMeasure {
 public:
  virtual ~CellMeasure() = default;
  // Text extent of the cell's character: the second byte alone when the first
  // byte is 0, else both bytes.
  virtual int CellWidth(Cell cell) const = 0;
};

// A fixed metric: `narrow` px for a single-byte cell, `wide` px for any other.
class FixedCellMeasure : public CellMeasure {
 public:
  FixedCellMeasure(int narrow, int wide) : narrow_(narrow), wide_(wide) {}
  int CellWidth(Cell cell) const override { return cell.First() == 0 ? narrow_ : wide_; }

 private:
  int narrow_;
  int wide_;
};

// What the InputArea asks of its window. The area keeps the contents and
// statuses of every row itself (InputArea::Row); these calls only tell the
// window what to repaint. Slots are typed-row indexes 0 .. rows - 1; the
// material row of the same index (in layout types that have one) changes with it.
// Every call may do nothing.
class TypingDisplay {
 public:
  virtual ~TypingDisplay() = default;
  // The records of row `slot` were rebuilt (all statuses 0).
  virtual void RefreshRow(int slot) = 0;
  // The statuses of row `slot` changed.
  virtual void RecolourLine(int slot) = 0;
  // Every row may have changed: repaint all of them.
  virtual void RecolourAll() = 0;
  // The row `slot`, showing the current line, takes the focus and is repainted.
  virtual void FocusRow(int slot) = 0;
  // The caret goes into typed row `slot` before record `column` (the record
  // count: after the last one). The input method's window follows it.
  virtual void PlaceCaret(int slot, int column) = 0;
};

// A display that ignores every call.
class NullTypingDisplay : public TypingDisplay {
 public:
  void RefreshRow(int) override {}
  void RecolourLine(int) override {}
  void RecolourAll() override {}
  void FocusRow(int) override {}
  void PlaceCaret(int, int) override {}
};

// The InputArea's two notifications to its host, called synchronously.
class InputAreaListener {
 public:
  virtual ~InputAreaListener() = default;
  // KeyInput (0x803B): a typed byte before it is compared. `buffer` holds the
  // byte; the host's input filter may replace it with another text (at most
  // 295 bytes; it ends at the first NUL), possibly empty.
  virtual void KeyInput(unsigned char byte, std::string& buffer) = 0;
  // CellTyped (0x803D): cell code and result: +1 correct, -1 wrong, minus the
  // cells skipped by an early Enter, 0 with kBackspaceCode for a removed cell.
  virtual void CellTyped(uint16_t code, int result) = 0;
};

}  // namespace quillmoor
