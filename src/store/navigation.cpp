#include "store/navigation.h"

#include "app/app_state.h"
#include "net/classroom.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "store/catalogue.h"

namespace quillmoor {

void CloseAllPages(PageSlots& slots) {
  slots.CloseHomePage();
  slots.ClosePracticeHost();
  slots.CloseMenuPage();
  slots.CloseExercise();
}

FunctionRecord OpenFunction(AppState& app, PageSlots& slots, const FunctionRecord& record, int kind) {
  const FunctionRecord previous = app.CurrentFunction();
  CloseAllPages(slots);
  app.CurrentFunction() = record;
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
    return previous;
  }
  if (app.Classroom().ControlState() != kNoControl) SendProgressReport(app);
  return previous;
}

NavigationTarget HomeButtonTarget(int button) {
  if (button == 4) return {kMenuPageFid, 1};
  if (button == 5) return {kMenuPageFid, 2};
  return {kHomePageFid, 0};
}

NavigationTarget MenuBackTarget(const FunctionRecord& node) {
  if (node.ParentId == 0) return {kHomePageFid, 0};
  return {kMenuPageFid, node.ParentId};
}

NavigationTarget ExerciseExitTarget(const FunctionRecord& function) {
  return MenuBackTarget(function);
}

FunctionRecord OpenTarget(AppState& app, PageSlots& slots, NavigationTarget target) {
  return OpenFunction(app, slots, ReadPageNode(*app.Database(), target.fid), target.kind);
}

bool HomeButtonAllowed(int button, int control_state) {
  if (control_state != kServerDriven) return true;
  return button == 0 || button == 3;
}

bool ConfirmLeaveExercise(const AppState& app, Prompter& prompter) {
  if (app.Classroom().ControlState() == kServerDriven) return false;
  return prompter.Ask(Gbk("是否真的要退出?"), Prompter::Buttons::kYesNo) == Prompter::Answer::kYes;
}

}  // namespace quillmoor
