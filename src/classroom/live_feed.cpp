#include "classroom/live_feed.h"

#include <QJsonDocument>
#include <QWebSocket>
#include <algorithm>

#include "classroom/classroom_json.h"
#include "classroom/classroom_server.h"
#include "classroom/room_view.h"

namespace quillmoor::classroom {

LiveFeed::LiveFeed(ClassroomServer* server, RoomView* view, int flush_ms) : server_(server), view_(view) {
  connect(server_, &ClassroomServer::roomChanged, this, [this] { dirty_ = true; });
  // Precise: a coarse timer fires on the same rounded moments as the report
  // requests' timer, just before the answers arrive, which then wait a whole
  // interval.
  flush_timer_.setTimerType(Qt::PreciseTimer);
  flush_timer_.setInterval(flush_ms);
  connect(&flush_timer_, &QTimer::timeout, this, &LiveFeed::Flush);
  flush_timer_.start();
}

LiveFeed::~LiveFeed() {
  for (QWebSocket* socket : sockets_) {
    socket->disconnect(this);
    delete socket;
  }
}

void LiveFeed::Add(QWebSocket* socket) {
  socket->setParent(nullptr);
  sockets_.push_back(socket);
  connect(socket, &QWebSocket::disconnected, this, [this, socket] {
    sockets_.erase(std::remove(sockets_.begin(), sockets_.end(), socket), sockets_.end());
    socket->deleteLater();
  });
  // A page that only listens never writes; anything it sends is ignored.
  socket->sendTextMessage(QString::fromUtf8(Message(true)));
}

QByteArray LiveFeed::Message(bool full) {
  QByteArray learners;
  for (const Learner& l : server_->LearnerRoom().Learners()) {
    const QByteArray& json = view_->LearnerBytes(*server_, l);
    QByteArray& last = sent_[l.id];
    if (!full && json == last) continue;
    if (!learners.isEmpty()) learners += ',';
    learners += json;
    if (!full) last = json;
  }
  return "{\"type\":\"room\",\"full\":" + QByteArray(full ? "true" : "false") +
         ",\"results\":" + QByteArray::number(server_->ResultReports()) +
         ",\"keys\":" + QByteArray::number(server_->KeyStatsReports()) + ",\"learners\":[" + learners + "]}";
}

void LiveFeed::Flush() {
  const bool results_changed = results_ != server_->ResultReports() || keys_ != server_->KeyStatsReports();
  if (sockets_.empty() || (!dirty_ && !results_changed)) return;
  dirty_ = false;
  results_ = server_->ResultReports();
  keys_ = server_->KeyStatsReports();
  const QByteArray message = Message(false);
  if (message.endsWith("[]}") && !results_changed) return;
  const QString text = QString::fromUtf8(message);
  for (QWebSocket* socket : sockets_) socket->sendTextMessage(text);
}

}  // namespace quillmoor::classroom
