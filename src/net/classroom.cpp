#include "net/classroom.h"

#include "app/app_state.h"
#include "exercise/exercise_page.h"
#include "foundation/data_set.h"

namespace quillmoor {

void ConnectToServer(AppState& app) {
  std::lock_guard<std::mutex> hold(app.lock);
  if (app.ServerLoginState <= 0 || app.ConnectMode != 1 || app.ServerIP.empty()) return;
  DisconnectFromServer(app);
  app.client_socket.Open(app.ServerIP, app.ServerPort);
}

void DisconnectFromServer(AppState& app) {
  app.client_socket.Close();
  app.ServerLoginState = app.ServerLoginState > 0 ? 1 : 0;
}

ReportRow CurrentReportRow(const AppState& app) {
  // Without an open exercise (home page, a menu page) every figure is 0.
  return app.CurrentExercise != nullptr ? app.CurrentExercise->CurrentReport() : ReportRow{};
}

int SendReport(AppState& app, int command, const ReportRow& row) {
  DataSet set;
  DataRow cells(6);
  cells.SetInt(0, row.state);
  cells.SetInt(1, row.fid);
  cells.SetInt(2, row.correct);
  cells.SetInt(3, row.wrong);
  cells.SetInt(4, row.backspace);
  cells.SetInt(5, row.total_time);
  set.InsertRow(cells);
  return app.client_socket.Send(command, set);
}

int SendProgressReport(AppState& app) {
  return SendReport(app, kCmdProgressReport, CurrentReportRow(app));
}

}  // namespace quillmoor
