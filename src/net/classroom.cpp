/*
 * Keeps the address of the classroom server, the login state and the results the server has not
 * yet confirmed. The address comes from the settings or from the first accepted announcement, and
 * Connect uses it to open the socket. Results stay queued from SendReport until ResultStored, and
 * ResendResults offers them again after a login.
 */
#include "net/classroom.h"

#include <utility>

#include "foundation/data_set.h"

namespace quillmoor {

void ClassroomState::SetServer(quillmoor::ConnectMode connect_mode, const std::string& server_ip,
                               int server_port) {
  std::lock_guard<std::mutex> hold(lock_);
  connect_mode_ = connect_mode;
  server_ip_ = server_ip;
  server_port_ = server_port;
}

ConnectMode ClassroomState::ConnectMode() const {
  std::lock_guard<std::mutex> hold(lock_);
  return connect_mode_;
}

std::string ClassroomState::ServerIP() const {
  std::lock_guard<std::mutex> hold(lock_);
  return server_ip_;
}

bool ClassroomState::TakeServerAnnouncement(const std::string& sender) {
  std::lock_guard<std::mutex> hold(lock_);
  // Test and change happen under one lock, so of several announcements only the first wins; the
  // new mode turns the later ones away.
  if (connect_mode_ != quillmoor::ConnectMode::kAnnounced || !server_ip_.empty()) return false;
  server_ip_ = sender;
  connect_mode_ = quillmoor::ConnectMode::kFixedServer;
  return true;
}

void ClassroomState::Connect() {
  std::lock_guard<std::mutex> hold(lock_);
  if (server_login_state_ <= 0 || connect_mode_ != quillmoor::ConnectMode::kFixedServer || server_ip_.empty())
    return;
  // Runs with lock_ held, so Disconnect must not take it: the mutex is not recursive.
  Disconnect();
  socket_.Open(server_ip_, server_port_);
}

void ClassroomState::Disconnect() {
  socket_.Close();
  // 2 and 1 become 1; 0 and -1 become 0.
  server_login_state_ = server_login_state_ > 0 ? 1 : 0;
}

int ClassroomState::SendReport(int command, const ReportRow& row) {
  if (command == kCmdResultReport) {
    if (kept_results_.size() >= kMaxKeptResults) kept_results_.pop_front();
    // Kept before sending, so a result whose send fails is still there for ResendResults.
    kept_results_.push_back(row);
  }
  return socket_.Send(command, ReportMessage(row));
}

void ClassroomState::ResendResults() {
  // The server keeps one copy of a result it is sent twice, and takes only a
  // few at once: the rest go after the next login.
  size_t sent = 0;
  for (const ReportRow& row : kept_results_) {
    if (sent++ == kResentPerLogin) break;
    socket_.Send(kCmdResultResent, ReportMessage(row));
  }
}

void ClassroomState::ResultStored(const ReportRow& row) {
  for (auto it = kept_results_.begin(); it != kept_results_.end(); ++it) {
    // Rows are matched by value; of equal rows only the oldest goes.
    if (*it == row) {
      kept_results_.erase(it);
      return;
    }
  }
}

void ClassroomState::SetAssignment(Assignment assignment, std::string text) {
  server_assignment_ = std::move(assignment);
  server_text_ = std::move(text);
}

}  // namespace quillmoor
