/*
 * Shows the radicals drill and feeds it keys and clock ticks. The constructor makes each radical's
 * pictures in all three looks and gives the drill a key table whose indexes point into pictures_.
 * Painting then asks the drill for its visible cells and copies the ready pictures, so no pixel is
 * recoloured while typing. Keys are translated to the drill's codes before they are passed on.
 */
#include "keyboard/radicals_window.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimerEvent>

#include "drills/qt_host_key.h"
#include "platform/screen_scale.h"
#include "skin/colour_button.h"
#include "skin/screen_pictures.h"

namespace quillmoor {
namespace {

constexpr int kClockMs = 1000;
constexpr int kCaretWidth = 2;

QImage InStatusColours(const QImage& normal, int text, int back) {
  // The loop reads each scan line as 32-bit pixels, so the format must be fixed first.
  QImage out = normal.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = line[x];
      // QRgb keeps red in the high byte, the status colours in the low one: pure red 0xFF0000
      // becomes 0x0000FF here, and ColourOf turns the result back.
      const uint32_t bgr = static_cast<uint32_t>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
      line[x] = ColourOf(static_cast<int>(StatusPixel(bgr, text, back))).rgb();
    }
  }
  return out;
}

}  // namespace

RadicalsDrillWindow::RadicalsDrillWindow(RadicalsDrillPage& page, Prompter& prompter, Clock& clock,
                                         Random& random, const RadicalsWindowLook& look,
                                         const std::vector<RadicalPicture>& radicals, QWidget* parent)
    : QWidget(parent), look_(look), drill_(page, *this, prompter, clock, random) {
  setGeometry(0, 0, look_.geometry.width, look_.geometry.height);
  setFocusPolicy(Qt::StrongFocus);
  // Letter keys must reach the drill as plain keys, not as composition.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setAttribute(Qt::WA_OpaquePaintEvent);
  RadicalKeyTable keys;
  MakePictures(radicals, &keys);
  // The drill gets its keys and page size before Reset and before any key or paint event can
  // arrive.
  drill_.SetKeys(std::move(keys));
  drill_.SetPerPage(look_.geometry.per_page);
  drill_.Reset();
}

void RadicalsDrillWindow::MakePictures(const std::vector<RadicalPicture>& radicals, RadicalKeyTable* keys) {
  constexpr int kCell = RadicalsGeometry::kCell;
  for (const RadicalPicture& r : radicals) {
    int index = -1;
    // A radical without a bitmap keeps index -1: it is still added to the table and can be typed,
    // but nothing is drawn for it.
    if (!r.bitmap.isNull()) {
      index = static_cast<int>(pictures_.size());
      // Takes the top left 24 × 24 pixels; a 30 × 30 bitmap loses its last six columns and rows.
      const QImage normal = r.bitmap.copy(0, 0, kCell, kCell).convertToFormat(QImage::Format_RGB32);
      // The order must match the values of RadicalLook, which Picture uses as the array index.
      pictures_.push_back({normal, InStatusColours(normal, look_.finished_text, look_.finished_back),
                           InStatusColours(normal, look_.error_text, look_.error_back)});
    }
    if (!keys->Add(r.key, index)) {
      // The table refused the key, so its pictures go too and loading ends; pictures_ holds only
      // entries that the table refers to.
      if (index >= 0) pictures_.pop_back();
      break;
    }
  }
}

const QImage& RadicalsDrillWindow::Picture(int picture, RadicalLook look) const {
  // Static, because the function returns a reference that must outlive the call.
  static const QImage kNone;
  if (picture < 0 || picture >= static_cast<int>(pictures_.size())) return kNone;
  return pictures_[static_cast<size_t>(picture)][static_cast<size_t>(look)];
}

void RadicalsDrillWindow::StartClock() { clock_.start(kClockMs, this); }

void RadicalsDrillWindow::timerEvent(QTimerEvent* event) {
  if (event->timerId() == clock_.timerId()) drill_.OnClock();
}

int RadicalsDrillWindow::DrillKeyOf(int qt_key) {
  // Letters are their upper-case codes, as Qt's are; the function keys go
  // through the host keys' mapping.
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return qt_key;
  if (qt_key == Qt::Key_Return || qt_key == Qt::Key_Enter) return kDrillEnter;
  return DrillKeyOfHostKey(HostKeyOfQt(qt_key));
}

void RadicalsDrillWindow::keyPressEvent(QKeyEvent* event) {
  const int key = DrillKeyOf(event->key());
  // With the host filtering, FilterHostKey has already run the drill's filter on this key, so it
  // is only dispatched; Press would filter it a second time.
  if (filtered_by_host_) {
    drill_.KeyDown(key);
  } else {
    drill_.Press(key, (event->modifiers() & Qt::AltModifier) != 0);
  }
}

void RadicalsDrillWindow::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  SmoothOnScaledScreen(p);
  // WA_OpaquePaintEvent stops Qt from erasing first, so the whole exposed area must be filled
  // here.
  if (look_.background.isNull()) {
    p.fillRect(event->rect(), Qt::white);
  } else {
    // The same rectangle serves as target and source, which keeps the background aligned with the
    // window however small the exposed part is.
    p.drawImage(event->rect(), look_.background, event->rect());
  }
  const RadicalsGeometry& g = look_.geometry;
  const int picture_y = g.picture_row.top + g.cell_offset;
  const int input_y = g.input_row.top + g.cell_offset;
  for (const RadicalCell& cell : drill_.VisibleCells(g.left_margin)) {
    const QImage& picture = Picture(cell.picture, cell.look);
    if (picture.isNull()) continue;
    p.drawImage(cell.x, picture_y, picture);
    if (cell.typed) p.drawImage(cell.x, input_y, picture);
  }
  if (hasFocus() && drill_.State() != DrillState::kNotStarted) {
    p.fillRect(drill_.CaretX(g.left_margin), input_y, kCaretWidth, RadicalsGeometry::kCell, Qt::black);
  }
  if (drill_.WaitsForPageTurn()) DrawPageTurnHint(p, g);
}

// Over the typed row, which is complete: further letters wait for Enter.
void RadicalsDrillWindow::DrawPageTurnHint(QPainter& p, const RadicalsGeometry& g) {
  const QString hint = QStringLiteral("按回车键翻页");
  QFont font = p.font();
  font.setPixelSize(RadicalsGeometry::kCell - 4);
  font.setBold(true);
  p.setFont(font);
  const QRect row(g.input_row.left, g.input_row.top + g.cell_offset, g.input_row.Width(),
                  RadicalsGeometry::kCell);
  // Only the size of the bounding rectangle matters, as moveCenter places the box.
  QRect box = p.fontMetrics().boundingRect(hint).adjusted(-10, -2, 10, 2);
  box.moveCenter(row.center());
  p.fillRect(box, QColor(255, 250, 205));
  p.setPen(QColor(200, 0, 0));
  // A one-pixel outline reaches one pixel past the rectangle's width and height; shrinking it
  // keeps the frame on the filled box.
  p.drawRect(box.adjusted(0, 0, -1, -1));
  p.drawText(box, Qt::AlignCenter, hint);
}

}  // namespace quillmoor
