#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/byte_string.h"
#include "typing/cells.h"
#include "typing/line_layout.h"
#include "typing/typing_display.h"

namespace quillmoor {

// Status of a shown character.
enum class CellStatus : int32_t { kNormal = 0, kFinished = 1, kSelected = 2, kError = 4 };

// One shown character of a row.
struct RowRecord {
  Cell cell;
  CellStatus status = CellStatus::kNormal;
};

// What one row index shows: the material row (layout types that have one) and
// the typed row. `line` is the material line shown, or -1.
struct AreaRow {
  int line = -1;
  std::vector<RowRecord> material;
  std::vector<RowRecord> typed;
};

// The text model of the input area: the material, everything typed, the line
// tables, the comparison of every typed byte with the material at the same
// line and column, and the contents and colours of every row as data the
// window only draws.
//
// The area does not own its display, measure or listener; they must outlive it
// (or be replaced first). Without a listener the notifications go nowhere;
// without a display nothing is repainted. Everything runs on one thread;
// TypeByte may be re-entered from the listener's CellTyped (auto-typing) and
// each inner call completes before the outer one continues.
class InputArea {
 public:
  explicit InputArea(const CellMeasure* measure, TypingDisplay* display = nullptr,
                     InputAreaListener* listener = nullptr);

  void SetListener(InputAreaListener* listener) { listener_ = listener; }
  void SetDisplay(TypingDisplay* display);

  // Arrangement: layout type (0..8), scroll mode, number of typed rows b, the
  // line width for the material layout and for free-input wrapping (px), and
  // the character spacing. Take effect at the next SetMaterial / refresh.
  void SetView(int layout_type, int scroll_mode, int rows);
  void SetLineWidths(int layout_width, int free_width, int char_spacing = 0);
  void SetScrollMode(int scroll_mode);

  // Keeps material and typed text, builds `rows` rows for the new type, lays
  // the material out again and re-types the typed text (its results are
  // reported again). A negative type is ignored. The line widths of the new
  // type are set before (SetLineWidths).
  void SetLayoutType(int layout_type, int rows);

  // Empties every row, material, typed text and both line tables; line 0.
  void ResetArea();
  // New material (cells); lays out its lines and makes line 0 current.
  void SetMaterial(const ByteString& cells);
  // Re-types stored typed text byte by byte (CR of a line break as Enter, LF
  // ignored). Returns the current line + 1.
  int ReplayTyped(const ByteString& cells);

  // A byte from a typed row: dropped unless accepting; passes through the
  // host's KeyInput filter, then each byte of the result goes to TypeByte.
  void KeyInput(unsigned char byte);
  // One typed byte (8 Backspace, 13 Enter, GBK lead then trail byte).
  void TypeByte(unsigned char byte);
  // Makes line n current; the line, or -1 on refusal (and when no line was
  // current before).
  int GoToLine(int n);

  // The material cell at the typing position; empty when the material is finished.
  Cell ExpectedCell() const;
  // Material cells of the current line from the typing position up to the
  // first cell whose second byte is a space, or the line's end.
  ByteString CurrentWord() const;
  // The material cell the last typed cell stands against, or empty.
  Cell LastTypedSource() const;
  // While the listener hears of a typed cell: the material cell it was
  // compared with (empty past the material). Kept as it is compared, so that
  // asking costs nothing on the keystroke path.
  Cell ComparedCell() const { return compared_; }

  const ByteString& Material() const { return material_; }
  const ByteString& TypedText() const { return typed_; }
  const std::vector<LineSpan>& MaterialLines() const { return material_lines_; }
  const std::vector<LineSpan>& TypedLines() const { return typed_lines_; }
  int CurrentLine() const { return current_line_; }

  // A change of compare mode takes effect on the rows with RefreshAllRows
  // and RecolourAll.
  void SetCompareMode(bool on) { compare_mode_ = on; }
  bool CompareMode() const { return compare_mode_; }
  void SetLineBreakMode(bool on) { line_break_mode_ = on; }
  bool LineBreakMode() const { return line_break_mode_; }
  void SetAccepting(bool on) { accepting_ = on; }
  // True while ReplayTyped re-types stored text (the page types nothing itself then).
  bool Replaying() const { return replaying_ > 0; }

  int LayoutType() const { return layout_type_; }
  int ScrollMode() const { return scroll_mode_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Row `slot` as last refreshed and coloured.
  const AreaRow& Row(int slot) const { return rows_[slot]; }
  int LineSlot(int line) const;
  int SlotLine(int slot) const;
  // Caret column in the current line's typed row (layout type 4: the typed
  // cells of the line; otherwise after the row's last record).
  int CaretColumn() const;

  // Display work driven by the comparison, also called by the window.
  void RefreshRow(int slot);
  void RefreshAllRows();
  void RecolourLine(int line);
  void RecolourAll();
  void PlaceCaret();

 private:
  void Backspace(int line, int typed_count);
  void Enter(int line, int typed_count, int material_count);
  void TypeCharacter(unsigned char byte, int line, int typed_count, int material_count);
  void CarryWord(int line, Cell next);
  Cell MaterialCell(int line, int column) const;
  Cell TypedCell(int line, int column) const;
  int MaterialCount(int line) const;
  void AddTypedLine();
  void RemoveLastTypedCell();
  void ColourRow(int slot);
  // The display's half of RecolourLine and RecolourAll, for rows that
  // RefreshRow has just coloured: colouring them again is wasted work.
  void ShowLineColours(int line);
  void ShowAllColours();
  void Notify(uint16_t code, int result);

  const CellMeasure* measure_;
  TypingDisplay* display_;
  InputAreaListener* listener_;

  ByteString material_;
  ByteString typed_;
  std::vector<LineSpan> material_lines_;
  std::vector<LineSpan> typed_lines_;
  int current_line_ = 0;
  unsigned char pending_lead_ = 0;
  Cell compared_;
  bool compare_mode_ = true;
  bool line_break_mode_ = false;
  bool accepting_ = false;
  int replaying_ = 0;

  int layout_type_ = 0;
  int scroll_mode_ = 0;
  int layout_width_ = 0;
  int free_width_ = 0;
  int char_spacing_ = 0;
  std::vector<AreaRow> rows_;
};

}  // namespace quillmoor
