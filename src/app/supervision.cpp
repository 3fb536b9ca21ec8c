#include "app/supervision.h"

#include "app/app_state.h"
#include "net/classroom.h"

namespace quillmoor {

void SupervisionStep(AppState& app) {
  const int before = app.Classroom().Socket().silence_counter--;
  if (before < 0) {
    app.Classroom().Connect();
  } else {
    app.Classroom().SendHeartbeat();
  }
  const int fid = app.CurrentFunction().FID;
  if (app.Classroom().Socket().connected == 0 && app.Classroom().ControlState() == kServerDriven &&
      (fid <= 0 || fid == kMenuPageFid)) {
    app.Classroom().SetControlState(kServerConnected);
  }
}

}  // namespace quillmoor
