/*
 * Accepts the connections meant for the HTTP server and keeps a Watch for each, keyed by its
 * socket. When bytes arrive, OnReadable peeks at them and passes them to the connection's
 * RequestFraming; a bad verdict leads to Refuse, which discards the input and writes the answer
 * itself. Sweep runs on a timer and does the closing, both of refused connections and of those
 * that ran out of time. An entry leaves watched_ when its socket is destroyed or when Sweep finds
 * that a WebSocket has taken it over.
 */
#include "classroom/http_guard.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <QTcpSocket>
#include <algorithm>

namespace quillmoor::classroom {
namespace {

// The answer that refuses a request before the HTTP server sees it.
QByteArray Answer(const char* status_line, const char* reason) {
  // The reason goes into the JSON unescaped, so it must contain no quotes or backslashes.
  const QByteArray body = QByteArray("{\"error\":\"") + reason + "\"}";
  return QByteArray("HTTP/1.1 ") + status_line +
         "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
         QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// How long a refused connection may go on sending before it is cut off; the
// answer goes out first.
constexpr qint64 kRefusedGraceMs = 1000;

}  // namespace

GuardedHttpListener::GuardedHttpListener(HttpGuardLimits limits, QObject* parent)
    : QTcpServer(parent), limits_(limits) {
  clock_.start();
  // A quarter of the shorter timeout, kept within 50 to 1000 ms: the defaults give 10000 / 4 =
  // 2500, cut to 1000, and a head timeout of 300 gives 75. A connection can outlast its limit by
  // about one such interval.
  sweep_timer_.setInterval(
      std::clamp(std::min(limits_.head_timeout_ms, limits_.idle_timeout_ms) / 4, 50, 1000));
  connect(&sweep_timer_, &QTimer::timeout, this, &GuardedHttpListener::Sweep);
  sweep_timer_.start();
}

// The members go before QObject's destructor deletes the child sockets, so the readyRead handlers,
// which look into watched_, are cut while the map still exists.
GuardedHttpListener::~GuardedHttpListener() {
  for (auto& [socket, watch] : watched_) {
    QObject::disconnect(watch.reader);
    QObject::disconnect(watch.after);
  }
}

void GuardedHttpListener::incomingConnection(qintptr descriptor) {
  if (static_cast<int>(watched_.size()) >= limits_.max_connections) {
    static const QByteArray busy =
        Answer("503 Service Unavailable", "too many connections to the teacher's page");
    // Sent on the bare descriptor, without a QTcpSocket. MSG_DONTWAIT keeps a full buffer from
    // blocking the event loop and MSG_NOSIGNAL prevents SIGPIPE; the result does not matter, as
    // the descriptor is closed next.
    [[maybe_unused]] const ssize_t sent =
        ::send(static_cast<int>(descriptor), busy.constData(), static_cast<size_t>(busy.size()),
               MSG_DONTWAIT | MSG_NOSIGNAL);
    ::close(static_cast<int>(descriptor));
    log_.Say("the teacher's page already has " + std::to_string(watched_.size()) +
                 " connections; another was refused",
             clock_.elapsed());
    return;
  }
  auto* socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(descriptor)) {
    delete socket;
    ::close(static_cast<int>(descriptor));
    return;
  }
  Watch& watch = watched_[socket];
  // Both times start at the accept, so a connection that never sends a byte still runs into the
  // head timeout.
  watch.head_since_ms = watch.last_byte_ms = clock_.elapsed();
  // Connected before the HTTP server's reader, so this one sees the bytes first.
  watch.reader = connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadable(socket); });
  // By the time destroyed is emitted the socket is no longer a QTcpSocket, so the pointer serves
  // only as the map's key.
  connect(socket, &QObject::destroyed, this, [this, socket] { watched_.erase(socket); });
  addPendingConnection(socket);
}

void GuardedHttpListener::OnReadable(QTcpSocket* socket) {
  auto it = watched_.find(socket);
  if (it == watched_.end()) return;
  Watch& watch = it->second;
  const qint64 available = socket->bytesAvailable();
  if (watch.refused_ms >= 0) {
    // Input after a refusal is thrown away, so it cannot pile up in the socket during the grace
    // time.
    socket->skip(available);
    return;
  }
  if (!watch.after) {
    // Connected now, after the HTTP server's reader: what it leaves unread
    // is not new the next time.
    watch.after = connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
      if (auto found = watched_.find(socket); found != watched_.end())
        found->second.unread = socket->bytesAvailable();
    });
  }
  if (available <= watch.unread) return;
  // Peeked rather than read, so the HTTP server still finds the bytes. Only those past
  // watch.unread go to the framing: with 100 unread and 160 available, the last 60.
  const QByteArray bytes = socket->peek(available);
  const bool was_in_head = watch.framing.InHead();
  const int64_t requests = watch.framing.Requests();
  const RequestFraming::Verdict verdict =
      watch.framing.Feed(bytes.constData() + watch.unread, static_cast<size_t>(bytes.size() - watch.unread));
  watch.unread = available;
  const qint64 now = clock_.elapsed();
  watch.last_byte_ms = now;
  // One read can finish a head and begin the next, which leaves InHead true before and after; the
  // changed request count reveals it. A head that merely continues keeps its start time, so a
  // trickle of bytes does not put off the timeout.
  if (watch.framing.InHead() && (!was_in_head || watch.framing.Requests() != requests))
    watch.head_since_ms = now;
  if (verdict != RequestFraming::Verdict::kGoOn) Refuse(socket, watch, verdict);
}

void GuardedHttpListener::Refuse(QTcpSocket* socket, Watch& watch, RequestFraming::Verdict verdict) {
  // Taken away before the HTTP server reads: it never holds the request.
  socket->skip(socket->bytesAvailable());
  socket->write(Answer(RequestFraming::StatusLine(verdict), RequestFraming::Reason(verdict)));
  socket->flush();
  // Marks the connection as refused and leaves the closing to Sweep. Closing at once with input
  // still arriving could reset the connection and lose the answer.
  watch.refused_ms = clock_.elapsed();
  Say(socket, std::string("refused: ") + RequestFraming::Reason(verdict));
}

void GuardedHttpListener::Say(QTcpSocket* socket, const std::string& what) {
  bool ok = false;
  const quint32 v4 = socket->peerAddress().toIPv4Address(&ok);
  const QString address = (ok ? QHostAddress(v4) : socket->peerAddress()).toString();
  log_.Say("the teacher's page, " + address.toStdString() + ": " + what, clock_.elapsed());
}

void GuardedHttpListener::Sweep() {
  const qint64 now = clock_.elapsed();
  // Collected first and aborted after the loop, because abort can lead to the socket's
  // destruction, whose handler erases from watched_ and would invalidate the iterator.
  std::vector<QTcpSocket*> closing;
  for (auto it = watched_.begin(); it != watched_.end();) {
    QTcpSocket* socket = it->first;
    Watch& w = it->second;
    if (!w.reader) {
      // A WebSocket now: its own server looks after it.
      QObject::disconnect(w.after);
      // From here on the connection no longer counts toward max_connections.
      it = watched_.erase(it);
      continue;
    }
    if (w.refused_ms >= 0) {
      if (now - w.refused_ms >= kRefusedGraceMs) closing.push_back(socket);
    } else if (w.framing.InHead() || (w.framing.Requests() == 0 && !w.framing.InRequest())) {
      // Also covers a connection still waiting for its first request. Between later requests the
      // idle timeout applies instead.
      if (now - w.head_since_ms >= limits_.head_timeout_ms) {
        Say(socket, "closed: the request's headers did not come in time");
        closing.push_back(socket);
      }
    } else if (now - w.last_byte_ms >= limits_.idle_timeout_ms) {
      // A kept connection that is merely idle between requests is closed without a log line.
      if (w.framing.InRequest()) Say(socket, "closed: the request's body stopped coming");
      closing.push_back(socket);
    }
    ++it;
  }
  // The HTTP server deletes a socket once it is disconnected.
  for (QTcpSocket* socket : closing) socket->abort();
}

}  // namespace quillmoor::classroom
