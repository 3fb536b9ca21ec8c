#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <unordered_map>

#include "classroom/http_framing.h"
#include "classroom/throttled_log.h"

class QTcpSocket;

namespace quillmoor::classroom {

// How long a browser's connection may take and how many there may be.
struct HttpGuardLimits {
  // A request's line and headers arrive within this time of its first byte
  // (or of the connection); a browser sends them in one piece.
  int head_timeout_ms = 10000;
  // A connection between requests, or a body that stops coming, is closed
  // after this much silence. The page keeps its live updates on a WebSocket,
  // which is not watched once it is open.
  int idle_timeout_ms = 30000;
  // A teacher's browser or two hold a dozen connections; every descriptor
  // above this is kept for learners. More are answered 503 and closed.
  int max_connections = 256;
};

// The listening socket of the teacher's API. Every connection it hands to the
// HTTP server is watched first: the bytes are framed as they arrive, before
// the server reads them, and a request over a limit (http_framing.h) is
// answered 414, 431 or 413 and the connection closed without the rest being
// buffered; slow and idle connections are closed. Each refusal is one line of
// the (throttled) log.
class GuardedHttpListener : public QTcpServer {
  Q_OBJECT

 public:
  explicit GuardedHttpListener(HttpGuardLimits limits = HttpGuardLimits(), QObject* parent = nullptr);
  ~GuardedHttpListener() override;

  int Watched() const { return static_cast<int>(watched_.size()); }

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  struct Watch {
    RequestFraming framing;
    QMetaObject::Connection reader;  // gone once the WebSocket server takes the socket
    QMetaObject::Connection after;   // after the HTTP server's own reader
    qint64 unread = 0;               // bytes the HTTP server left in the socket
    qint64 head_since_ms = 0;
    qint64 last_byte_ms = 0;
    qint64 refused_ms = -1;
  };

  void OnReadable(QTcpSocket* socket);
  void Refuse(QTcpSocket* socket, Watch& watch, RequestFraming::Verdict verdict);
  void Sweep();
  void Say(QTcpSocket* socket, const std::string& what);

  HttpGuardLimits limits_;
  std::unordered_map<QTcpSocket*, Watch> watched_;
  QTimer sweep_timer_;
  QElapsedTimer clock_;
  ThrottledLog log_;
};

}  // namespace quillmoor::classroom
