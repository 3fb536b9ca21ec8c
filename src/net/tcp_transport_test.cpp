/*
 * Runs a ClientSocket over a real TcpTransport against a QTcpServer in the same thread, so the two
 * ends advance while the qWaitFor calls turn the event loop. RecordingOrders logs orders as lines
 * of text, and the tests compare that log and the raw bytes the peer receives. They cover packets
 * joined and split on the stream, a refused connect, and a backlog that drains in order.
 */
#include "net/tcp_transport.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <string>
#include <vector>

#include "net/classroom_test_util.h"

namespace quillmoor {
namespace {

using testing::BigEndian;
using testing::Packet;
using testing::RecordingOrders;

constexpr int kWaitMs = 10000;

// A client on a real socket against a server socket of the test on 127.0.0.1.
class TcpTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system pick a free one.
    ASSERT_TRUE(server.listen(QHostAddress(QHostAddress::LocalHost), 0));
    client.SetTransport(&transport);
    client.SetOrders(&orders);
  }
  // Connects and returns the server's side of the connection.
  QTcpSocket* Accept() {
    client.Open("127.0.0.1", server.serverPort());
    // The two ends learn of the connection at different moments, so both are awaited.
    if (!QTest::qWaitFor([this] { return server.hasPendingConnections() && client.IsConnected(); },
                         kWaitMs)) {
      return nullptr;
    }
    return server.nextPendingConnection();
  }
  bool WaitForOrders(size_t n) {
    return QTest::qWaitFor([&] { return orders.log.size() >= n; }, kWaitMs);
  }
  static std::string ReadAll(QTcpSocket* peer, size_t n) {
    std::string got;
    (void)QTest::qWaitFor(
        [&] {
          got += peer->readAll().toStdString();
          return got.size() >= n;
        },
        kWaitMs);
    return got;
  }

  QTcpServer server;
  ClientSocket client;
  // Declared after client, which it refers to, and so destroyed before it.
  TcpTransport transport{client};
  RecordingOrders orders;
};

TEST_F(TcpTransportTest, PacketsComeThroughWholeAndInOrder) {
  orders.after = [this](const std::string& line) {
    if (line == "connected") client.Send(kCmdLogin, DataSet());
  };
  QTcpSocket* peer = Accept();
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(orders.log, std::vector<std::string>{"connected"});
  EXPECT_EQ(ReadAll(peer, 88), Packet(kCmdLogin));

  // Two packets in one write: both must be cut out even if they arrive in a single read.
  const std::string two = Packet(kCmdControl, {BigEndian(2)}) + Packet(kCmdProgressReport);
  peer->write(two.data(), static_cast<qint64>(two.size()));
  ASSERT_TRUE(WaitForOrders(3));
  EXPECT_EQ(orders.log[1], "control 2");
  EXPECT_EQ(orders.log[2], "report");

  // 0x15 is FID 21; the 4 bytes sent leave 528 - 4 = 524 zero bytes in the block.
  const std::string split = Packet(kCmdAssignment, {std::string("\x15\0\0\0", 4), std::string(5000, 'x')});
  for (int end : {100, 2600}) {
    // What has arrived so far, 0 and then 100, so the two writes carry bytes 0 to 99 and 100 to
    // 2599.
    const int at = client.ReceivedBytes().Length();
    peer->write(split.data() + at, end - at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.ReceivedBytes().Length() == end; }, kWaitMs));
    EXPECT_EQ(orders.log.size(), 3u) << "nothing before the last byte";
  }
  peer->write(split.data() + 2600, static_cast<qint64>(split.size()) - 2600);
  ASSERT_TRUE(WaitForOrders(4));
  EXPECT_EQ(orders.log[3], "assignment 528 fid 21 zeros 524 text 5000");

  peer->close();
  EXPECT_TRUE(QTest::qWaitFor([this] { return !client.IsConnected(); }, kWaitMs));
}

TEST_F(TcpTransportTest, AServerThatIsNotThereFailsTheConnect) {
  // Read before close, since a server that no longer listens reports port 0.
  const quint16 port = server.serverPort();
  server.close();
  client.Open("127.0.0.1", port);
  EXPECT_TRUE(QTest::qWaitFor([this] { return transport.Socket() == nullptr; }, kWaitMs));
  EXPECT_FALSE(client.IsConnected());
  EXPECT_TRUE(orders.log.empty());
}

TEST_F(TcpTransportTest, WhatTheSocketCannotTakeWaitsAndFollowsInOrder) {
  QTcpSocket* peer = Accept();
  ASSERT_NE(peer, nullptr);
  std::string expected;
  // 30 cells of 50000 bytes make 1,500,000, far beyond the 65,536 of kWriteRoom, and no event loop
  // turns in between. The letter changes with each packet, so swapped neighbours would show.
  for (int i = 0; i < 30; ++i) {
    const DataSet set = testing::CellSet({std::string(50000, static_cast<char>('a' + i % 26))});
    client.Send(kCmdProgressReport, set);
    ByteString bytes;
    DataPacket::Write(set, kCmdProgressReport, &bytes);
    expected += bytes.View();
  }
  EXPECT_GT(client.Backlog().Length(), 0) << "the socket took at most its room";
  // Waiting here turns the event loop, and each bytesWritten signal lets the client send more of
  // its backlog.
  EXPECT_EQ(ReadAll(peer, expected.size()), expected);
  EXPECT_EQ(client.Backlog().Length(), 0);
}

}  // namespace
}  // namespace quillmoor
