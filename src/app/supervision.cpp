#include "app/supervision.h"

#include "app/app_state.h"
#include "net/classroom.h"

namespace quillmoor {

void SupervisionStep(AppState& app) {
  if (app.client_socket.Tick()) ConnectToServer(app);
  const int fid = app.CurrentFunction.FID;
  if (app.client_socket.connected == 0 && app.ControlState == kServerDriven &&
      (fid <= 0 || fid == kMenuPageFid)) {
    app.ControlState = kServerConnected;
  }
}

}  // namespace quillmoor
