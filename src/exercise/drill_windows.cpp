/*
 * Builds the drill window a function's configuration asks for and returns it placed, visible and
 * ready for typing, or null when the function has no drill.
 */
#include "exercise/drill_windows.h"

#include "drills/bill_window.h"
#include "drills/voucher_window.h"
#include "drills/word_window.h"
#include "exercise/exercise_page.h"
#include "skin/skin_catalogue.h"

namespace quillmoor {

DrillWindow* CreateDrillWindow(const DrillWindowSetup& s) {
  // The server's blocks while the server drives the run, otherwise the local ones; a missing set
  // gives the initial values.
  const DrillSettingsBlocks& blocks = DrillBlocksOf(s.context);
  // The area is used before the kind of drill is known, so it must not be null even for kNone.
  const int area_width = s.area->width();
  DrillWindow* window = nullptr;
  switch (s.config.drill) {
    case DrillKind::kBill:
      window = new BillDrillWindow(s.page, s.prompter, s.clock, s.random, s.config.drill_param, blocks.bill,
                                   s.skin, s.context.current_function.FID, s.area);
      // The skin decides only the height here; the area's width is passed for the horizontal
      // placing.
      DrillWindow::Place(window, s.skin.NamedPosition("BILL_POS").y, 0, area_width);
      break;
    case DrillKind::kVoucher:
      window = new VoucherDrillWindow(s.page, s.prompter, s.clock, s.random, s.context.app_folder, s.skin,
                                      blocks.voucher, s.area);
      DrillWindow::Place(window, s.skin.NamedPosition("CP_POS").y, 0, area_width);
      break;
    case DrillKind::kWord: {
      auto* word = new WordDrillWindow(s.page, s.prompter, s.clock, s.random,
                                       s.context.app_folder + s.config.material_path, blocks.word, s.skin, s.area);
      word->setObjectName(QString::number(WordDrillWindow::kControlId));
      DrillWindow::Place(word, s.skin.NamedPosition("WORD_POS").y, 0, area_width);
      window = word;
      break;
    }
    case DrillKind::kNone:
      // Leaves before the calls below, which need a window.
      return nullptr;
  }
  // Shown first, as a hidden widget cannot hold the keyboard focus.
  window->show();
  window->TakeFocus();
  return window;
}

}  // namespace quillmoor
