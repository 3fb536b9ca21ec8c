/*
 * Checks what a client socket keeps when bytes cannot leave at once, and how classroom reports
 * travel over it. The socket tests drive Send, Open and OnReadable directly against a scripted
 * transport, or none, and compare the backlog and receive buffer byte for byte. The report tests
 * go through ClassroomState and read back what the transport was given. An empty packet is 88
 * bytes, which the length arithmetic relies on.
 */
#include "net/client_socket.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "foundation/data_packet.h"
#include "foundation/data_set.h"
#include "net/classroom.h"
#include "net/classroom_test_util.h"
#include "net/server_commands.h"

namespace quillmoor {
namespace {

TEST(ClientSocket, WithoutATransportEverythingWaitsInTheBacklog) {
  ClientSocket socket;
  DataSet empty;
  // The -1 reports that nothing was taken, yet the packet is still queued. The second send returns
  // 0 because a non-empty backlog bypasses the transport check.
  EXPECT_EQ(socket.Send(kCmdHeartbeat, empty), -1);
  EXPECT_EQ(socket.Backlog().Length(), 88);
  EXPECT_EQ(socket.Send(kCmdHeartbeat, empty), 0);
  EXPECT_EQ(socket.Backlog().Length(), 176);
  while (socket.SilenceCounter() > -3) socket.Tick();
  // Eight ticks brought the counter from 5 to -3. The six that began at 0 or above each queued a
  // heartbeat, so Open discards 176 + 6 * 88 = 704 bytes.
  socket.Open("127.0.0.1", 1);
  EXPECT_EQ(socket.Backlog().Length(), 0);
  EXPECT_EQ(socket.SilenceCounter(), 5);
  EXPECT_FALSE(socket.IsConnected());
}

TEST(ClientSocket, AFreshConnectionDropsWhatTheLastOneLeft) {
  testing::ScriptedTransport transport;
  ClientSocket socket;
  socket.SetTransport(&transport);
  socket.Open("127.0.0.1", 1);
  socket.OnConnected(true);
  ByteString packet;
  DataPacket::Write(DataSet(), kCmdQuit, &packet);
  transport.Feed(std::string(packet.Data(), 20));
  socket.OnReadable();
  ASSERT_EQ(socket.ReceivedBytes().Length(), 20) << "part of a packet waits for the rest";
  socket.Open("127.0.0.1", 1);
  EXPECT_EQ(socket.ReceivedBytes().Length(), 0);
  EXPECT_FALSE(socket.IsConnected());
}

TEST(ClientSocket, WhatTheSocketDoesNotTakeKeepsItsOrder) {
  testing::ScriptedTransport transport;
  ClientSocket socket;
  socket.SetTransport(&transport);
  DataSet empty;
  transport.take = 50;
  // Send does not require a connection, so no Open is needed. Of 88 bytes 50 go out and the last
  // 38 wait.
  EXPECT_EQ(socket.Send(kCmdHeartbeat, empty), 50);
  EXPECT_EQ(socket.Backlog().Length(), 38);
  transport.take = 1000;  // the backlog is not empty: the next packet queues behind it
  EXPECT_EQ(socket.Send(kCmdLogin, empty), 0);
  EXPECT_EQ(transport.sent.size(), 50u);
  ASSERT_EQ(socket.Backlog().Length(), 38 + 88);
  int command = 0;
  // Skipping the 38-byte remainder must land exactly on the login packet's header; sending it
  // ahead would have split the heartbeat in the stream.
  EXPECT_EQ(DataPacket::PeekHeader(socket.Backlog().Data() + 38, 88, &command), 88);
  EXPECT_EQ(command, kCmdLogin);

  ClientSocket refused;
  refused.SetTransport(&transport);
  transport.take = -1;
  EXPECT_EQ(refused.Send(kCmdHeartbeat, empty), -1);
  EXPECT_EQ(refused.Backlog().Length(), 88);
}

TEST(ClientSocket, AReportIsOneRowOfSixIntegers) {
  ClassroomState classroom;
  testing::ScriptedTransport transport;
  classroom.Socket().SetTransport(&transport);
  ASSERT_GT(classroom.SendReport(kCmdResultReport, ReportRow{3, 2101, 40, 2, 5, 61000}), 0);
  DataSet set;
  int command = 0;
  ASSERT_EQ(DataPacket::Read(transport.sent.data(), static_cast<int>(transport.sent.size()), &set, &command), 1);
  EXPECT_EQ(command, kCmdResultReport);
  ASSERT_EQ(set.ColumnCount(), 6);
  const int expected[] = {3, 2101, 40, 2, 5, 61000};
  for (int c = 0; c < 6; ++c) {
    int value = 0;
    EXPECT_EQ(set.GetInt(0, c, &value), 4);
    EXPECT_EQ(value, expected[c]) << c;
    EXPECT_EQ(set.ColumnType(c), 0);
  }
}

TEST(ClientSocket, AResultIsKeptUntilTheServerStoresIt) {
  ClassroomState classroom;
  testing::ScriptedTransport transport;
  classroom.Socket().SetTransport(&transport);
  // Both rows begin with 3 and 12, so an acknowledgement matched on those values alone could
  // remove the wrong one.
  const ReportRow first{3, 12, 40, 2, 0, 61000}, second{3, 12, 50, 1, 0, 60000};
  classroom.SendReport(kCmdProgressReport, ReportRow{1, 12, 1, 0, 0, 900});
  classroom.SendReport(kCmdResultReport, first);
  classroom.SendReport(kCmdResultReport, second);
  // The progress report sent first is not kept, only the two results, oldest first.
  EXPECT_EQ(classroom.KeptResults(), (std::deque<ReportRow>{first, second}));

  // The server's acknowledgements, as they arrive.
  struct Acks : testing::RecordingOrders {
    ClassroomState* room = nullptr;
    int announced = 0;
    void AcknowledgesResults() override { ++announced; }
    void ResultStored(const ReportRow& row) override { room->ResultStored(row); }
  } acks;
  acks.room = &classroom;
  DispatchServerCommand(kCmdResultStored, ReportMessage(first), acks);
  // An acknowledgement without a row must leave the second result in place.
  DispatchServerCommand(kCmdResultStored, DataSet(), acks);
  EXPECT_EQ(acks.announced, 1);
  EXPECT_EQ(classroom.KeptResults(), std::deque<ReportRow>{second});

  // Emptied so that the comparison below sees the resent packet alone, which carries a different
  // command from the first sending.
  transport.sent.clear();
  classroom.ResendResults();
  ByteString expected;
  DataPacket::Write(ReportMessage(second), kCmdResultResent, &expected);
  EXPECT_EQ(transport.sent, std::string(expected.View()));
}

}  // namespace
}  // namespace quillmoor
