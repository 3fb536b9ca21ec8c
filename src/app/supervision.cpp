#include "app/supervision.h"

#include "app/app_state.h"
#include "net/classroom.h"

namespace quillmoor {

void SupervisionStep(AppState& app) {
  const int before = app.client_socket.silence_counter--;
  if (before < 0) {
    ConnectToServer(app);
  } else {
    SendHeartbeat(app);
  }
  const int fid = app.CurrentFunction.FID;
  if (app.client_socket.connected == 0 && app.ControlState == kServerDriven &&
      (fid <= 0 || fid == kMenuPageFid)) {
    app.ControlState = kServerConnected;
  }
}

}  // namespace quillmoor
