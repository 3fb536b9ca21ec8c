#pragma once

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

#include "typing/area_geometry.h"
#include "typing/input_area.h"
#include "typing/typing_display.h"

class QPainter;

namespace quillmoor {

class InputLine;

// How an input area looks: the eight text colours (normal background and
// text, finished, selected, error; -1 a transparent background), the layout
// values, the skin position KEYBOARD_NUM_SPACE_WIDTH.x, rows(t) of the skin,
// the two row backgrounds ("Quillmoor-背景-4.bmp" for material rows, and
// "Quillmoor-背景-1.bmp" for typed rows) and what paints the area's
// background of a layout type into a dirty rectangle (area coordinates; false,
// or no function: the typed rows' pattern). The background is painted where a
// repaint reaches, never kept whole: a picture would be a screenful of pixels.
struct InputAreaLook {
  std::array<int, 8> colours{-1, 0x000000, -1, 0x00FF00, 0x000000, 0xFFFFFF, -1, 0x0000FF};
  AreaLayoutValues values;
  int k_space = 0;
  std::array<int, kLayoutTypeCount> rows_of_type = RowsOfLayoutTypes(2);
  QImage gray;
  QImage white;
  std::function<bool(QPainter& painter, int layout_type, const QRect& dirty)> paint_background;
};

// The input area's window: the material rows and typed rows (InputLine) of
// a layout type over the area's background, filled and coloured from the
// text model (InputArea), which it draws and measures for. Typed bytes of the
// rows go to the model's KeyInput.
//
// Does not own the model, which must outlive it (or forget it first with
// the model's SetDisplay(nullptr)). Owns its rows.
class InputAreaWidget : public QWidget, public TypingDisplay, public CellMeasure {
 public:
  InputAreaWidget(InputArea& model, InputAreaLook look, QWidget* parent);
  ~InputAreaWidget() override;

  // Destroys the rows and builds `rows` rows of each kind of the type (a type
  // outside 0 .. 8 gets none). The model then lays its material out again.
  void BuildRows(int layout_type, int rows);
  // Places the rows again for the widget's size (after it changed), their
  // content and the model's lines as they are.
  void FitRows();

  // Whether the system input method composes into the typed rows, now and in
  // rows built later (off under the program's own input method).
  void SetSystemInputMethod(bool on);

  const InputAreaLook& Look() const { return look_; }
  int LayoutType() const { return layout_type_; }
  int RowCount() const { return static_cast<int>(typed_rows_.size()); }
  // Null for a slot without that row.
  InputLine* TypedRow(int slot) const;
  InputLine* MaterialRow(int slot) const;

  // TypingDisplay.
  void RefreshRow(int slot) override;
  void RecolourLine(int slot) override;
  void RecolourAll() override;
  void FocusRow(int slot) override;
  // The typed row of the current line takes the focus (the first row when no
  // line is current).
  void FocusCurrentRow();
  void PlaceCaret(int slot, int column) override;

  // CellMeasure: text extents in the rows' font.
  int CellWidth(Cell cell) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  InputLine* MakeRow(const Rect& rect, bool typed);
  void PlaceRow(InputLine* row, const Rect& rect) const;
  void SyncRow(int slot);
  void RowFocused(InputLine* row);

  InputArea& model_;
  InputAreaLook look_;
  bool gray_opaque_ = false, white_opaque_ = false;  // the two row patterns, looked at once
  int layout_type_ = -1;
  bool system_ime_ = true;
  std::vector<InputLine*> material_rows_;
  std::vector<InputLine*> typed_rows_;
  QFont font_;
  mutable std::vector<int> widths_;  // by cell code, -1 not measured yet
};

}  // namespace quillmoor
