#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "foundation/data_packet.h"
#include "foundation/data_set.h"
#include "net/classroom_test_util.h"
#include "net/client_socket.h"
#include "net/protocol.h"

namespace quillmoor {
namespace {

using testing::BigEndian;
using testing::Packet;
using testing::Put;
using testing::RecordingOrders;
using testing::ScriptedTransport;

class ClientReceive : public ::testing::Test {
 protected:
  void SetUp() override {
    socket.SetTransport(&transport);
    socket.SetOrders(&orders);
    socket.Open("127.0.0.1", 1);
    socket.OnConnected(true);
    orders.log.clear();
  }
  void Arrive(const std::string& bytes) {
    transport.Feed(bytes);
    socket.OnReadable();
  }
  ScriptedTransport transport;
  RecordingOrders orders;
  ClientSocket socket;
};

TEST_F(ClientReceive, TheConnectOutcomeDecidesTheLogin) {
  EXPECT_TRUE(socket.IsConnected());
  socket.Open("127.0.0.1", 1);
  socket.OnConnected(false);
  EXPECT_FALSE(socket.IsConnected());
  EXPECT_TRUE(orders.log.empty()) << "no login on a failed connect";
  const int closes = transport.closes;
  socket.OnConnected(true);
  EXPECT_EQ(orders.log, std::vector<std::string>{"connected"});
  socket.OnClosed();
  EXPECT_FALSE(socket.IsConnected());
  EXPECT_EQ(transport.closes, closes + 1);
}

TEST_F(ClientReceive, TheLoginRequestIsTheFirstPacketOfANewConnection) {
  // The login goes out from inside Connected, as the program sends it.
  orders.after = [this](const std::string& line) {
    if (line == "connected") socket.Send(kCmdLogin, DataSet());
  };
  for (const int take : {1 << 30, 30}) {
    SCOPED_TRACE(take);
    socket.Open("127.0.0.1", 1);
    transport.sent.clear();
    transport.take = -1;  // still connecting: the socket takes nothing
    socket.Send(kCmdProgressReport, testing::CellSet({"stale"}));
    socket.Tick();
    transport.take = take;
    socket.OnConnected(true);
    // Whatever the socket did not take at once goes on the next writable.
    transport.take = 1 << 30;
    socket.OnWritable();
    EXPECT_EQ(transport.sent, Packet(kCmdLogin));
    EXPECT_EQ(socket.Backlog().Length(), 0);
    socket.Send(kCmdHeartbeat, DataSet());
    EXPECT_EQ(transport.sent, Packet(kCmdLogin) + Packet(kCmdHeartbeat));
  }
}

TEST_F(ClientReceive, TheBacklogLeftAtConnectDrainsWithoutAWritableNotice) {
  orders.after = [this](const std::string& line) {
    if (line == "connected") {
      transport.take = 20;  // the login request goes part of the way
      socket.Send(kCmdLogin, DataSet());
      transport.take = 1 << 30;
    }
  };
  socket.Open("127.0.0.1", 1);
  transport.sent.clear();
  socket.OnConnected(true);
  EXPECT_EQ(transport.sent, Packet(kCmdLogin));
}

TEST_F(ClientReceive, PacketsAreHandledInOrderHoweverTheyArrive) {
  // Two packets in one read, then one split over three reads.
  Arrive(Packet(kCmdControl, {BigEndian(2)}) + Packet(kCmdReportRequest));
  EXPECT_EQ(orders.log, (std::vector<std::string>{"control 2", "report"}));
  const std::string assignment = Packet(kCmdAssignment, {std::string("\x0b\x08\0\0", 4), std::string(4500, 'a')});
  Arrive(assignment.substr(0, 30));
  Arrive(assignment.substr(30, 3000));
  EXPECT_EQ(orders.log.size(), 2u) << "nothing before the last byte";
  Arrive(assignment.substr(3030));
  ASSERT_EQ(orders.log.size(), 3u);
  // A block of only 4 bytes is filled with zeros to its size.
  EXPECT_EQ(orders.log[2], "assignment 528 fid 2059 zeros 524 text 4500");
  EXPECT_EQ(socket.ReceivedBytes().Length(), 0);
  EXPECT_EQ(transport.largest_ask, ClientSocket::kReceivePiece);
  EXPECT_TRUE(socket.IsConnected());
}

TEST_F(ClientReceive, EachCommandReachesItsOrder) {
  struct Case {
    std::string packet;
    std::string order;  // empty: nothing happens
  } cases[] = {
      {Packet(kCmdLogin, {}, 0), "login 0 "},
      {Packet(kCmdLogin, {"192.168.10.200:51234-and-more"}, -2), "login -2 192.168.10.200:5123"},
      {Packet(kCmdLogin, {std::string("10.0.0.9\0junk", 13)}, -2), "login -2 10.0.0.9"},
      {Packet(kCmdLogin, {}, -7), "login -7 "},
      // A short cell reads as padded with zeros; a number that names no
      // control state goes no further.
      {Packet(kCmdControl, {std::string("\0\0\0", 3)}), "control 0"},
      {Packet(kCmdControl, {BigEndian(0x01020304)}), ""},
      {Packet(kCmdControl, {"\x02"}), ""},
      {Packet(kCmdControl), ""},
      {Packet(kCmdAssignment), ""},
      {Packet(kCmdAssignment, {std::string(600, '\x01')}), "assignment 528 fid 16843009 zeros 0 text 0"},
      {Packet(kCmdQuit), "quit"},
      {Packet(kCmdLogOut), "logout"},
      {Packet(kCmdCollect), "collect"},
      {Packet(kCmdTeacherMessage, {std::string("\x07\0\0\0", 4), "look up"}), "message 7 look up"},
      {Packet(kCmdTeacherMessage, {std::string("\x07\0\0\0", 4)}), "message 7 "},
      {Packet(kCmdTeacherMessage, {"\x07"}), ""},  // no whole number
      {Packet(kCmdNoAction, {"x"}), ""},
      {Packet(kCmdResultReport), ""},
      {Packet(0x7f000001), ""},
      {Packet(kCmdHeartbeat), ""},
  };
  for (const Case& c : cases) {
    orders.log.clear();
    Arrive(c.packet);
    const std::vector<std::string> want = c.order.empty() ? std::vector<std::string>{}
                                                          : std::vector<std::string>{c.order};
    EXPECT_EQ(orders.log, want) << c.order;
  }
  EXPECT_TRUE(socket.IsConnected());
}

// Builds a packet of exactly `length` bytes (an assignment with padding text).
std::string PacketOfLength(int length) {
  const int bare = static_cast<int>(Packet(kCmdAssignment, {"", ""}).size());
  return Packet(kCmdAssignment, {"", std::string(static_cast<size_t>(length - bare), 't')});
}

TEST_F(ClientReceive, UntrustworthyBytesCloseTheConnection) {
  std::string lying_cell = Packet(kCmdControl, {BigEndian(1)});
  Put(&lying_cell, lying_cell.size() - 8, 9);  // the cell claims 9 bytes of a 4-byte row remainder
  std::string lying_row = Packet(kCmdControl, {BigEndian(1)});
  Put(&lying_row, lying_row.size() - 12, 400);
  std::string bad_description = Packet(kCmdControl, {BigEndian(1)});
  Put(&bad_description, 40, 12);
  std::string short_length = Packet(kCmdHeartbeat);
  Put(&short_length, 32, 20);
  std::string short_header = Packet(kCmdHeartbeat);
  Put(&short_header, 0, 43);
  std::string negative = Packet(kCmdHeartbeat);
  Put(&negative, 32, -88);
  std::string more_rows = Packet(kCmdControl, {BigEndian(1)});
  Put(&more_rows, 16, 2);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a cell longer than its row", lying_cell},
      {"a row longer than the packet", lying_row},
      {"a description that does not end where it says", bad_description},
      {"a length field below the header length", short_length},
      {"a header length below 44", short_header},
      {"a negative length", negative},
      {"fewer rows than the header says", more_rows},
      {"a packet above 2 000 000 bytes", PacketOfLength(ClientSocket::kMaxPacketLength + 1)},
      {"2 MB of garbage", std::string(2 << 20, 'A')},
      {"2 MB of 0xff", std::string(2 << 20, '\xff')},
  };
  for (const Case& c : cases) {
    SetUp();
    const int closes = transport.closes;
    Arrive(Packet(kCmdReportRequest) + c.bytes + Packet(kCmdQuit));
    EXPECT_EQ(orders.log, std::vector<std::string>{"report"}) << c.name << ": handled up to the bad packet";
    EXPECT_FALSE(socket.IsConnected()) << c.name;
    EXPECT_EQ(transport.closes, closes + 1) << c.name;
    EXPECT_EQ(socket.ReceivedBytes().Length(), 0) << c.name;
    transport.DropArrived();
  }
}

// Mutated streams fed in random pieces never crash the client or read
// outside what arrived (run under the address sanitizer to check the
// latter), and what waits in the buffer stays within one largest packet.
TEST_F(ClientReceive, MutatedStreamsAreHandledOrRefused) {
  const std::string valid = Packet(kCmdLogin, {"10.0.0.1"}, -2) + Packet(kCmdControl, {BigEndian(1)}) +
                            Packet(kCmdAssignment, {std::string(528, '\x02'), "text"}) + Packet(kCmdQuit);
  std::mt19937 random(20261218);
  const int interesting[] = {0, 1, -1, 4, 43, 44, 88, 2000000, 2000001, 0x7fffffff};
  for (int n = 0; n < 2000; ++n) {
    std::string stream = valid;
    for (int e = 1 + static_cast<int>(random() % 3); e > 0; --e) {
      const size_t at = random() % stream.size();
      if (random() % 2 == 0 && at + 4 <= stream.size()) {
        Put(&stream, at & ~size_t{3}, interesting[random() % std::size(interesting)]);
      } else {
        stream[at] = static_cast<char>(random());
      }
    }
    SetUp();
    for (size_t at = 0; at < stream.size() && socket.IsConnected();) {
      const size_t piece = 1 + random() % 700;
      Arrive(stream.substr(at, piece));
      at += piece;
      ASSERT_LE(socket.ReceivedBytes().Length(),
                ClientSocket::kMaxPacketLength + ClientSocket::kReceivePiece);
    }
  }
}

TEST_F(ClientReceive, APacketOfTheLargestSizeIsTaken) {
  Arrive(PacketOfLength(ClientSocket::kMaxPacketLength) + Packet(kCmdReportRequest));
  ASSERT_EQ(orders.log.size(), 2u);
  EXPECT_EQ(orders.log[1], "report");
  EXPECT_TRUE(socket.IsConnected());
}

TEST_F(ClientReceive, ClosingEndsTheHandlingOfWhatWasRead) {
  // A server that closed: the bytes read with the close are not handled.
  transport.peer_closed = true;
  Arrive(Packet(kCmdReportRequest));
  EXPECT_TRUE(orders.log.empty());
  EXPECT_FALSE(socket.IsConnected());

  // An order that closes the connection drops the packets after it.
  SetUp();
  transport.peer_closed = false;
  orders.after = [this](const std::string& line) {
    if (line == "logout") socket.Close();
  };
  Arrive(Packet(kCmdLogOut) + Packet(kCmdQuit));
  EXPECT_EQ(orders.log, std::vector<std::string>{"logout"});
}

TEST_F(ClientReceive, AnOrderWithAModalLoopLosesNothing) {
  // The first order runs a nested event loop in which more data arrives and
  // the socket is told again; everything is handled once, in order.
  bool nested = false;
  orders.after = [&](const std::string& line) {
    if (line != "control 2" || nested) return;
    nested = true;
    transport.Feed(Packet(kCmdControl, {BigEndian(1)}));
    socket.OnReadable();
    EXPECT_EQ(orders.log.size(), 1u) << "the inner call handles nothing";
  };
  Arrive(Packet(kCmdControl, {BigEndian(2)}) + Packet(kCmdReportRequest));
  EXPECT_EQ(orders.log, (std::vector<std::string>{"control 2", "report", "control 1"}));
}

TEST_F(ClientReceive, SilenceCountsTicksFromTheLastPacket) {
  // A heartbeat every four ticks (20 s) keeps the connection; without one
  // the seventh tick asks for a reconnection.
  std::string trace;
  for (int tick = 1; tick <= 20; ++tick) {
    if (tick % 4 == 0 && tick <= 8) Arrive(Packet(kCmdHeartbeat));
    trace += socket.Tick() ? 'c' : 'h';
  }
  EXPECT_EQ(trace, "hhhhhhhhhhhhhccccccc");
  EXPECT_EQ(transport.sent.size(), 13u * 88u) << "each tick before that sent one heartbeat";
  // Each attempt sets the count back, so attempts follow every seventh tick.
  trace.clear();
  for (int tick = 0; tick < 14; ++tick) {
    const bool connect = socket.Tick();
    if (connect) socket.Open("127.0.0.1", 1);
    trace += connect ? 'c' : 'h';
  }
  EXPECT_EQ(trace, "chhhhhhchhhhhh");
}

TEST_F(ClientReceive, ABadPacketLeavesTheNextAttemptOnSchedule) {
  std::string bad = Packet(kCmdHeartbeat);
  Put(&bad, 32, 20);
  Arrive(bad);
  ASSERT_FALSE(socket.IsConnected());
  std::string trace;
  for (int tick = 0; tick < 7; ++tick) trace += socket.Tick() ? 'c' : 'h';
  EXPECT_EQ(trace, "hhhhhhc");
}

TEST_F(ClientReceive, TheBacklogDrainsWhenTheSocketTakesAgain) {
  transport.take = 50;
  socket.Send(kCmdHeartbeat, DataSet());
  socket.Send(kCmdLogin, DataSet());
  EXPECT_EQ(transport.sent.size(), 50u);
  transport.take = 100;
  socket.OnWritable();
  transport.take = 1 << 30;
  socket.OnWritable();
  socket.OnWritable();
  EXPECT_EQ(socket.Backlog().Length(), 0);
  EXPECT_EQ(transport.sent, Packet(kCmdHeartbeat) + Packet(kCmdLogin));

  // A server that stops reading is dropped once 2 000 000 bytes wait.
  transport.take = 0;
  const std::string big(100000, 'r');
  int sends = 0;
  while (socket.IsConnected() && sends < 100) {
    socket.Send(kCmdProgressReport, testing::CellSet({big}));
    ++sends;
  }
  EXPECT_FALSE(socket.IsConnected());
  EXPECT_EQ(sends, 20);
}

}  // namespace
}  // namespace quillmoor
