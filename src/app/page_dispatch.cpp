/*
 * Runs each navigation as one sequence: empty all slots, make the record current, fill one slot,
 * then report to the classroom server. A missing node or a failed practice build falls back to the
 * home page through a nested OpenFunction call.
 */
#include "app/page_dispatch.h"

#include "app/app_state.h"
#include "store/catalogue.h"

namespace quillmoor {

void CloseAllPages(PageSlots& slots) {
  slots.CloseHomePage();
  slots.ClosePracticeHost();
  slots.CloseMenuPage();
  slots.CloseExercise();
}

FunctionRecord OpenFunction(AppState& app, PageSlots& slots, const FunctionRecord& record, int kind) {
  // Copied before SetCurrentFunction replaces it.
  const FunctionRecord previous = app.CurrentFunction();
  CloseAllPages(slots);
  app.SetCurrentFunction(record);
  if (record.FID == kNoFunction) {
    OpenFunction(app, slots, ReadPageNode(*app.Database(), kHomePageFid), 0);
    return previous;
  }
  if (record.FID == kHomePageFid) {
    slots.OpenHomePage(record);
  } else if (record.FID == kMenuPageFid) {
    slots.OpenMenuPage(kind);
  } else if (slots.OpenPractice(record) < 0) {
    OpenFunction(app, slots, ReadPageNode(*app.Database(), kHomePageFid), 0);
    // The nested call has already reported, so returning here keeps it to one report.
    return previous;
  }
  if (app.Classroom().ControlState() != ControlState::kNoControl) SendProgressReport(app);
  return previous;
}

FunctionRecord OpenTarget(AppState& app, PageSlots& slots, NavigationTarget target) {
  return OpenFunction(app, slots, ReadPageNode(*app.Database(), target.fid), target.kind);
}

}  // namespace quillmoor
