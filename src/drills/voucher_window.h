#pragma once

#include "drills/drill_window.h"
#include "drills/voucher_drill.h"

namespace quillmoor {

// The voucher drill's window (CP_SIZE, inside the input area): the status
// line naming page and item, and the typed amount in the input box. Owns the
// drill; the page, prompter, clock and random generator must outlive it.
class VoucherDrillWindow : public DrillWindow {
 public:
  // `folder` is the program folder (GBK); the block is handed to SetSettings
  // before the drill's files are read.
  VoucherDrillWindow(DrillPage& page, Prompter& prompter, Clock& clock, Random& random,
                     const std::string& folder, const SkinCatalogue& skin, const VoucherSettings& block,
                     QWidget* parent);

  VoucherDrill& Drill() { return drill_; }
  Rect InputBox() const { return input_box_; }

 protected:
  void ComposeOn(QPainter& painter, const SkinCatalogue& skin) override;
  void PaintDrill(QPainter& painter) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  VoucherDrill drill_;
  Rect input_box_;
};

}  // namespace quillmoor
