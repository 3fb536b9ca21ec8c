/*
 * Joins a ClientSocket to a QTcpSocket: socket signals become calls to the client, which moves its
 * bytes through Send and Receive without blocking. Connect, Close and the destructor all give up a
 * socket through Drop.
 */
#include "net/tcp_transport.h"

#include <QHostAddress>

#include <algorithm>

namespace quillmoor {

TcpTransport::TcpTransport(ClientSocket& client, QObject* parent) : QObject(parent), client_(client) {}

TcpTransport::~TcpTransport() { Drop(); }

void TcpTransport::Connect(const std::string& host, int port) {
  Drop();
  auto* socket = new QTcpSocket(this);
  socket_ = socket;
  connect(socket, &QTcpSocket::connected, this, [this] { client_.OnConnected(true); });
  connect(socket, &QTcpSocket::readyRead, this, [this] { client_.OnReadable(); });
  connect(socket, &QTcpSocket::bytesWritten, this, [this] { client_.OnWritable(); });
  connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
    // A socket already dropped must not report its error in the name of its successor.
    if (socket != socket_) return;
    // An error before the connection stood is the connect attempt failing;
    // afterwards it is the connection ending (a server that closed included).
    if (!client_.IsConnected()) {
      client_.OnConnected(false);
    } else {
      client_.OnClosed();
    }
  });
  connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
    // An error may have reported this same end already; IsConnected keeps it from being told
    // twice.
    if (socket == socket_ && client_.IsConnected()) client_.OnClosed();
  });
  // The cast alone would wrap, turning 65536 into port 0.
  socket->connectToHost(QString::fromStdString(host), static_cast<quint16>(std::clamp(port, 0, 65535)));
}

int TcpTransport::Send(const char* bytes, int count) {
  if (socket_ == nullptr || socket_->state() != QAbstractSocket::ConnectedState) return -1;
  // With 60000 bytes unwritten the room is 65536 - 60000 = 5536, so a longer buffer is taken only
  // in part and the caller must keep the rest.
  const qint64 room = kWriteRoom - socket_->bytesToWrite();
  if (room <= 0) return -1;
  const qint64 written = socket_->write(bytes, std::min<qint64>(count, room));
  return written < 0 ? -1 : static_cast<int>(written);
}

int TcpTransport::Receive(char* buffer, int capacity) {
  if (socket_ == nullptr) return -1;
  const qint64 n = socket_->read(buffer, capacity);
  if (n > 0) return static_cast<int>(n);
  // Buffered bytes are handed out before the end shows as -1; 0 means still open with nothing to
  // read.
  if (n < 0 || socket_->state() == QAbstractSocket::UnconnectedState) return -1;
  return 0;
}

void TcpTransport::Close() { Drop(); }

void TcpTransport::Flush() {
  if (socket_ != nullptr) socket_->flush();
}

void TcpTransport::Drop() {
  QTcpSocket* socket = socket_;
  if (socket == nullptr) return;
  socket_ = nullptr;
  // The old socket tells nobody anything any more; what it still has to
  // write goes out before it closes.
  socket->disconnect(this);
  connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  socket->disconnectFromHost();
  // An unconnected socket emits no further disconnected signal, so it is scheduled here.
  // deleteLater is needed because Drop may run inside one of the socket's own signals.
  if (socket->state() == QAbstractSocket::UnconnectedState) socket->deleteLater();
}

}  // namespace quillmoor
