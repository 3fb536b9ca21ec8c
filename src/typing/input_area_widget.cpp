/*
 * Shows the text model as child row widgets and sends the bytes typed into them back to it.
 * BuildRows makes the rows of one layout type, and SyncRow then brings a slot's records in line
 * with the model's, repainting as little as it can. A key travels from a typed row through on_key
 * to the model's KeyInput, and changes come back through the display methods. Focus landing on the
 * area or on a wrong row is passed on until the current line's row holds it. Rows must be built
 * before the model reports lines, because SyncRow ignores a slot that has no row.
 */
#include "typing/input_area_widget.h"

#include <algorithm>

#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>

#include "platform/fonts.h"
#include "platform/qt_text.h"
#include "platform/screen_scale.h"
#include "typing/input_line.h"
#include "typing/layout_types.h"
#include "typing/scroll_view.h"

namespace quillmoor {
namespace {

// Whether a pattern has no transparent pixel (bitmaps come with an alpha
// channel for their key colour, used or not).
bool IsOpaque(const QImage& pattern) {
  // A null image reports no alpha channel, so without this test the next line would call it
  // opaque.
  if (pattern.isNull()) return false;
  if (!pattern.hasAlphaChannel()) return true;
  for (int y = 0; y < pattern.height(); ++y) {
    for (int x = 0; x < pattern.width(); ++x) {
      if (qAlpha(pattern.pixel(x, y)) != 255) return false;
    }
  }
  return true;
}

}  // namespace

InputAreaWidget::InputAreaWidget(InputArea& model, InputAreaLook look, QWidget* parent)
    : QWidget(parent), model_(model), look_(std::move(look)), widths_(65536, -1) {
  setFocusPolicy(Qt::StrongFocus);
  // The area paints all of itself, so a repaint of one typed cell does not
  // repaint the practice host beneath it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The parameter has been moved from, so the body reads look_. The height is the one MakeRow
  // gives the rows, which keeps CellWidth in step with what they draw.
  font_ = TypingFont(look_.values.FontHeight);
  gray_opaque_ = IsOpaque(look_.gray);
  white_opaque_ = IsOpaque(look_.white);
}

InputAreaWidget::~InputAreaWidget() {
  // The rows go with the widget; the model must not report to it any more.
  model_.SetDisplay(nullptr);
}

// An out-of-range slot, negative ones included, gives null, so callers can pass the model's
// LineSlot result unchecked.
InputLine* InputAreaWidget::TypedRow(int slot) const {
  return slot >= 0 && slot < RowCount() ? typed_rows_[static_cast<size_t>(slot)] : nullptr;
}

// Checked against its own vector, since RowCount counts typed rows and a layout may have no
// material rows at all.
InputLine* InputAreaWidget::MaterialRow(int slot) const {
  return slot >= 0 && slot < static_cast<int>(material_rows_.size())
             ? material_rows_[static_cast<size_t>(slot)]
             : nullptr;
}

InputLine* InputAreaWidget::MakeRow(const Rect& r, bool typed) {
  auto* row = new InputLine(this);
  row->hide();
  PlaceRow(row, r);
  row->SetColours(look_.colours);
  row->SetFontHeight(look_.values.FontHeight);
  row->SetCharSpacing(look_.values.CharSpacing);
  row->SetTypedRow(typed);
  row->SetSystemInputMethod(system_ime_);
  row->SetActive(typed);
  const bool gray = !typed || TypedRowIsGray(layout_type_);
  // SetBackground stores only the pointer, so the rows paint from the images inside look_.
  row->SetBackground(gray ? &look_.gray : &look_.white, gray ? gray_opaque_ : white_opaque_);
  // A material row gets no on_key, so its keyPressEvent ignores the key.
  if (typed) row->on_key = [this](unsigned char byte) { model_.KeyInput(byte); };
  // A click on any row sends the focus on to the row of the current line.
  row->on_focused = [this](InputLine* line) { RowFocused(line); };
  row->show();
  return row;
}

void InputAreaWidget::PlaceRow(InputLine* row, const Rect& r) const {
  // Right and bottom edges are exclusive: left 10 and right 110 make a row 100 wide.
  row->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  const Rect text = RowTextRect(layout_type_, r, width(), look_.values);
  row->SetTextRect(QRect(text.left, text.top, text.right - text.left, text.bottom - text.top));
}

// Positions come from the current width(), so resize the widget first.
void InputAreaWidget::FitRows() {
  const int rows = RowCount();
  for (int i = 0; i < rows; ++i) {
    if (InputLine* row = MaterialRow(i); row != nullptr) {
      PlaceRow(row, MaterialRowRect(layout_type_, i, rows, width(), look_.k_space, look_.values));
    }
    PlaceRow(TypedRow(i), TypedRowRect(layout_type_, i, rows, width(), look_.k_space, look_.values));
  }
  update();
}

void InputAreaWidget::SetSystemInputMethod(bool on) {
  system_ime_ = on;
  for (InputLine* row : typed_rows_) row->SetSystemInputMethod(on);
}

void InputAreaWidget::BuildRows(int layout_type, int rows) {
  // Pointers handed out earlier by TypedRow or MaterialRow dangle from here on.
  for (InputLine* row : material_rows_) delete row;
  for (InputLine* row : typed_rows_) delete row;
  material_rows_.clear();
  typed_rows_.clear();
  if (layout_type != layout_type_) update();
  // Must be set before the first MakeRow, which reads it for the text rectangle and the choice of
  // pattern.
  layout_type_ = layout_type;
  const int rows_of_type = layout_type >= 0 && layout_type < kLayoutTypeCount
                               ? look_.rows_of_type[static_cast<size_t>(layout_type)]
                               : 0;
  const bool has_material = MaterialRowCount(layout_type, rows_of_type) > 0;
  for (int i = 0; i < rows; ++i) {
    if (has_material) {
      material_rows_.push_back(MakeRow(
          MaterialRowRect(layout_type, i, rows, width(), look_.k_space, look_.values), false));
    }
    typed_rows_.push_back(
        MakeRow(TypedRowRect(layout_type, i, rows, width(), look_.k_space, look_.values), true));
    // The lead holds the material row back: if its own width would have it start at cell 5 while
    // the typed row still starts at cell 2, it starts at 2.
    if (has_material) material_rows_.back()->SetScrollLead(typed_rows_.back());
  }
  update();
}

void InputAreaWidget::SyncRow(int slot) {
  // The widget and the model can briefly disagree on the number of rows, for instance between
  // BuildRows and the model's SetLayoutType; a slot that either lacks is skipped.
  if (slot < 0 || slot >= RowCount() || slot >= model_.RowCount()) return;
  const AreaRow& data = model_.Row(slot);
  // The row keeps the records up to the first that differs in its cell or,
  // from there on, takes the model's; only that part of the row is repainted.
  auto sync = [](InputLine* line, const std::vector<RowRecord>& records) {
    if (line == nullptr) return;
    const int count = static_cast<int>(records.size());
    // Taken before any change, so that UpdateCells can tell whether the row scrolled and must be
    // repainted whole.
    const int first_visible = line->FirstVisible();
    int same_cells = 0;
    for (; same_cells < line->RecordCount() && same_cells < count; ++same_cells) {
      const auto& bytes = line->RecordAt(same_cells).bytes;
      const RowRecord& r = records[static_cast<size_t>(same_cells)];
      // Compared unsigned: where char is signed, a byte such as 0xD6 would read as -42.
      if (static_cast<unsigned char>(bytes[0]) != r.cell.First() ||
          static_cast<unsigned char>(bytes[1]) != r.cell.Second()) {
        break;
      }
    }
    int changed = -1;      // the first record that changed
    int changed_last = -1;  // the last, or -1 for all to the end
    // True for a differing cell, a row too long or a row too short. With "hex" shown and "he" in
    // the model, same_cells is 2, the row is cut to two cells and repainted from there to its
    // right edge.
    if (same_cells < line->RecordCount() || same_cells < count) {
      changed = same_cells;
      line->Truncate(same_cells);
      for (int i = same_cells; i < count; ++i) {
        const RowRecord& r = records[static_cast<size_t>(i)];
        const char bytes[2] = {static_cast<char>(r.cell.First()), static_cast<char>(r.cell.Second())};
        line->AppendCell(r.status, bytes, 2);
      }
    }
    const bool to_end = changed >= 0;
    // The kept cells may still have a new status. If only cells 1 and 3 changed colour, the
    // repaint runs from 1 to 3; if the tail was replaced too, only the left end moves.
    for (int i = 0; i < same_cells; ++i) {
      const CellStatus status = records[static_cast<size_t>(i)].status;
      if (line->RecordAt(i).status == status) continue;
      line->SetStatus(i, status);
      if (changed < 0 || i < changed) changed = i;
      if (!to_end) changed_last = std::max(changed_last, i);
    }
    if (changed >= 0) line->UpdateCells(changed, to_end ? -1 : changed_last, first_visible);
  };
  InputLine* material = MaterialRow(slot);
  sync(material, data.material);
  // Read between the two syncs, because new typed cells can move the material row through its
  // scroll lead without changing its records.
  const int material_first = material != nullptr ? material->FirstVisible() : 0;
  sync(TypedRow(slot), data.typed);
  // A material row wider than its place scrolls with the typed row.
  if (material != nullptr && material->FirstVisible() != material_first) material->update();
}

void InputAreaWidget::RefreshRow(int slot) { SyncRow(slot); }

// The same as RefreshRow, since SyncRow compares statuses as well as cells.
void InputAreaWidget::RecolourLine(int slot) { SyncRow(slot); }

void InputAreaWidget::RecolourAll() {
  for (int s = 0; s < RowCount(); ++s) SyncRow(s);
}

void InputAreaWidget::FocusRow(int slot) {
  InputLine* row = TypedRow(slot);
  if (row != nullptr && !row->hasFocus()) row->setFocus(Qt::OtherFocusReason);
}

void InputAreaWidget::FocusCurrentRow() {
  InputLine* row = TypedRow(model_.LineSlot(model_.CurrentLine()));
  if (row == nullptr) row = TypedRow(0);
  if (row != nullptr) row->setFocus(Qt::OtherFocusReason);
}

void InputAreaWidget::PlaceCaret(int slot, int column) {
  InputLine* row = TypedRow(slot);
  if (row == nullptr) return;
  row->PlaceCaret(column);
}

void InputAreaWidget::RowFocused(InputLine* row) {
  const int current = model_.LineSlot(model_.CurrentLine());
  InputLine* current_row = TypedRow(current);
  if (row == current_row || current_row == nullptr) {
    model_.PlaceCaret();
  } else {
    // This focus change calls RowFocused again, now with the current row, which takes the first
    // branch and ends the chain.
    current_row->setFocus(Qt::OtherFocusReason);
  }
}

int InputAreaWidget::CellWidth(Cell cell) const {
  // Widths stay valid because font_ is set only in the constructor. They leave out the character
  // spacing, which the rows add themselves.
  int& width = widths_[cell.Code()];
  if (width >= 0) return width;
  const QString& text = CellString(cell.First(), cell.Second());
  width = text.isEmpty() ? 0 : QFontMetrics(font_).horizontalAdvance(text);
  return width;
}

void InputAreaWidget::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  SmoothOnScaledScreen(p);
  const bool known_type = layout_type_ >= 0 && layout_type_ < kLayoutTypeCount;
  // With WA_OpaquePaintEvent set, Qt clears nothing beforehand, so a function that returns true
  // must have covered the whole dirty rectangle.
  if (known_type && look_.paint_background && look_.paint_background(p, layout_type_, event->rect())) {
    return;
  }
  if (!look_.white.isNull()) {
    p.fillRect(event->rect(), QBrush(look_.white));
  } else {
    p.fillRect(event->rect(), Qt::white);
  }
}

void InputAreaWidget::focusInEvent(QFocusEvent*) {
  InputLine* first = TypedRow(0);
  // The first row is only a stepping stone: RowFocused moves the focus on if another line is
  // current.
  if (first != nullptr) first->setFocus(Qt::OtherFocusReason);
}

}  // namespace quillmoor
