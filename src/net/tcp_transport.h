#pragma once

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include <string>

#include "net/client_socket.h"

namespace quillmoor {

// The classroom connection on a real TCP socket of the user-interface thread.
// Every connect makes a fresh QTcpSocket; its notifications go to the
// ClientSocket (connected or failed, readable, writable again, closed by the
// server). The socket is handed at most kWriteRoom bytes beyond what it has
// not written yet, so a server that stops reading fills the ClientSocket's
// backlog instead of an unbounded buffer. The ClientSocket must outlive this
// object.
class TcpTransport : public QObject, public StreamTransport {
 public:
  static constexpr qint64 kWriteRoom = 64 * 1024;

  explicit TcpTransport(ClientSocket& client, QObject* parent = nullptr);
  ~TcpTransport() override;

  void Connect(const std::string& host, int port) override;
  int Send(const char* bytes, int count) override;
  int Receive(char* buffer, int capacity) override;
  void Close() override;

  // Writes what the socket holds to the system without waiting (before the
  // program ends at once).
  void Flush();
  // The socket of the current connection, null when closed (for tests).
  QTcpSocket* Socket() const { return socket_; }

 private:
  void Drop();

  ClientSocket& client_;
  QPointer<QTcpSocket> socket_;
};

}  // namespace quillmoor
