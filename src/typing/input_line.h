#pragma once

#include <QFontMetrics>
#include <QImage>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

#include "typing/input_area.h"

namespace quillmoor {

// The text a cell shows (first and second byte of its code): the character of
// a single-byte cell or of a GBK pair, "?" for a single byte above 0x7F, and
// nothing for control characters and the line-break cell.
const QString& CellString(unsigned char first, unsigned char second);

// Converts a colour value 0x00BBGGRR (red in the low byte) to Qt.
QColor ColourOfValue(int value);

// One row of text on screen: a sequence of characters, each drawn in the
// colours of its status, the end of the text kept visible when the row is too
// narrow, the caret and the input method's pre-edit text at the typing
// position. A typed row (caret column 0 or more) forwards every typed byte to
// its owner: a key press of Enter as byte 13 (once per press), text as its GBK
// bytes, committed input-method text likewise, Backspace as 8. The row never
// compares or keeps typed text itself.
//
// Statuses are the text model's CellStatus. Colours in the order
// normal background, normal text, finished background, finished text,
// selected background and text, error background and text; -1 is a
// transparent background (the row's own pattern shows through).
// A character's ink around its baseline (px, y down), and the ascent of the
// line its text is laid out on.
struct CellInk {
  float ascent = 0;
  float top = 0;
  float bottom = 0;
};

class InputLine : public QWidget {
 public:
  struct Record {
    CellStatus status = CellStatus::kNormal;
    int length = 2;
    std::array<char, 4> bytes{};
    int width = 0;
    int height = 0;
    QString text;
    // The text laid out once for the row's font (shared by every row and
    // kept for the process); null for a cell that shows nothing.
    const QStaticText* shaped = nullptr;
    CellInk ink;
  };

  explicit InputLine(QWidget* parent);

  void SetColours(const std::array<int, 8>& colours);
  // Switching off removes the caret.
  void SetActive(bool active);
  // A typed row forwards keys (caret column 0, active); another forwards none.
  void SetTypedRow(bool typed);
  // Whether the system input method composes into the row (on by default);
  // off while the program's own input method translates the keys.
  void SetSystemInputMethod(bool on);
  void SetTextRect(const QRect& rect) { text_rect_ = rect; }
  void SetCharSpacing(int px) { spacing_ = px; }
  void SetFontHeight(int px);
  // The pattern the row's background is filled with (not owned; null: none).
  // An opaque pattern (no transparent pixel) covers the row, so the area
  // behind it is not painted again for each key.
  void SetBackground(const QImage* pattern, bool opaque);

  // Appends the character of a 2-byte cell (the second byte alone when the
  // first is 0) with its text extent; returns the record count.
  int AppendCell(CellStatus status, const char* bytes, int length);
  void SetStatus(int index, CellStatus status);
  void Clear();
  // Keeps the first n records.
  void Truncate(int n);
  // The caret stands before record `column` (-1 or past the end: after the
  // last), and the input method's window follows it. Repaints where the
  // caret was and where it is.
  void PlaceCaret(int column);
  // Repaints records first..last (last < 0: to the end of the row, for
  // records added or removed), or the whole row when the first visible
  // record is no longer `first_visible_before` (the text moved). One typed
  // key repaints one cell, not the row.
  void UpdateCells(int first, int last, int first_visible_before);

  int RecordCount() const { return static_cast<int>(records_.size()); }
  // The row's text as it shows, and where the caret stands in it (the
  // characters before it); what a screen reader gets of the row.
  QString Text() const;
  int CaretOffset() const;
  const Record& RecordAt(int i) const { return records_[static_cast<size_t>(i)]; }
  // The first record drawn: the row shows the end of its text. A row with a
  // lead (a material row over its typed row) that is wider than it shows
  // from where its lead does instead, the two in step.
  int FirstVisible() const;
  void SetScrollLead(const InputLine* lead) { lead_ = lead; }
  // x of the caret before record `column` (all records for -1 or beyond).
  int CaretX(int column) const;
  bool ForwardsKeys() const { return caret_column_ >= 0; }
  const QRect& TextRect() const { return text_rect_; }
  const QFont& Font() const { return font_; }
  // Paint events so far (for the latency benchmark and tests).
  int PaintCount() const { return paint_count_; }

  // Where the row's typed bytes and focus go.
  std::function<void(unsigned char byte)> on_key;
  std::function<void(InputLine* row)> on_focused;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void Forward(const QString& text);
  QRect CaretRect() const;
  float GlyphBaseline(const CellInk& ink, int text_bottom) const;
  void DrawSpaceMark(QPainter& p, const QRect& cell, int index, CellStatus status, int fore);

  std::vector<Record> records_;
  std::array<int, 8> colours_{-1, 0x000000, -1, 0x00FF00, 0x000000, 0xFFFFFF, -1, 0x0000FF};
  bool active_ = false;
  int caret_column_ = -1;
  bool system_ime_ = true;
  int caret_at_ = -1;  // the record the caret stands before (-1: after the last)
  QRect text_rect_;
  const InputLine* lead_ = nullptr;
  int spacing_ = 0;
  QFont font_;
  QFontMetrics metrics_{QFont()};
  const QImage* background_ = nullptr;
  QString preedit_;
  int paint_count_ = 0;
};

}  // namespace quillmoor
