#pragma once

#include <optional>
#include <string>

#include "net/protocol.h"

namespace quillmoor {

// What the program does when the classroom connection comes up and when the
// server gives an order. The ClientSocket has cut and decoded the packet; the
// program implements this (the login state, navigation, the exercise page,
// the windows). Every call arrives on the user-interface thread, from inside
// ClientSocket::OnConnected or OnReadable; a call may close the connection,
// after which the rest of what was received is dropped. Texts are GBK.
class ServerOrders {
 public:
  virtual ~ServerOrders() = default;

  // The connection is up: the login request goes out now.
  virtual void Connected() = 0;
  // The login reply: `flag` is the packet's return flag (0 or more accepted,
  // -2 the name is in use at `other_address`, anything else refused).
  // `other_address` is cell (0,0) cut to at most 19 bytes, empty without one.
  virtual void LoginReply(int flag, const std::string& other_address) = 0;
  // The new ControlState the server asks for (not yet checked against the
  // allowed changes; a number that names no state is dropped before).
  virtual void Control(ControlState state) = 0;
  // An assignment: the block (missing bytes 0), the material and, from our
  // own server, the drill settings blocks its drills take.
  virtual void Assignment(const AssignmentBlock& block, const std::string& text,
                          const std::optional<DrillSettingsBlocks>& drills) = 0;
  virtual void ReportRequest() = 0;
  virtual void Quit() = 0;
  virtual void LogOut() = 0;
  // The teacher collects the work: the running exercise ends as if the
  // learner had stopped it, which saves it and reports its result.
  virtual void Collect() = 0;
  // Our own server acknowledges results: on this connection (no row) and for
  // one stored result (its row). Other servers never send these.
  virtual void AcknowledgesResults() {}
  virtual void ResultStored(const ReportRow& /*row*/) {}
  // Our own server asks for the last run's keystroke statistics.
  virtual void KeyStatsRequest() {}
  // Our own server's message from the teacher (GBK), to be shown until the
  // learner acknowledges it; a later number takes the place of an earlier one.
  virtual void TeacherMessage(int /*number*/, const std::string& /*text*/) {}
};

}  // namespace quillmoor
