// The drill windows of the practice host: made for the page's function,
// children of the input area, and the filter through which a drill sees
// every key the host hooks.
#include <QMetaObject>
#include <QPointer>

#include <memory>

#include "drills/bill_window.h"
#include "drills/voucher_window.h"
#include "drills/word_window.h"
#include "exercise/drill_page_adapter.h"
#include "exercise/drill_settings_dialogs.h"
#include "exercise/drill_windows.h"
#include "exercise/exercise_page.h"
#include "exercise/practice_host.h"
#include "keyboard/radicals_window.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "skin/screen_layout.h"
#include "skin/screen_pictures.h"
#include "skin/skin_catalogue.h"
#include "store/settings.h"
#include "typing/input_area_widget.h"

namespace quillmoor {

bool PracticeHost::CreateDrill(const FunctionConfig& config) {
  if (area_ == nullptr) return false;
  drill_page_ = std::make_unique<DrillPageAdapter>(page_, *this);
  if (config.ime == InputMethodKind::kRadicals) {
    CreateRadicalsDrill();
    return true;
  }
  DrillWindow* window =
      CreateDrillWindow({*drill_page_, prompter_, SystemClock(), page_.Rng(), page_.Context(), config, skin_, area_});
  if (window == nullptr) {
    drill_page_.reset();
    return false;
  }
  window->SetKeysFilteredByHost(true);
  drill_window_ = window;
  drill_run_ = &window->Run();
  SetKeyFilter([window](int key, bool system_key) { return window->FilterHostKey(key, system_key); });
  // The drill is the whole exercise: no rows, and no row frames of a
  // layout's background, around it.
  area_->BuildRows(-1, 0);
  // A drill waits for F2 or its start button, which the server's practice
  // does not take: there its run starts once the page is built.
  if (drill_page_->ServerDriven()) {
    QPointer<DrillWindow> started(window);
    QMetaObject::invokeMethod(
        this,
        [started] {
          if (started) started->Run().RestartRun();
        },
        Qt::QueuedConnection);
  }
  return true;
}

bool PracticeHost::EndDrillRun() {
  if (drill_run_ == nullptr) return false;
  const DrillState state = drill_run_->State();
  if (state != DrillState::kRunning && state != DrillState::kPaused) return false;
  drill_run_->EndRun();
  return true;
}

QDialog* PracticeHost::MakeDrillSettingsDialog(SettingsDialogKind kind) {
  // Without the drill the dialog opens empty and OK only closes it.
  DrillDialogEnds ends{[this] { page_.ApplySettings({}); }, [this] { DestroySettingsDialog(); }};
  switch (kind) {
    case SettingsDialogKind::kBill: {
      auto* bill = dynamic_cast<BillDrillWindow*>(drill_window_);
      return new BillSettingsDialog(bill != nullptr ? &bill->Drill() : nullptr, prompter_, ends, this);
    }
    case SettingsDialogKind::kVoucher: {
      auto* voucher = dynamic_cast<VoucherDrillWindow*>(drill_window_);
      return new VoucherSettingsDialog(voucher != nullptr ? &voucher->Drill() : nullptr, prompter_, ends, this);
    }
    case SettingsDialogKind::kWord: {
      auto* word = dynamic_cast<WordDrillWindow*>(drill_window_);
      return new WordSettingsDialog(word != nullptr ? &word->Drill() : nullptr, prompter_, ends, this);
    }
    default:
      return nullptr;
  }
}

void PracticeHost::CreateRadicalsDrill() {
  const TextColours& c = page_.Context().settings.Colours;
  RadicalsWindowLook look;
  look.geometry = RadicalsGeometryFor(skin_, Rect{0, 0, width(), height()});
  look.background = ProgramScreenPictures().Background(GetTextLayout(skin_.SkinMode()).Backgrounds[3]);
  look.finished_text = c.TextFinishedColor;
  look.finished_back = c.TextFinishedBackColor;
  look.error_text = c.TextErrorColor;
  look.error_back = c.TextErrorBackColor;
  auto* window = new RadicalsDrillWindow(*drill_page_, prompter_, SystemClock(), page_.Rng(), look,
                                         ProgramScreenPictures().Radicals(), area_);
  window->SetKeysFilteredByHost(true);
  if (keyboards_.keyboard != nullptr) window->Drill().SetKeyboard(&keyboards_.keyboard->Model());
  window->show();
  drill_window_ = window;
  radicals_drill_ = &window->Drill();
  drill_run_ = radicals_drill_;
  SetKeyFilter([window](int key, bool system_key) { return window->FilterHostKey(key, system_key); });
  // In classroom practice the run starts at once, on the server's material.
  if (drill_page_->ServerDriven()) {
    page_.Restart();
    radicals_drill_->Start();
  }
  window->setFocus(Qt::OtherFocusReason);
}

void PracticeHost::DestroyDrill() {
  SetKeyFilter(nullptr);
  radicals_drill_ = nullptr;
  drill_run_ = nullptr;
  delete drill_window_;
  drill_window_ = nullptr;
  drill_page_.reset();
}

}  // namespace quillmoor
