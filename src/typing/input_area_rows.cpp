// The InputArea's view of its lines: moving the current line, which line each
// row shows, the rows' records and their colours, and the caret.
#include <algorithm>

#include "typing/input_area.h"
#include "typing/layout_types.h"
#include "typing/scroll_view.h"

namespace quillmoor {
namespace {

// Records start as kNormal and ColourRow sets the other statuses afterwards, so rebuilding a row
// also drops the colours of cells that are no longer typed.
void AppendRun(std::vector<RowRecord>& records, const ByteString& cells, const LineSpan& span) {
  records.reserve(records.size() + span.count);
  for (int i = span.first; i < span.first + span.count; ++i) {
    records.push_back(RowRecord{CellAt(cells, i), CellStatus::kNormal});
  }
}

}  // namespace

// The qualified name reaches the free function; unqualified, the name would find this member
// instead.
int InputArea::LineSlot(int line) const {
  return quillmoor::LineSlot(scroll_mode_, RowCount(), current_line_, line);
}

int InputArea::SlotLine(int slot) const {
  return quillmoor::SlotLine(scroll_mode_, RowCount(), current_line_, slot);
}

int InputArea::GoToLine(int n) {
  // In compare mode the material's line count is the limit: with five material lines n = 4 passes
  // and n = 5 is refused. Free input has no such limit.
  if (compare_mode_ && n >= static_cast<int>(material_lines_.size())) return -1;
  if (n < 0) n = 0;
  const int old = current_line_;
  // A current line without a row cannot be left (it is checked before any
  // entry is added, so that the current line stays the last typed entry).
  if (old >= 0 && LineSlot(old) < 0) return -1;
  // Must be asked before current_line_ changes, since LineSlot works from the current line: it
  // tells whether n already has a row in the page being shown.
  const bool shown_before = old >= 0 && LineSlot(n) >= 0;
  while (static_cast<int>(typed_lines_.size()) <= n) AddTypedLine();
  current_line_ = n;
  // The move has already happened here; -1 just reports that no line was current before, and the
  // display calls are skipped.
  if (old < 0) return -1;
  if (display_) display_->FocusRow(LineSlot(n));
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
  // Also -1 for a typed line past the material, which free input can reach; ColourRow then leaves
  // the row alone.
  row.line = material_line ? n : -1;
  row.material.clear();
  row.typed.clear();
  if (TypedRowShowsMaterial(layout_type_)) {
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
    // Comes after the records are rebuilt, because CaretColumn may count row.typed.
    if (n == current_line_ && n >= 0) display_->PlaceCaret(slot, CaretColumn());
  }
}

void InputArea::RefreshAllRows() {
  for (int s = 0; s < RowCount(); ++s) RefreshRow(s);
}

// Compares column by column up to the shorter of the material and typed line. Material "ab " with
// "ax" typed gives two columns: a finished, b against x an error, the space untouched. Nothing is
// set back to kNormal here; that takes RefreshRow.
void InputArea::ColourRow(int slot) {
  AreaRow& row = rows_[slot];
  const int a = row.line;
  if (a < 0 || a >= static_cast<int>(material_lines_.size())) return;
  const int typed = a < static_cast<int>(typed_lines_.size()) ? typed_lines_[a].count : 0;
  const int columns = std::min(material_lines_[a].count, typed);
  const bool typed_only = ColoursTypedRowOnly(layout_type_);
  for (int k = 0; k < columns; ++k) {
    CellStatus status =
        MaterialCell(a, k) == TypedCell(a, k) ? CellStatus::kFinished : CellStatus::kError;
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
  // The typed row holds material here, so its size is not the typing position: for "ab " with "ax"
  // typed the caret is at 2, not 3.
  if (TypedRowShowsMaterial(layout_type_)) {
    bool has = current_line_ >= 0 && current_line_ < static_cast<int>(typed_lines_.size());
    return has ? typed_lines_[current_line_].count : 0;
  }
  int slot = LineSlot(current_line_);
  return slot >= 0 ? static_cast<int>(rows_[slot].typed.size()) : 0;
}

void InputArea::PlaceCaret() {
  const int slot = LineSlot(current_line_);
  if (slot < 0 || !display_) return;
  display_->PlaceCaret(slot, CaretColumn());
}

}  // namespace quillmoor
