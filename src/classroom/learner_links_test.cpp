/*
 * Checks LearnerLinks over real loopback connections: the fixture starts the server thread on a
 * free port, Peer sockets play the learners, and the test takes the owner's part by polling the
 * event descriptor. Events are compared by number, order, kind and id, so a test waits for the
 * events of one step before it starts the next. Waits are limited to about 5 seconds, so a missing
 * event fails the test instead of hanging it.
 */
#include "classroom/learner_links.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/byte_string.h"
#include "foundation/data_packet.h"
#include "net/client_socket.h"
#include "net/protocol.h"

namespace quillmoor::classroom {
namespace {

using Kind = LinkEvent::Kind;

std::string PacketBytes(int command, const DataSet& set) {
  ByteString bytes;
  DataPacket::Write(set, command, &bytes);
  return std::string(bytes.View());
}

// A learner's end: a plain blocking socket on loopback.
struct Peer {
  explicit Peer(int port) : fd(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // Without a receive timeout, a Read or Ended on a connection the server leaves open would
    // block forever.
    timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  }
  ~Peer() { close(fd); }
  void Write(const std::string& bytes) const {
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  // Reads `count` bytes, or fewer when the connection ends (or 5 s pass).
  std::string Read(size_t count) const {
    std::string out;
    char buffer[65536];
    while (out.size() < count) {
      const ssize_t n = read(fd, buffer, std::min(sizeof buffer, count - out.size()));
      if (n <= 0) break;
      out.append(buffer, static_cast<size_t>(n));
    }
    return out;
  }
  bool Ended() const {
    char byte;
    // Zero is an orderly end of stream; a timeout or a reset gives -1 and counts as not ended.
    return read(fd, &byte, 1) == 0;
  }
  int fd;
  bool connected = false;
};

class LearnerLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(links_.Listen("127.0.0.1", 0, 64, &error)) << error;
  }
  // Waits (up to 5 s) until `count` events have come, and returns them.
  std::vector<LinkEvent> Events(size_t count) {
    std::vector<LinkEvent> all;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (all.size() < count && std::chrono::steady_clock::now() < until) {
      pollfd ready{links_.EventFd(), POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      // Takes whatever waits, so more than `count` can come back; the exact size checks in the
      // tests then catch surplus events.
      for (LinkEvent& e : links_.TakeEvents(1000)) all.push_back(std::move(e));
    }
    return all;
  }
  LearnerLinks links_;
};

TEST_F(LearnerLinksTest, CutsPacketsHoweverTheyArriveAndSendsThemBack) {
  Peer peer(links_.Port());
  ASSERT_TRUE(peer.connected);
  const std::string login = PacketBytes(kCmdLogin, LoginRequest("1", "li"));
  const std::string report = PacketBytes(kCmdProgressReport, ReportMessage(ReportRow{1, 229, 5, 0, 0, 900}));
  // Two packets in one write, then one byte by byte.
  peer.Write(login + report);
  for (char byte : report) peer.Write(std::string(1, byte));
  // One connection and three packets: the login, the report sent whole, and the report sent in
  // single bytes.
  std::vector<LinkEvent> events = Events(4);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, Kind::kConnected);
  EXPECT_EQ(events[0].text, "127.0.0.1");
  const ConnectionId id = events[0].id;
  std::string code, name;
  EXPECT_EQ(events[1].command, kCmdLogin);
  EXPECT_TRUE(ReadLoginRequest(events[1].set, &code, &name));
  EXPECT_EQ(name, "li");
  for (int i : {2, 3}) {
    EXPECT_EQ(events[i].kind, Kind::kPacket);
    EXPECT_EQ(events[i].id, id);
    EXPECT_EQ(events[i].command, kCmdProgressReport);
  }

  const std::string reply = PacketBytes(kCmdLogin, LoginReply(0, ""));
  const std::string heartbeat = PacketBytes(kCmdHeartbeat, DataSet());
  links_.Send(id, kCmdLogin, LoginReply(0, ""));
  links_.Send(id, kCmdHeartbeat, DataSet());
  links_.Send(id + 1000, kCmdHeartbeat, DataSet());  // no such connection
  // The bytes must come in the order of the Sends, with nothing from the unknown id between them.
  EXPECT_EQ(peer.Read(reply.size() + heartbeat.size()), reply + heartbeat);

  // The learner leaves: one event, and the id is dead from now on.
  shutdown(peer.fd, SHUT_WR);
  events = Events(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Kind::kClosed);
  EXPECT_EQ(events[0].id, id);
  EXPECT_TRUE(events[0].text.empty());
}

TEST_F(LearnerLinksTest, AStreamOutOfStepClosesOnlyItsConnection) {
  const std::string heartbeat = PacketBytes(kCmdHeartbeat, DataSet());
  std::string too_long = heartbeat;
  // The packet length: the header's ninth field, most significant byte first.
  const uint32_t length = htonl(ClientSocket::kMaxPacketLength + 1);
  // Eight 4-byte fields come before it, so the ninth starts at byte 32; the value is one byte over
  // the limit.
  std::memcpy(too_long.data() + 32, &length, sizeof length);
  const struct {
    const char* what;
    std::string after;
  } cases[] = {
      {"a header that can never make a packet", std::string(60, '\xff')},
      {"a packet announcing more than the limit", too_long},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Peer good(links_.Port()), bad(links_.Port());
    std::vector<LinkEvent> events = Events(2);
    ASSERT_EQ(events.size(), 2u);
    // What came before the fault is delivered, what follows it is not.
    bad.Write(heartbeat + c.after + heartbeat);
    events = Events(2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::kPacket);
    EXPECT_EQ(events[1].kind, Kind::kClosed);
    // Only the bad connection closes, so the closing event tells its id without relying on the
    // order of the two connects.
    const ConnectionId bad_id = events[1].id;
    EXPECT_TRUE(bad.Ended());
    good.Write(heartbeat);
    events = Events(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::kPacket);
    EXPECT_NE(events[0].id, bad_id);
    close(good.fd);
    // The Peer's destructor closes fd again; with -1 that call merely fails, where the old number
    // might by then belong to another socket.
    good.fd = -1;
    EXPECT_EQ(Events(1).size(), 1u);  // its closing, before the next case connects
  }
}

TEST_F(LearnerLinksTest, TheServerClosesWithoutAnEventAndDropsAReaderThatTakesNothing) {
  Peer closed(links_.Port()), deaf(links_.Port());
  std::vector<LinkEvent> events = Events(2);
  ASSERT_EQ(events.size(), 2u);
  // The two connects finish one after the other and the backlog is accepted in that order, so the
  // first event belongs to `closed`.
  const ConnectionId closed_id = events[0].id, deaf_id = events[1].id;
  links_.Close(closed_id);
  // This order comes after the Close and must be ignored.
  links_.Send(closed_id, kCmdHeartbeat, DataSet());
  EXPECT_TRUE(closed.Ended());

  // The other one never reads: its unsent bytes grow past the bound.
  DataSet big;
  big.SetBlob(std::string(1 << 20, 'x'));
  // 32 packets of a little over 1 MiB are twice the bound of 16 MiB, which leaves room for what
  // the kernel's own socket buffers take.
  for (size_t sent = 0; sent < 2 * kMaxUnsentBytes; sent += 1 << 20)
    links_.Send(deaf_id, kCmdAssignment, big);
  events = Events(1);
  // A single event: the Close above posted none, and the orders after the drop are ignored.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Kind::kClosed);
  EXPECT_EQ(events[0].id, deaf_id);
  EXPECT_FALSE(events[0].text.empty());
}

}  // namespace
}  // namespace quillmoor::classroom
