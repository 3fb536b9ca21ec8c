/*
 * Shows one bill drill and feeds it the learner's keys. The constructor takes the layout and
 * pictures from the skin, turning the position tables into cells that painting later looks up.
 * Keys land in a hidden line edit; each text change goes to the drill, and the drill's own text is
 * then copied back, so the drill decides what has been typed. Painting reads the current bill, the
 * arrow index and the typed amount from the drill. The image position must be read before the
 * cells, as they are stored already shifted by it.
 */
#include "drills/bill_window.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "drills/qt_host_key.h"
#include "platform/gbk.h"
#include "platform/qt_text.h"
#include "skin/bitmap.h"
#include "skin/skin_catalogue.h"
#include "skin/table_file.h"

namespace quillmoor {
namespace {

constexpr int kAmountPixels = 16;
constexpr int kListPixels = 14;  // the list rows are 19 pixels apart
constexpr int kTypedPixels = 24;
constexpr int kListTop = 80;
constexpr int kListRowStep = 19;
constexpr int kCentColumn = 8;
const QColor kInputFill(87, 148, 232);
// Compared as a whole point, so a cell with just one negative coordinate still counts as present.
const Point kNowhere{-1, -1};

// Grows `table` to hold [a][b] and puts `p` there.
void Put(std::vector<std::vector<Point>>& table, int a, int b, Point p) {
  // Caps a table at 17 rows of 65 points, whatever indices the file holds. Entries outside are
  // dropped, and a repeated index overwrites the earlier point.
  if (a < 0 || b < 0 || a > 16 || b > 64) return;
  if (static_cast<int>(table.size()) <= a) table.resize(static_cast<size_t>(a) + 1);
  auto& row = table[static_cast<size_t>(a)];
  // Each row grows on its own, so rows differ in length. Skipped places get kNowhere: storing b =
  // 3 in an empty row leaves 0 to 2 marked missing.
  if (static_cast<int>(row.size()) <= b) row.resize(static_cast<size_t>(b) + 1, kNowhere);
  row[static_cast<size_t>(b)] = p;
}

Point At(const std::vector<std::vector<Point>>& table, int a, int b) {
  if (a < 0 || b < 0 || a >= static_cast<int>(table.size())) return kNowhere;
  const auto& row = table[static_cast<size_t>(a)];
  // Checks this row's own length, since Put leaves the rows uneven.
  return b < static_cast<int>(row.size()) ? row[static_cast<size_t>(b)] : kNowhere;
}

}  // namespace

// Takes only x from the digit cell; y comes from the row. With bill_top 100, row 2 and column 8
// the result is 100 + 80 + 38 - 2 = 216, while column 7 in that row gives 218.
Point BillCells::ListCell(int row, int column, int bill_top) const {
  if (column < 0 || column >= static_cast<int>(digits.size()) || digits[static_cast<size_t>(column)] == kNowhere) {
    return kNowhere;
  }
  const int lift = column >= kCentColumn ? 2 : 0;
  return {digits[static_cast<size_t>(column)].x, bill_top + kListTop + kListRowStep * row - lift};
}

BillCells ReadBillCells(const SkinCatalogue& skin, Point image_pos) {
  BillCells cells;
  for (const TableLine& f : ReadTableFile(skin.SkinPath("Bill\\POS1.txt"), 3)) {
    const int index = TableInt(f[0]);
    // A bill has ten digit columns, so other indices are ignored rather than growing the vector.
    if (index < 0 || index > 9) continue;
    if (static_cast<int>(cells.digits.size()) <= index) cells.digits.resize(static_cast<size_t>(index) + 1, kNowhere);
    cells.digits[static_cast<size_t>(index)] = {TableInt(f[1]) + image_pos.x, TableInt(f[2]) + image_pos.y};
  }
  for (const TableLine& f : ReadTableFile(skin.SkinPath("Bill\\POS2.txt"), 4)) {
    Put(cells.factors, TableInt(f[0]), TableInt(f[1]), {TableInt(f[2]) + image_pos.x, TableInt(f[3]) + image_pos.y});
  }
  for (const TableLine& f : ReadTableFile(skin.SkinPath("Bill\\POS3.txt"), 4)) {
    Put(cells.arrows, TableInt(f[0]), TableInt(f[1]), {TableInt(f[2]) + image_pos.x, TableInt(f[3]) + image_pos.y});
  }
  return cells;
}

BillDrillWindow::BillDrillWindow(DrillPage& page, Prompter& prompter, Clock& clock, Random& random, int type,
                                 const BillSettings& settings, const SkinCatalogue& skin, int button_group,
                                 QWidget* parent)
    : DrillWindow(drill_, parent),
      drill_(page, prompter, clock, random, type, settings),
      buttons_(this, [this](int id) { drill_.OnButton(id); }) {
  const Point size = skin.NamedPosition("BILL_SIZE");
  resize(size.x, size.y);
  // Must come before ReadBillCells, which adds this offset to each point.
  image_pos_ = skin.NamedPosition("BILL_IMAGE_POS");
  const Point box = skin.NamedPosition("BILL_INPUT_POS");
  const Point box_size = skin.NamedPosition("BILL_INPUT_SIZE");
  input_box_ = MakeRect(box.x, box.y, box_size.x, box_size.y);
  cells_ = ReadBillCells(skin, image_pos_);
  arrow_ = LoadBitmapFile(skin.SkinPath("Bill\\arrow.bmp"));
  setMouseTracking(true);

  edit_ = new QLineEdit(this);
  // Lies wholly outside the window's visible area, yet remains a real child widget that can hold
  // the focus.
  edit_->setGeometry(-100, -100, 20, 20);
  edit_->setAttribute(Qt::WA_InputMethodEnabled, false);
  edit_->installEventFilter(this);
  // Focus given to the window passes on to the edit, so keys reach it either way.
  setFocusProxy(edit_);
  connect(edit_, &QLineEdit::textChanged, this, [this] { TextChanged(); });
  // Enter can change the drill's text without a textChanged signal, so the edit has to be synced
  // here as well.
  connect(edit_, &QLineEdit::returnPressed, this, [this] {
    drill_.Enter();
    SyncEdit();
  });
  // The ids are the ones DrillRun::OnButton switches on: settings, start and stop.
  for (int id = 101; id <= 103; ++id) buttons_.Load(skin, button_group, id, 0, 0);
  drill_.SetView(this);
  ComposeBackground(skin);
}

void BillDrillWindow::TakeFocus() { edit_->setFocus(Qt::OtherFocusReason); }

// Draws what typing does not change. Order matters where pictures overlap: the input box is drawn
// after the bill picture and so lies on top of it.
void BillDrillWindow::ComposeOn(QPainter& p, const SkinCatalogue& skin) {
  const QImage plate = LoadBitmapFile(skin.SkinPath(Gbk("Quillmoor-按钮.bmp")));
  for (const char* name : {"BILL_BUTTON_1", "BILL_BUTTON_2", "BILL_BUTTON_3"}) {
    const Point at = skin.NamedPosition(name);
    DrawTransparent(p, plate, at.x, at.y);
  }
  // Types count from 0 and picture files from 1, so type 0 loads b1.bmp.
  const std::string picture = "Bill\\b" + std::to_string(drill_.Type() + 1) + ".bmp";
  DrawTransparent(p, LoadBitmapFile(skin.SkinPath(picture)), image_pos_.x, image_pos_.y);
  DrawInputBox(p, input_box_, kInputFill);
  const Point keys = skin.NamedPosition("BILL_KEYBOARD_POS");
  DrawTransparent(p, LoadBitmapFile(skin.SkinPath("Bill\\k.bmp")), keys.x, keys.y);
}

// The drill may keep something other than what was typed, so its answer is written back at once.
void BillDrillWindow::TextChanged() {
  drill_.EditChanged(edit_->text().toStdString());
  SyncEdit();
}

// The edit shows what the drill keeps, the caret at its end.
void BillDrillWindow::SyncEdit() {
  const QString shown = QString::fromStdString(drill_.EditText());
  if (edit_->text() != shown) {
    // Without the blocker setText would emit textChanged and run TextChanged again from inside
    // itself.
    const QSignalBlocker block(edit_);
    edit_->setText(shown);
  }
  edit_->setCursorPosition(static_cast<int>(edit_->text().size()));
  update();
}

bool BillDrillWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // A consumed key stops here and never reaches the edit.
    if (FilterFunctionKey(key)) return true;
    const int end = static_cast<int>(edit_->text().size());
    // Puts the caret back at the end before the key goes on, so it cannot act in the middle of the
    // text.
    if (IsFunctionKey(HostKeyOfQt(key->key()))) edit_->setCursorPosition(end);
  }
  return DrillWindow::eventFilter(watched, event);
}

void BillDrillWindow::mouseMoveEvent(QMouseEvent* event) { buttons_.MouseEvent(event); }
void BillDrillWindow::mousePressEvent(QMouseEvent* event) { buttons_.MouseEvent(event); }
void BillDrillWindow::mouseReleaseEvent(QMouseEvent* event) {
  buttons_.MouseEvent(event);
  // A click may have moved the focus, so it is handed back to the edit and typing can go on.
  TakeFocus();
}

void BillDrillWindow::PaintDrill(QPainter& p) {
  buttons_.Paint(p);
  PaintAmounts(p);
  SetSongFont(p, kTypedPixels);
  const QRect inside = ToQRect(input_box_).adjusted(1, 1, -1, -1);
  p.drawText(inside, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
             QString::fromStdString(drill_.Typed()));
}

// Three layouts share this method: line bills with two factors a line, list bills with a grid of
// amounts, and otherwise one amount in the digit cells. The first two also draw the arrow at the
// current entry and return early.
void BillDrillWindow::PaintAmounts(QPainter& p) {
  SetSongFont(p, kAmountPixels);
  const QFontMetrics metrics(p.font());
  const Bill& bill = drill_.CurrentBill();
  auto draw_right_aligned = [&](const std::string& amount, auto cell_of) {
    const int n = static_cast<int>(amount.size());
    for (int i = 0; i < n; ++i) {
      // Ends every amount in cell 9. A text of 5 characters fills cells 5 to 9; one longer than 10
      // gets negative indices for its first characters, which come back as kNowhere and are
      // skipped.
      const Point at = cell_of(10 - n + i);
      if (at == kNowhere) continue;
      TextAt(p, at.x, at.y, QString(QChar(amount[static_cast<size_t>(i)])));
    }
  };
  if (drill_.IsLineBill()) {
    for (int line = 0; line < static_cast<int>(bill.lines.size()); ++line) {
      const std::string factors[2] = {bill.lines[static_cast<size_t>(line)].first,
                                      bill.lines[static_cast<size_t>(line)].second};
      for (int row = 0; row < 2; ++row) {
        const Point at = At(cells_.factors, row, line);
        if (at == kNowhere) continue;
        const QString text = QString::fromStdString(WithCents(factors[row]));
        // The stored point is the text's right end, so the width is subtracted to find where to
        // start.
        TextAt(p, at.x - metrics.horizontalAdvance(text), at.y, text);
      }
    }
    // Row 1 of the arrow table serves line bills and row 0 list bills; a missing entry just leaves
    // the arrow out.
    const Point arrow = At(cells_.arrows, 1, drill_.Current());
    if (arrow != kNowhere) DrawTransparent(p, arrow_, arrow.x, arrow.y);
    return;
  }
  if (drill_.IsListBill()) {
    // Replaces the larger font set at the top, because these rows are closer together.
    SetSongFont(p, kListPixels);
    for (int r = 0; r < static_cast<int>(bill.amounts.size()); ++r) {
      draw_right_aligned(bill.amounts[static_cast<size_t>(r)],
                         [&](int c) { return cells_.ListCell(r, c, image_pos_.y); });
    }
    const Point arrow = At(cells_.arrows, 0, drill_.Current());
    if (arrow != kNowhere) DrawTransparent(p, arrow_, arrow.x, arrow.y);
    return;
  }
  if (!bill.amounts.empty()) {
    draw_right_aligned(bill.amounts[0], [&](int c) {
      // A single amount uses the digit cells' own y, unlike the list grid.
      return c >= 0 && c < static_cast<int>(cells_.digits.size()) ? cells_.digits[static_cast<size_t>(c)] : kNowhere;
    });
  }
}

}  // namespace quillmoor
