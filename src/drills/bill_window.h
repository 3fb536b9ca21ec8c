#pragma once

#include <QImage>

#include <map>
#include <vector>

#include "drills/bill_drill.h"
#include "drills/drill_window.h"
#include "skin/skin_button.h"

class QLineEdit;

namespace quillmoor {

// Where the bill window writes amounts, from the skin's Bill\POS1-3.txt,
// moved by BILL_IMAGE_POS (a missing entry is (-1, -1): nothing is drawn).
struct BillCells {
  std::vector<Point> digits;                  // POS1: the ten digit cells, top-left of the text
  std::vector<std::vector<Point>> factors;    // POS2 [row][line]: right end and top of a factor
  std::vector<std::vector<Point>> arrows;     // POS3 [kind][index]: top-left of the arrow

  // The list bills' grid: column c of POS1 in row r, 80 + 19 r below the
  // bill's top, 2 pixels higher for the two cent columns.
  Point ListCell(int row, int column, int bill_top) const;
};
BillCells ReadBillCells(const SkinCatalogue& skin, Point image_pos);

// The bill drill's window (BILL_SIZE, inside the input area): the bill
// picture with its amounts, the arrow at the amount to type, the typed
// amount in the input box, the three buttons 设置, 开始, 停止. Keys go to an
// edit out of sight that always has the focus. Owns the drill; the page,
// prompter, clock and random generator must outlive it.
class BillDrillWindow : public DrillWindow {
 public:
  BillDrillWindow(DrillPage& page, Prompter& prompter, Clock& clock, Random& random, int type,
                  const BillSettings& settings, const SkinCatalogue& skin, int button_group,
                  QWidget* parent);

  BillDrill& Drill() { return drill_; }
  QLineEdit* Edit() const { return edit_; }
  const BillCells& Cells() const { return cells_; }

  void TakeFocus() override;

 protected:
  void ComposeOn(QPainter& painter, const SkinCatalogue& skin) override;
  void PaintDrill(QPainter& painter) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void TextChanged();
  void SyncEdit();
  void PaintAmounts(QPainter& painter);

  BillDrill drill_;
  QLineEdit* edit_ = nullptr;
  SkinButtonLayer buttons_;
  BillCells cells_;
  Point image_pos_;
  Rect input_box_;
  QImage arrow_;
};

}  // namespace quillmoor
