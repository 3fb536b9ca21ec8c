// The drill windows of the practice host: made for the page's function,
// children of the input area, and the filter through which a drill sees
// every key the host hooks.
#include <memory>

#include "exercise/drill_page_adapter.h"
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
  // The bill, voucher and word drills join here.
  drill_page_.reset();
  return false;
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
  SetKeyFilter([window](int key, bool system_key) { return window->FilterHostKey(key, system_key); });
  // In classroom practice the run starts at once, on the server's material.
  if (drill_page_->ServerDriven()) {
    page_.Restart(0);
    radicals_drill_->Start();
  }
  window->setFocus(Qt::OtherFocusReason);
}

void PracticeHost::DestroyDrill() {
  SetKeyFilter(nullptr);
  radicals_drill_ = nullptr;
  delete drill_window_;
  drill_window_ = nullptr;
  drill_page_.reset();
}

}  // namespace quillmoor
