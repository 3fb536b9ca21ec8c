/*
 * Tries to connect before it reads IsConnected(), so the control state is judged on the connection
 * as that attempt left it.
 */
#include "app/supervision.h"

#include "app/app_state.h"
#include "net/classroom.h"

namespace quillmoor {

void SupervisionStep(AppState& app) {
  if (app.Classroom().Socket().Tick()) app.Classroom().Connect();
  const int fid = app.CurrentFunction().FID;
  if (!app.Classroom().Socket().IsConnected() &&
      app.Classroom().ControlState() == ControlState::kServerDriven && (fid <= 0 || fid == kMenuPageFid)) {
    app.Classroom().SetControlState(ControlState::kServerConnected);
  }
}

}  // namespace quillmoor
