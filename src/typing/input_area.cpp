/*
 * Keeps the material and the typed text as cell strings, cuts both into lines, and mirrors the
 * lines in view into row records for the display. A key passes from KeyInput through TypeByte to
 * Backspace, Enter or TypeCharacter, which change the typed text, move the current line with
 * GoToLine, refresh rows and notify the listener. Line numbers count through the text while slots
 * count the visible rows; LineSlot and SlotLine translate between them and depend on the current
 * line. SetMaterial cuts lines with the widths in force, so SetLineWidths has to come before it.
 */
#include "typing/input_area.h"

#include <algorithm>
#include <cstring>

#include "typing/layout_types.h"
#include "typing/scroll_view.h"

namespace quillmoor {
namespace {

constexpr unsigned char kBackspaceByte = 8;
constexpr unsigned char kEnterByte = 13;
constexpr unsigned char kLineFeedByte = 10;
// The host's filter result is a NUL-terminated text of a 296-byte buffer.
constexpr size_t kMaxKeyText = 295;

}  // namespace

InputArea::InputArea(const CellMeasure* measure, TypingDisplay* display,
                     InputAreaListener* listener)
    : measure_(measure), display_(display), listener_(listener) {}

void InputArea::SetDisplay(TypingDisplay* display) { display_ = display; }

// Replaces all row records with blank ones and draws nothing; the caller has to refresh. A
// negative row count gives no rows.
void InputArea::SetView(int layout_type, int scroll_mode, int rows) {
  layout_type_ = layout_type;
  scroll_mode_ = scroll_mode;
  rows_.assign(rows > 0 ? rows : 0, AreaRow{});
}

void InputArea::SetLineWidths(int layout_width, int free_width, int char_spacing) {
  layout_width_ = layout_width;
  free_width_ = free_width;
  char_spacing_ = char_spacing;
}

void InputArea::SetScrollMode(int scroll_mode) {
  scroll_mode_ = scroll_mode;
  RefreshAllRows();
  RecolourAll();
}

void InputArea::SetLayoutType(int layout_type, int rows) {
  if (layout_type < 0) return;
  SetView(layout_type, scroll_mode_, rows);
  if (display_) display_->RecolourAll();
  // Copies, because ResetArea empties both members. The typed text is then typed again, since its
  // line cuts can differ under the new layout.
  ByteString material = material_;
  ByteString typed = typed_;
  ResetArea();
  SetMaterial(material);
  ReplayTyped(typed);
}

void InputArea::ResetArea() {
  for (AreaRow& row : rows_) row = AreaRow{};
  if (display_) {
    for (int s = 0; s < RowCount(); ++s) display_->RefreshRow(s);
  }
  current_line_ = 0;
  material_ = ByteString();
  typed_ = ByteString();
  material_lines_.clear();
  typed_lines_.clear();
}

void InputArea::SetMaterial(const ByteString& cells) {
  material_ = cells;
  pending_lead_ = 0;
  material_lines_ = LayoutLines(material_, layout_width_, *measure_, char_spacing_);
  // With no current line, GoToLine(0) just sets the position and draws nothing, so the rows are
  // refreshed here. In compare mode with no material lines it refuses, the line stays -1, and
  // TypeByte ignores input.
  current_line_ = -1;
  GoToLine(0);
  RefreshAllRows();
  RecolourAll();
}

int InputArea::ReplayTyped(const ByteString& cells) {
  ++replaying_;
  for (int i = 0; i < cells.Length(); ++i) {
    // Feeds the cells back as the bytes of the keys: 00 61 gives 61, and D6 D0 gives lead and
    // trail byte. A line break gives 0D, which acts as Enter, and 0A, which TypeCharacter drops.
    if (cells[i] != 0) TypeByte(cells[i]);
  }
  --replaying_;
  RecolourAll();
  PlaceCaret();
  // The line reached, counted from 1.
  return current_line_ + 1;
}

void InputArea::KeyInput(unsigned char byte) {
  if (!accepting_) return;
  std::string buffer(1, static_cast<char>(byte));
  // The listener may change the buffer, so one key can end up as no text, other text or several
  // characters.
  if (listener_) listener_->KeyInput(byte, buffer);
  // Ends the text at the first NUL or at 295 bytes. Without a NUL, find returns npos and the limit
  // applies; the second min keeps resize from lengthening a short buffer.
  size_t end = std::min(buffer.find('\0'), kMaxKeyText);
  buffer.resize(std::min(end, buffer.size()));
  for (char b : buffer) TypeByte(static_cast<unsigned char>(b));
}

Cell InputArea::MaterialCell(int line, int column) const {
  // Positions outside the text give the empty cell, which equals no real cell, so callers can
  // compare without checking bounds first.
  if (line < 0 || line >= static_cast<int>(material_lines_.size())) return Cell();
  const LineSpan& span = material_lines_[line];
  if (column < 0 || column >= span.count) return Cell();
  return CellAt(material_, span.first + column);
}

Cell InputArea::TypedCell(int line, int column) const {
  if (line < 0 || line >= static_cast<int>(typed_lines_.size())) return Cell();
  const LineSpan& span = typed_lines_[line];
  if (column < 0 || column >= span.count) return Cell();
  return CellAt(typed_, span.first + column);
}

int InputArea::MaterialCount(int line) const {
  if (line < 0 || line >= static_cast<int>(material_lines_.size())) return 0;
  return material_lines_[line].count;
}

// Free input wraps as the material's lines are cut: a word that reaches the
// end of a line goes on the next one whole, unless it fills its line alone.
void InputArea::CarryWord(int line, Cell next) {
  if (!IsAsciiAlnumCell(next) || line + 1 >= static_cast<int>(typed_lines_.size())) return;
  LineSpan& from = typed_lines_[line];
  LineSpan& to = typed_lines_[line + 1];
  // Moving the border works only while the next line is still empty and begins exactly where this
  // one ends.
  if (to.count != 0 || to.first != from.first + from.count) return;
  int word = 0;
  while (word < from.count && IsAsciiAlnumCell(CellAt(typed_, from.first + from.count - 1 - word))) ++word;
  if (word == 0 || word == from.count) return;
  // No text moves, just the border between the spans. With "see wor" typed and "d" next, the
  // counts go from 7 and 0 to 4 and 3, and the next line starts three cells earlier.
  from.count -= word;
  to.first -= word;
  to.count = word;
  RefreshRow(LineSlot(line));
  RefreshRow(LineSlot(line + 1));
}

// A new line starts at the end of the typed text, so lines are added in order and their spans
// follow one another without gaps.
void InputArea::AddTypedLine() { typed_lines_.push_back(LineSpan{CellCount(typed_), 0}); }

// The end of the typed text belongs to the last line, so the caller must be on that line and it
// must hold at least one cell.
void InputArea::RemoveLastTypedCell() {
  typed_ = typed_.Left(typed_.Length() - 2);
  --typed_lines_.back().count;
}

void InputArea::Notify(uint16_t code, int result) {
  if (listener_) listener_->CellTyped(code, result);
}

Cell InputArea::ExpectedCell() const {
  int line = current_line_;
  if (line < 0 || line >= static_cast<int>(typed_lines_.size())) return Cell();
  int column = typed_lines_[line].count;
  const int lines = static_cast<int>(material_lines_.size());
  // A typed line may be longer than its material line, so the surplus runs on into the following
  // ones: with 10 material cells in the line and 12 typed, the answer is column 2 of the next
  // line.
  while (line < lines && column >= material_lines_[line].count) {
    column -= material_lines_[line].count;
    ++line;
  }
  return line < lines ? MaterialCell(line, column) : Cell();
}

ByteString InputArea::CurrentWord() const {
  ByteString word;
  int line = current_line_;
  if (line < 0 || line >= static_cast<int>(typed_lines_.size())) return word;
  for (int k = typed_lines_[line].count; k < MaterialCount(line); ++k) {
    Cell cell = MaterialCell(line, k);
    // Tests the second byte alone, which ends the word at an ASCII space but not at a full-width
    // one. The end of the material line ends it too.
    if (cell.Second() == 0x20) break;
    AppendCell(word, cell);
  }
  return word;
}

Cell InputArea::LastTypedSource() const {
  int line = current_line_;
  if (line < 0 || line >= static_cast<int>(typed_lines_.size())) return Cell();
  int n = typed_lines_[line].count;
  // At the start of a line the last typed cell is on the line above. If nothing was typed there,
  // the last cell of its material line is used.
  if (n >= 1) return MaterialCell(line, n - 1);
  if (line > 0) {
    int column = typed_lines_[line - 1].count - 1;
    if (column == -1) column = MaterialCount(line - 1) - 1;
    return MaterialCell(line - 1, column);
  }
  return Cell();
}

void InputArea::TypeByte(unsigned char byte) {
  const int line = current_line_;
  if (line < 0) return;
  while (static_cast<int>(typed_lines_.size()) <= line) AddTypedLine();
  const int c = typed_lines_[line].count;
  const int e = MaterialCount(line);
  // While a lead byte waits, 8 and 13 are taken as its trail byte, not as Backspace or Enter.
  if (pending_lead_ == 0 && byte == kBackspaceByte) {
    Backspace(line, c);
  } else if (pending_lead_ == 0 && byte == kEnterByte) {
    Enter(line, c, e);
  } else {
    TypeCharacter(byte, line, c, e);
  }
}

void InputArea::Backspace(int line, int c) {
  if (c == 0) {
    if (line == 0) return;
    if (GoToLine(line - 1) < 0) return;
    // Dropped after the move has succeeded; otherwise the current line would be left without an
    // entry.
    typed_lines_.pop_back();
    // Without line-break mode a backspace at a line start removes the last
    // character of the line above; with it, it only moves there.
    if (!line_break_mode_) TypeByte(kBackspaceByte);
    return;
  }
  RemoveLastTypedCell();
  if (c > 1) {
    RefreshRow(LineSlot(line));
    ShowLineColours(line);
  } else if (line == 0) {
    RefreshRow(LineSlot(line));
  } else {
    const LineSpan& above = typed_lines_[line - 1];
    bool above_ends_with_break =
        above.count > 0 && CellAt(typed_, above.first + above.count - 1) == kLineBreakCell;
    // The line has just lost its single cell. After a line break, or in line-break mode, the caret
    // stays on the empty line; otherwise the line came from wrapping, so the caret returns to the
    // end of the line above.
    if (above_ends_with_break || line_break_mode_) {
      RefreshRow(LineSlot(line));
    } else if (GoToLine(line - 1) >= 0) {
      typed_lines_.pop_back();
    }
  }
  Notify(kBackspaceCode, 0);
}

void InputArea::Enter(int line, int c, int e) {
  if (compare_mode_) {
    if (line >= static_cast<int>(material_lines_.size()) - 1) return;
    // The line is already complete, so Enter moves on without adding a cell or notifying.
    if (c >= e) {
      GoToLine(line + 1);
      return;
    }
  }
  AppendCell(typed_, kLineBreakCell);
  ++typed_lines_[line].count;
  int result = 1;
  compared_ = MaterialCell(line, c);
  // An early Enter reports the skipped cells as a negative number: after 6 of 10 cells the result
  // is -4.
  if (compare_mode_ && compared_ != kLineBreakCell) result = c - e;
  // Move before notifying: after an early Enter the typing position is on the
  // next line, and the page's look at the expected cell (auto-typing, the
  // keyboard hint) must see that line, not the skipped rest of this one.
  GoToLine(line + 1);
  Notify(kLineBreakCode, result);
}

void InputArea::TypeCharacter(unsigned char byte, int line, int c, int e) {
  Cell cell;
  if (pending_lead_ != 0) {
    cell = Cell(pending_lead_, byte);
  } else if (byte >= 0x80) {
    pending_lead_ = byte;
    // Nothing is typed or reported until the trail byte arrives.
    return;
  } else if (byte == kLineFeedByte) {
    return;
  } else {
    cell = Cell(0, byte);
  }

  Cell expected = ExpectedCell();
  // The two kinds of space count as equal. The expected one is stored, so the comparison here and
  // the later colouring both see a match.
  if ((expected == kSpaceCell && cell == kFullWidthSpaceCell) ||
      (expected == kFullWidthSpaceCell && cell == kSpaceCell)) {
    cell = expected;
  }

  bool full;
  if (compare_mode_) {
    full = c >= e;
  } else {
    // A typed line always takes one cell, however wide, so that a cell wider
    // than the line cannot push the position on from line to line for ever.
    full = c > 0 && RunWidth(typed_, typed_lines_[line].first, c, *measure_, char_spacing_) +
                            measure_->CellWidth(cell) + char_spacing_ >
                        free_width_;
  }
  if (full) {
    // The byte is typed again on the next line, which may be full as well; this repeats until a
    // line has room or GoToLine refuses. In line-break mode a full line swallows characters until
    // Enter.
    if (!line_break_mode_ && GoToLine(line + 1) >= 0) {
      if (!compare_mode_) CarryWord(line, cell);
      TypeByte(byte);  // a pending lead byte stays pending for the new line
    } else {
      pending_lead_ = 0;
    }
    return;
  }

  // Cleared before Notify, because the listener may type further bytes from inside the call, and
  // they must not be joined to this lead byte.
  pending_lead_ = 0;
  AppendCell(typed_, cell);
  ++typed_lines_[line].count;
  int result = 1;
  compared_ = MaterialCell(line, c);
  if (compare_mode_ && cell != compared_) result = -1;
  Notify(cell.Code(), result);

  // The listener may have typed more (auto-typed characters) and moved on;
  // the inner calls already refreshed what they changed.
  if (current_line_ != line) return;
  // A completed line is left at once, and GoToLine redraws it. On the last material line GoToLine
  // refuses, so the row is refreshed below.
  if (compare_mode_ && typed_lines_[line].count >= MaterialCount(line) && !line_break_mode_ &&
      GoToLine(line + 1) >= 0) {
    return;
  }
  RefreshRow(LineSlot(line));
  ShowLineColours(line);
}

// The view of the lines: moving the current line, which line each row shows,
// the rows' records and their colours, and the caret.

namespace {

void AppendRun(std::vector<RowRecord>& records, const ByteString& cells, const LineSpan& span) {
  records.reserve(records.size() + span.count);
  for (int i = span.first; i < span.first + span.count; ++i) {
    records.push_back(RowRecord{CellAt(cells, i), CellStatus::kNormal});
  }
}

}  // namespace

int InputArea::LineSlot(int line) const {
  // The qualified name is needed: inside the class, plain LineSlot would find this member, not the
  // free function.
  return quillmoor::LineSlot(scroll_mode_, RowCount(), current_line_, line);
}

int InputArea::SlotLine(int slot) const {
  return quillmoor::SlotLine(scroll_mode_, RowCount(), current_line_, slot);
}

// Returns the new line, or -1 when the move is refused and also for the first placement, when
// there was no current line. Compare mode stops at the last material line; free input may go past
// it.
int InputArea::GoToLine(int n) {
  if (compare_mode_ && n >= static_cast<int>(material_lines_.size())) return -1;
  if (n < 0) n = 0;
  const int old = current_line_;
  // A current line without a row cannot be left (it is checked before any
  // entry is added, so that the current line stays the last typed entry).
  if (old >= 0 && LineSlot(old) < 0) return -1;
  // Worked out before current_line_ changes, since LineSlot depends on it.
  const bool shown_before = old >= 0 && LineSlot(n) >= 0;
  while (static_cast<int>(typed_lines_.size()) <= n) AddTypedLine();
  current_line_ = n;
  if (old < 0) return -1;
  if (display_) display_->FocusRow(LineSlot(n));
  // The target row was already in view, so redrawing the old line is enough. In the other cases
  // the rows may now show different lines and are all rebuilt.
  if (scroll_mode_ == 0 && shown_before) {
    RefreshRow(LineSlot(old));
    ShowLineColours(old);
    PlaceCaret();
  } else {
    RefreshAllRows();
    ShowAllColours();
  }
  return n;
}

void InputArea::RefreshRow(int slot) {
  if (slot < 0 || slot >= RowCount()) return;
  AreaRow& row = rows_[slot];
  const int n = SlotLine(slot);
  const bool material_line = n >= 0 && n < static_cast<int>(material_lines_.size());
  const bool typed_line = n >= 0 && n < static_cast<int>(typed_lines_.size());
  // A row without a material line gets -1, which makes ColourRow leave it alone.
  row.line = material_line ? n : -1;
  row.material.clear();
  row.typed.clear();
  if (TypedRowShowsMaterial(layout_type_)) {
    // In these layouts the typed row holds material cells, so what was typed shows up just as
    // their colours.
    if (material_line) AppendRun(row.typed, material_, material_lines_[n]);
  } else {
    if (material_line && HasMaterialRow(layout_type_)) {
      AppendRun(row.material, material_, material_lines_[n]);
    }
    if (typed_line) AppendRun(row.typed, typed_, typed_lines_[n]);
  }
  // Coloured before it is shown: a display that repaints only what changed
  // would otherwise see every cell change twice, to no colour and back.
  if (compare_mode_) ColourRow(slot);
  if (display_) {
    display_->RefreshRow(slot);
    if (n == current_line_ && n >= 0) display_->PlaceCaret(slot, CaretColumn());
  }
}

void InputArea::RefreshAllRows() {
  for (int s = 0; s < RowCount(); ++s) RefreshRow(s);
}

void InputArea::ColourRow(int slot) {
  AreaRow& row = rows_[slot];
  const int a = row.line;
  if (a < 0 || a >= static_cast<int>(material_lines_.size())) return;
  const int typed = a < static_cast<int>(typed_lines_.size()) ? typed_lines_[a].count : 0;
  const int columns = std::min(material_lines_[a].count, typed);
  const bool typed_only = ColoursTypedRowOnly(layout_type_);
  // Compares up to the shorter of the two lines. Cells are set to finished or error and never back
  // to normal, so after a deletion RefreshRow must rebuild the records first.
  for (int k = 0; k < columns; ++k) {
    CellStatus status = MaterialCell(a, k) == TypedCell(a, k) ? CellStatus::kFinished : CellStatus::kError;
    if (k < static_cast<int>(row.typed.size())) row.typed[k].status = status;
    if (!typed_only && k < static_cast<int>(row.material.size())) row.material[k].status = status;
  }
}

void InputArea::RecolourLine(int line) {
  const int slot = LineSlot(line);
  if (slot < 0) return;
  if (compare_mode_) ColourRow(slot);
  ShowLineColours(line);
}

// Tells the display to repaint from the statuses already stored; RecolourLine works them out
// first.
void InputArea::ShowLineColours(int line) {
  const int slot = LineSlot(line);
  if (slot >= 0 && display_) display_->RecolourLine(slot);
}

void InputArea::RecolourAll() {
  if (compare_mode_) {
    for (int s = 0; s < RowCount(); ++s) ColourRow(s);
  }
  ShowAllColours();
}

void InputArea::ShowAllColours() {
  if (display_) {
    display_->RecolourAll();
    display_->FocusRow(LineSlot(current_line_));
  }
  PlaceCaret();
}

int InputArea::CaretColumn() const {
  // Here the row's records cover the whole material line, so their number would put the caret at
  // its end; the count of typed cells is used instead.
  if (TypedRowShowsMaterial(layout_type_)) {
    bool has = current_line_ >= 0 && current_line_ < static_cast<int>(typed_lines_.size());
    return has ? typed_lines_[current_line_].count : 0;
  }
  int slot = LineSlot(current_line_);
  return slot >= 0 ? static_cast<int>(rows_[slot].typed.size()) : 0;
}

void InputArea::PlaceCaret() {
  const int slot = LineSlot(current_line_);
  // A current line outside the view has no slot, and the caret is left where it was.
  if (slot < 0 || !display_) return;
  display_->PlaceCaret(slot, CaretColumn());
}

}  // namespace quillmoor
