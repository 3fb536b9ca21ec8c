#include "typing/input_line.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <QFocusEvent>
#include <QGuiApplication>
#include <QHash>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <unordered_map>

#include "platform/fonts.h"
#include "platform/qt_text.h"

namespace quillmoor {
namespace {

constexpr int kCaretWidth = 2;

}  // namespace

// Converting GBK costs an iconv call, so each character is converted once per
// process.
const QString& CellString(unsigned char first, unsigned char second) {
  static QHash<uint16_t, QString> cache;
  const uint16_t code = static_cast<uint16_t>(first | (second << 8));
  auto it = cache.find(code);
  if (it != cache.end()) return *it;
  QString text;
  if (first == 0) {
    // Control characters (the line break among them) draw nothing.
    if (second >= 0x20 && second < 0x7F) text = QChar(second);
    else if (second >= 0x80) text = QStringLiteral("?");
  } else if (first == 0x0D && second == 0x0A) {
    text = QString();
  } else {
    const char bytes[2] = {static_cast<char>(first), static_cast<char>(second)};
    text = FromGbk(std::string_view(bytes, 2));
  }
  return *cache.insert(code, text);
}

namespace {

// A cell's text laid out for one font size, and its advance. Laying out a
// character costs more than drawing it, and a row is redrawn on every key, so
// each character is laid out once per font size for the whole process.
struct ShapedCell {
  int width = 0;
  QStaticText text;
  CellInk ink;
};

// Where a character's ink lies around its baseline, in the font that draws it
// (a Chinese character comes from the fallback font, whose glyphs reach
// higher than the first font's ascent).
CellInk InkOf(const QFont& font, const QString& text) {
  CellInk ink;
  if (text.isEmpty()) return ink;
  QTextLayout layout(text, font);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  ink.ascent = static_cast<float>(line.ascent());
  QPainterPath path;
  path.addText(0, 0, font, text);
  const QRectF box = path.boundingRect();
  ink.top = static_cast<float>(box.top());
  ink.bottom = static_cast<float>(box.bottom());
  return ink;
}

const ShapedCell& ShapedCellOf(const QFont& font, uint16_t code, const QString& text) {
  static std::unordered_map<uint32_t, ShapedCell> cache;  // nodes stay where they are
  const uint32_t key = (static_cast<uint32_t>(font.pixelSize()) << 16) | code;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  ShapedCell cell;
  cell.width = text.isEmpty() ? 0 : QFontMetrics(font).horizontalAdvance(text);
  cell.text = QStaticText(text);
  cell.text.setTextFormat(Qt::PlainText);
  cell.text.prepare(QTransform(), font);
  cell.ink = InkOf(font, text);
  return cache.emplace(key, std::move(cell)).first->second;
}

}  // namespace

QColor ColourOfValue(int value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

namespace {

// What a screen reader gets of a row: its text, the typed row as an editable
// text with its caret, the model row as a static text.
class InputLineAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit InputLineAccessible(InputLine* row) : QAccessibleWidget(row) {}

  QAccessible::Role role() const override {
    return Row()->ForwardsKeys() ? QAccessible::EditableText : QAccessible::StaticText;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name)
      return Row()->ForwardsKeys() ? QStringLiteral("输入行") : QStringLiteral("对照行");
    if (t == QAccessible::Value) return Row()->Text();
    return QAccessibleWidget::text(t);
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // The row's text, read only, without selections.
  QString text(int start, int end) const override { return Row()->Text().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(Row()->Text().size()); }
  int cursorPosition() const override { return Row()->ForwardsKeys() ? Row()->CaretOffset() : 0; }
  void setCursorPosition(int) override {}
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

 private:
  InputLine* Row() const { return static_cast<InputLine*>(widget()); }
};

// InputLine has no meta-object of its own: it is asked for as a QWidget.
QAccessibleInterface* MakeInputLineAccessible(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String("QWidget")) return nullptr;
  auto* row = dynamic_cast<InputLine*>(object);
  return row != nullptr ? new InputLineAccessible(row) : nullptr;
}

}  // namespace

InputLine::InputLine(QWidget* parent) : QWidget(parent) {
  static const bool accessible = [] {
    QAccessible::installFactory(MakeInputLineAccessible);
    return true;
  }();
  (void)accessible;
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  SetFontHeight(12);
}

void InputLine::SetBackground(const QImage* pattern, bool opaque) {
  background_ = pattern;
  setAttribute(Qt::WA_OpaquePaintEvent, opaque && pattern != nullptr && !pattern->isNull());
}

QString InputLine::Text() const {
  QString text;
  for (const Record& r : records_) text += r.text;
  return text;
}

int InputLine::CaretOffset() const {
  const int end = caret_at_ < 0 ? RecordCount() : std::min(caret_at_, RecordCount());
  int offset = 0;
  for (int i = 0; i < end; ++i) offset += static_cast<int>(records_[static_cast<size_t>(i)].text.size());
  return offset;
}

void InputLine::SetColours(const std::array<int, 8>& colours) {
  colours_ = colours;
  update();
}

void InputLine::SetActive(bool active) {
  active_ = active;
  update();
}

void InputLine::SetTypedRow(bool typed) {
  caret_column_ = typed ? 0 : -1;
  active_ = typed;
  setAttribute(Qt::WA_InputMethodEnabled, typed && system_ime_);
  setFocusPolicy(typed ? Qt::StrongFocus : Qt::ClickFocus);
}

void InputLine::SetSystemInputMethod(bool on) {
  system_ime_ = on;
  setAttribute(Qt::WA_InputMethodEnabled, ForwardsKeys() && on);
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void InputLine::SetFontHeight(int px) {
  font_ = TypingFont(px);
  metrics_ = QFontMetrics(font_);
}

int InputLine::AppendCell(CellStatus status, const char* bytes, int length) {
  if (length != 2 || bytes == nullptr) return 0;
  Record r;
  r.status = status;
  r.length = length;
  r.bytes[0] = bytes[0];
  r.bytes[1] = bytes[1];
  const auto first = static_cast<unsigned char>(bytes[0]);
  const auto second = static_cast<unsigned char>(bytes[1]);
  r.text = CellString(first, second);
  const ShapedCell& shaped = ShapedCellOf(font_, static_cast<uint16_t>(first | (second << 8)), r.text);
  r.width = shaped.width;
  if (!r.text.isEmpty()) r.shaped = &shaped.text;
  r.ink = shaped.ink;
  r.height = metrics_.height();
  records_.push_back(std::move(r));
  return RecordCount();
}

void InputLine::SetStatus(int index, CellStatus status) {
  if (index >= 0 && index < RecordCount()) records_[static_cast<size_t>(index)].status = status;
}

void InputLine::Clear() { records_.clear(); }

void InputLine::Truncate(int n) {
  if (n >= 0 && n < RecordCount()) records_.resize(static_cast<size_t>(n));
}

void InputLine::PlaceCaret(int column) {
  if (!active_) return;
  const QRect before = CaretRect();
  caret_at_ = column;
  if (!preedit_.isEmpty()) {
    update();  // the pre-edit text stands at the caret
  } else {
    update(before);
    update(CaretRect());
  }
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void InputLine::UpdateCells(int first, int last, int first_visible_before) {
  if (FirstVisible() != first_visible_before) {
    update();
    return;
  }
  const int x = CaretX(first);
  // A glyph may reach a pixel or two past its advance.
  const int right = last < 0 || last + 1 >= RecordCount() ? width() : CaretX(last + 1) + 2;
  update(QRect(x, 0, right - x, height()));
}

int InputLine::FirstVisible() const {
  int sum = 0;
  for (int i = RecordCount() - 1; i >= 0; --i) {
    sum += records_[static_cast<size_t>(i)].width + spacing_;
    if (sum > text_rect_.width()) return lead_ != nullptr ? std::min(lead_->FirstVisible(), i + 1) : i + 1;
  }
  return 0;
}

int InputLine::CaretX(int column) const {
  const int end = column < 0 || column > RecordCount() ? RecordCount() : column;
  int x = text_rect_.left();
  for (int i = FirstVisible(); i < end; ++i) x += records_[static_cast<size_t>(i)].width + spacing_;
  return x;
}

QRect InputLine::CaretRect() const {
  return QRect(CaretX(caret_at_), text_rect_.top(), kCaretWidth, text_rect_.height());
}

void InputLine::paintEvent(QPaintEvent* event) {
  ++paint_count_;
  QPainter p(this);
  const QRect dirty = event->rect();
  if (background_ != nullptr && !background_->isNull()) {
    p.fillRect(dirty, QBrush(*background_));
  }
  p.setFont(font_);
  int x = text_rect_.left();
  const int bottom = text_rect_.top() + text_rect_.height();
  for (int i = FirstVisible(); i < RecordCount() && x <= dirty.right(); ++i) {
    const Record& r = records_[static_cast<size_t>(i)];
    // Only the cells the repaint touches are drawn (a glyph may reach a
    // pixel or two past its advance).
    if (x + r.width + 2 < dirty.left()) {
      x += r.width + spacing_;
      continue;
    }
    int slot = -1;
    switch (r.status) {
      case CellStatus::kNormal: slot = 0; break;
      case CellStatus::kFinished: slot = 1; break;
      case CellStatus::kSelected: slot = 2; break;
      case CellStatus::kError: slot = 3; break;
    }
    const int back = slot >= 0 ? colours_[static_cast<size_t>(2 * slot)] : -1;
    const int fore = slot >= 0 ? colours_[static_cast<size_t>(2 * slot + 1)] : -1;
    const QRect cell(x, bottom - r.height, r.width, r.height);
    if (back != -1) p.fillRect(cell, ColourOfValue(back));
    if (r.shaped != nullptr && fore != -1) {
      p.setPen(ColourOfValue(fore));
      p.drawStaticText(QPointF(x, GlyphBaseline(r.ink, bottom) - r.ink.ascent), *r.shaped);
    }
    if (r.bytes[0] == 0 && r.bytes[1] == ' ') DrawSpaceMark(p, cell, i, r.status, fore);
    x += r.width + spacing_;
  }
  if (active_ && hasFocus()) {
    const QRect caret = CaretRect();
    if (!preedit_.isEmpty()) {
      // The input method's text being composed stands at the caret, underlined.
      QFont underlined = font_;
      underlined.setUnderline(true);
      p.setFont(underlined);
      p.setPen(ColourOfValue(colours_[1]));
      const int width = QFontMetrics(underlined).horizontalAdvance(preedit_);
      p.drawText(QRect(caret.left(), bottom - QFontMetrics(underlined).height(), width,
                       QFontMetrics(underlined).height()),
                 Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, preedit_);
      p.fillRect(caret.translated(width, 0), Qt::black);
    } else {
      p.fillRect(caret, Qt::black);
    }
  }
}

// On the row's baseline, unless the glyph would reach past the row's top or
// foot there (a row as high as its font leaves no room above a Chinese
// character's top stroke): then moved just as far as it must, so that every
// character is drawn whole.
float InputLine::GlyphBaseline(const CellInk& ink, int text_bottom) const {
  float baseline = static_cast<float>(text_bottom - metrics_.descent());
  if (baseline + ink.bottom > height()) baseline = static_cast<float>(height()) - ink.bottom;
  if (baseline + ink.top < 0) baseline = -ink.top;
  return baseline;
}

// A space shows nothing of itself. Two deserve a mark, a small open box at
// its foot: the space that ends a material line (leaving it out shifts the
// whole next line), faint; and a typed space that is wrong, in the error
// colour.
void InputLine::DrawSpaceMark(QPainter& p, const QRect& cell, int index, CellStatus status, int fore) {
  QColor colour;
  if (status == CellStatus::kError && fore != -1) {
    colour = ColourOfValue(fore);
  } else if (caret_column_ < 0 && index == RecordCount() - 1) {
    colour = QColor(150, 150, 150);
  } else {
    return;
  }
  const int left = cell.left() + 1;
  const int right = cell.right() - 1;
  const int foot = cell.bottom() - std::max(1, cell.height() / 8);
  const int rise = std::max(2, cell.height() / 6);
  p.save();
  p.setPen(QPen(colour, 1));
  p.drawPolyline(QPolygon(
      {QPoint(left, foot - rise), QPoint(left, foot), QPoint(right, foot), QPoint(right, foot - rise)}));
  p.restore();
}

bool InputLine::event(QEvent* event) {
  // Tab is typed, not a move to the next row: the row drops it.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void InputLine::keyPressEvent(QKeyEvent* event) {
  if (!ForwardsKeys() || !on_key) {
    event->ignore();
    return;
  }
  const int key = event->key();
  // One Enter per press: the key press is forwarded, its text ("\r") is not.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    on_key(13);
  } else if (key == Qt::Key_Backspace) {
    on_key(8);
  } else if (key == Qt::Key_Escape) {
    event->ignore();
    return;
  } else {
    Forward(event->text());
  }
  event->accept();
}

void InputLine::Forward(const QString& text) {
  if (text.isEmpty()) return;
  const std::string gbk = ToGbk(text);
  for (char b : gbk) {
    const auto byte = static_cast<unsigned char>(b);
    // Control characters other than Backspace and Enter are no typing.
    if (byte < 0x20 && byte != 8 && byte != 13) continue;
    if (byte == 0x7F) continue;
    on_key(byte);
  }
}

void InputLine::inputMethodEvent(QInputMethodEvent* event) {
  preedit_ = event->preeditString();
  if (ForwardsKeys() && on_key) Forward(event->commitString());
  update();
  event->accept();
}

QVariant InputLine::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return ForwardsKeys() && system_ime_;
    case Qt::ImCursorRectangle:
      return CaretRect();
    case Qt::ImAnchorRectangle:
      return CaretRect();
    case Qt::ImFont:
      return font_;
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
      return 0;
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
      return QString();
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhNoPredictiveText);
    default:
      return QWidget::inputMethodQuery(query);
  }
}

void InputLine::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
  if (on_focused) on_focused(this);
}

void InputLine::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  preedit_.clear();
  update();
}

void InputLine::mousePressEvent(QMouseEvent*) { setFocus(Qt::MouseFocusReason); }

}  // namespace quillmoor
