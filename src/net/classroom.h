#pragma once

namespace quillmoor {

class AppState;

// The six figures of a progress or result report: exercise state (0 not
// started, 1 running, 2 paused, 3 stopped), FID of CurrentFunction, Correct,
// Wrong, Backspace and TotalTime in milliseconds.
struct ReportRow {
  int state = 0;
  int fid = 0;
  int correct = 0;
  int wrong = 0;
  int backspace = 0;
  int total_time = 0;
};

// The connect operation, under app.lock: only while a server login is wanted
// (ServerLoginState > 0), ConnectMode is 1 and ServerIP is set, it drops the
// old connection and opens a fresh one to ServerIP:ServerPort (buffers
// emptied, silence counter 5). Otherwise it does nothing.
void ConnectToServer(AppState& app);

// Closes the connection; a login that was wanted or made (ServerLoginState
// above 0) becomes wanted again (1), anything else 0.
void DisconnectFromServer(AppState& app);

// The report row for the open exercise; all zero without one.
ReportRow CurrentReportRow(const AppState& app);

// Sends `row` as one row of six 4-byte integer cells (column types 0, so the
// integers travel in this machine's byte order) with kCmdProgressReport or
// kCmdResultReport. Returns the socket's result.
int SendReport(AppState& app, int command, const ReportRow& row);

// SendReport(kCmdProgressReport, CurrentReportRow).
int SendProgressReport(AppState& app);

}  // namespace quillmoor
