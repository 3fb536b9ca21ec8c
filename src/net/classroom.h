#pragma once

#include <deque>
#include <mutex>
#include <string>

#include "net/client_socket.h"
#include "net/protocol.h"

namespace quillmoor {

// The program's side of the classroom: where the server is, the connection
// to it, the login and control states and the last assignment. One per
// process. Everything runs on the user-interface thread except the server's
// address (ConnectMode and ServerIP), which the discovery listener also
// changes; the class holds its lock around every read and change of those two
// and around the connect operation.
class ClassroomState {
 public:
  ClassroomState() = default;
  ClassroomState(const ClassroomState&) = delete;
  ClassroomState& operator=(const ClassroomState&) = delete;

  // Where the server is, as the settings give it.
  void SetServer(quillmoor::ConnectMode connect_mode, const std::string& server_ip, int server_port);
  quillmoor::ConnectMode ConnectMode() const;
  std::string ServerIP() const;
  int ServerPort() const { return server_port_; }

  // One announcement from `sender` (dotted decimal): with kAnnounced and no
  // ServerIP yet, the sender becomes the server and the mode kFixedServer. True
  // when that happened; false when the announcement changed nothing. Safe on
  // any thread.
  bool TakeServerAnnouncement(const std::string& sender);

  // The connect operation: only while a server login is wanted
  // (ServerLoginState > 0), ConnectMode is kFixedServer and ServerIP is set, it drops the
  // old connection and opens a fresh one to ServerIP:ServerPort (buffers
  // emptied, silence counter 5). Otherwise it does nothing.
  void Connect();
  // Closes the connection; a login that was wanted or made (ServerLoginState
  // above 0) becomes wanted again (1), anything else 0.
  void Disconnect();
  // `row` as a report message with kCmdProgressReport or kCmdResultReport.
  // Returns the socket's result. A result is also kept until the server says
  // it has stored it.
  int SendReport(int command, const ReportRow& row);
  // A server that acknowledges results is connected and has accepted the
  // login: the results it has not acknowledged (lost with an earlier
  // connection, or sent while there was none) go again.
  void ResendResults();
  // The server has stored `row`: it is no longer kept.
  void ResultStored(const ReportRow& row);
  // Results kept until the server stores them, oldest first (at most
  // kMaxKeptResults; the oldest goes first).
  static constexpr size_t kMaxKeptResults = 200;
  static constexpr size_t kResentPerLogin = 4;
  const std::deque<ReportRow>& KeptResults() const { return kept_results_; }

  quillmoor::ControlState ControlState() const { return control_state_; }
  void SetControlState(quillmoor::ControlState state) { control_state_ = state; }
  // 0 no server login wanted, 1 wanted or sent, 2 accepted, -1 refused.
  int ServerLoginState() const { return server_login_state_; }
  void SetServerLoginState(int state) { server_login_state_ = state; }

  ClientSocket& Socket() { return socket_; }
  const ClientSocket& Socket() const { return socket_; }

  // The last assignment, decoded where it arrived, and its material text (GBK).
  const Assignment& ServerAssignment() const { return server_assignment_; }
  const std::string& ServerText() const { return server_text_; }
  void SetAssignment(Assignment assignment, std::string text);

 private:
  mutable std::mutex lock_;
  quillmoor::ConnectMode connect_mode_ = quillmoor::ConnectMode::kNone;  // under lock_
  std::string server_ip_;  // under lock_
  int server_port_ = 0;
  quillmoor::ControlState control_state_ = quillmoor::ControlState::kNoControl;
  int server_login_state_ = 0;
  ClientSocket socket_;
  Assignment server_assignment_;
  std::string server_text_;
  std::deque<ReportRow> kept_results_;
};

}  // namespace quillmoor
