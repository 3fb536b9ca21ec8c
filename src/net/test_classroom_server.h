#pragma once

// A classroom server for window tests: a listening socket on 127.0.0.1 (a
// free port) that takes the client's connections, sends packets and cuts the
// client's packets out of what it receives. Waiting runs the event loop until
// the condition holds or 10 s have passed.
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include "foundation/data_packet.h"
#include "foundation/data_set.h"

namespace quillmoor::testing {

class TestClassroomServer {
 public:
  static constexpr int kWaitMs = 10000;

  TestClassroomServer() { server_.listen(QHostAddress(QHostAddress::LocalHost), 0); }

  int Port() const { return server_.serverPort(); }

  // Waits for the client's next connection and makes it the current one.
  bool Accept() {
    if (!QTest::qWaitFor([this] { return server_.hasPendingConnections(); }, kWaitMs)) return false;
    peer_ = server_.nextPendingConnection();
    buffer_ = ByteString();
    return true;
  }
  void SendBytes(const std::string& bytes) {
    if (peer_ == nullptr) return;
    peer_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    peer_->flush();
  }
  void Send(int command, const DataSet& set) { SendBytes(PacketBytes(command, set)); }
  static std::string PacketBytes(int command, const DataSet& set) {
    ByteString bytes;
    DataPacket::Write(set, command, &bytes);
    return std::string(bytes.View());
  }

  // Waits for the next packet with `command` from the client; the packets
  // before it are passed over. False when none came within `wait_ms`.
  bool WaitFor(int command, DataSet* set, int wait_ms = kWaitMs) {
    return QTest::qWaitFor([&] { return TakeNext(command, set); }, wait_ms);
  }
  // Waits until the client has closed the current connection.
  bool WaitForClose() {
    return QTest::qWaitFor(
        [this] { return peer_ == nullptr || peer_->state() == QAbstractSocket::UnconnectedState; }, kWaitMs);
  }
  // Commands of every packet received so far, in order.
  const std::vector<int>& Received() const { return received_; }

 private:
  bool TakeNext(int command, DataSet* set) {
    if (peer_ == nullptr) return false;
    const QByteArray arrived = peer_->readAll();
    buffer_.Append(arrived.constData(), static_cast<int>(arrived.size()));
    int got = 0;
    int rows = 0;
    while (CutPacket(&buffer_, set, &got, &rows) == CutResult::kPacket) {
      received_.push_back(got);
      if (got == command) return true;
    }
    return false;
  }

  QTcpServer server_;
  QPointer<QTcpSocket> peer_;
  ByteString buffer_;
  std::vector<int> received_;
};

}  // namespace quillmoor::testing
