/*
 * Drives SupervisionStep by hand, without a timer. The first four tests set a server mode and
 * login state, run ticks and compare a string holding one letter for each tick. The scripted
 * transport counts connection attempts, and the socket's backlog shows the heartbeats, which pile
 * up there while nothing is connected. The last two tests look at the control state and at a
 * progress report's packet instead.
 */
#include "app/supervision.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "foundation/data_packet.h"
#include "foundation/data_set.h"
#include "net/classroom_test_util.h"
#include "net/discovery_listener.h"

namespace quillmoor {
namespace {

constexpr int kHeartbeatBytes = 88;  // an empty set as a packet

class Supervision : public ::testing::Test {
 protected:
  void SetUp() override {
    transport.take = -1;  // never connected
    app.Classroom().Socket().SetTransport(&transport);
  }
  // Runs n ticks and returns what each did: 'h' heartbeat (backlog grew by
  // one heartbeat), 'c' a connection attempt, '.' nothing.
  std::string Ticks(int n) {
    std::string trace;
    for (int i = 0; i < n; ++i) {
      const int before_bytes = app.Classroom().Socket().Backlog().Length();
      const int before_connects = transport.connects;
      SupervisionStep(app);
      // The attempt is looked for first because connecting empties the backlog: on a seventh tick
      // it falls from 528 bytes to 0, which the length test alone would record as '.'.
      if (transport.connects != before_connects) {
        trace += 'c';
      } else if (app.Classroom().Socket().Backlog().Length() == before_bytes + kHeartbeatBytes) {
        trace += 'h';
      } else {
        trace += '.';
      }
    }
    return trace;
  }
  AppState app;
  testing::ScriptedTransport transport;
};

TEST_F(Supervision, WithoutAServerHeartbeatsWaitAndNothingConnects) {
  app.Classroom().SetServer(ConnectMode::kNone, "", 0);
  app.Classroom().SetServerLoginState(1);
  // The counter falls by one a tick, from 5 before the first to -5 after the tenth. Heartbeats
  // stop after the sixth, so the backlog stays at 6 * 88 = 528 bytes.
  EXPECT_EQ(Ticks(10), "hhhhhh....");
  EXPECT_EQ(app.Classroom().Socket().Backlog().Length(), 6 * kHeartbeatBytes);
  EXPECT_EQ(app.Classroom().Socket().SilenceCounter(), -5);
  // Every heartbeat is a whole packet with the heartbeat command.
  int command = 0;
  EXPECT_EQ(DataPacket::PeekHeader(app.Classroom().Socket().Backlog().Data(), kHeartbeatBytes, &command),
            kHeartbeatBytes);
  EXPECT_EQ(command, kCmdHeartbeat);
}

TEST_F(Supervision, AFixedServerIsAskedForEverySeventhTick) {
  app.Classroom().SetServer(ConnectMode::kFixedServer, "127.0.0.1", 4000);
  app.Classroom().SetServerLoginState(2);
  // Six heartbeats and an attempt make a round of seven, so 15 ticks hold two rounds and one
  // heartbeat. That last tick takes the renewed counter down to 4.
  EXPECT_EQ(Ticks(15), "hhhhhhchhhhhhch");
  EXPECT_EQ(transport.last_host, "127.0.0.1");
  EXPECT_EQ(transport.last_port, 4000);
  EXPECT_EQ(app.Classroom().ServerLoginState(), 1) << "a fresh connection logs in again";
  EXPECT_EQ(app.Classroom().Socket().Backlog().Length(), kHeartbeatBytes) << "connecting empties the backlog";
  EXPECT_EQ(app.Classroom().Socket().SilenceCounter(), 4);
}

TEST_F(Supervision, NoLoginWantedMeansNoConnection) {
  app.Classroom().SetServer(ConnectMode::kFixedServer, "127.0.0.1", 0);
  app.Classroom().SetServerLoginState(0);
  EXPECT_EQ(Ticks(9), "hhhhhh...");
  // The counter has already run out here, so the refused login alone must keep these ticks from
  // connecting.
  app.Classroom().SetServerLoginState(-1);  // refused
  EXPECT_EQ(Ticks(2), "..");
}

TEST_F(Supervision, AnAnnouncedServerIsConnectedOnTheNextAttempt) {
  app.Classroom().SetServer(ConnectMode::kAnnounced, "", 0);
  app.Classroom().SetServerLoginState(1);
  EXPECT_EQ(Ticks(8), "hhhhhh..");
  EXPECT_TRUE(app.Classroom().TakeServerAnnouncement("127.0.0.1"));
  EXPECT_FALSE(app.Classroom().TakeServerAnnouncement("127.0.0.2")) << "later datagrams change nothing";
  EXPECT_EQ(app.Classroom().ServerIP(), "127.0.0.1");
  EXPECT_EQ(app.Classroom().ConnectMode(), ConnectMode::kFixedServer);
  // The counter ran out during the first eight ticks and stays so; the announced address is
  // therefore tried on the very next tick, not after six more heartbeats.
  EXPECT_EQ(Ticks(2), "ch");
}

TEST_F(Supervision, TheServersRestrictionsEndOnlyOffAPracticePage) {
  // Expected 1 means the restrictions ended, 2 that they stayed. FID 2101 keeps them though the
  // connection is lost; FID 0 keeps them while connected.
  struct Case {
    int fid;
    int connected;
    int expected;
  } cases[] = {
      {-1, 0, 1}, {0, 0, 1}, {kMenuPageFid, 0, 1}, {2101, 0, 2}, {0, 1, 2},
  };
  for (const Case& c : cases) {
    AppState state;
    state.Classroom().SetControlState(ControlState::kServerDriven);
    FunctionRecord edited_function = state.CurrentFunction();
    edited_function.FID = c.fid;
    state.SetCurrentFunction(edited_function);
    if (c.connected == 1) state.Classroom().Socket().OnConnected(true);
    SupervisionStep(state);
    EXPECT_EQ(ControlStateValue(state.Classroom().ControlState()), c.expected)
        << "FID " << c.fid << " connected " << c.connected;
  }
  AppState free_practice;
  free_practice.Classroom().SetControlState(ControlState::kServerConnected);
  SupervisionStep(free_practice);
  EXPECT_EQ(free_practice.Classroom().ControlState(), ControlState::kServerConnected);
}

TEST_F(Supervision, AProgressReportWithoutAnExerciseIsAllZero) {
  SendProgressReport(app);
  const ByteString& sent = app.Classroom().Socket().Backlog();
  DataSet progress;
  int command = 0;
  ASSERT_EQ(DataPacket::Read(sent.Data(), sent.Length(), &progress, &command), 1);
  EXPECT_EQ(command, kCmdProgressReport);
  // Filled with ones so that the zeros compared below must have come from the packet.
  ReportRow row{1, 1, 1, 1, 1, 1};
  ASSERT_TRUE(ReadReportRow(progress, &row));
  EXPECT_EQ(row, ReportRow{});
}

}  // namespace
}  // namespace quillmoor
