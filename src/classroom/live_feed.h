#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <unordered_map>
#include <vector>

class QWebSocket;

namespace quillmoor::classroom {

class ClassroomServer;
class RoomView;

// Live updates of the room for the teacher's open pages, over WebSocket. A
// page gets the whole room when it connects; after that, at most every
// `flush_ms`, the learners whose figures changed since the last message:
//   {"type":"room","full":true|false,"results":N,"keys":K,"learners":[...]}
// where N is the number of this lesson's results and K of the keystroke
// statistics received, so that a page knows when to fetch them again. Owns
// the sockets it is given.
class LiveFeed : public QObject {
  Q_OBJECT

 public:
  // `view` makes the learners' JSON; not owned.
  LiveFeed(ClassroomServer* server, RoomView* view, int flush_ms = 100);
  ~LiveFeed() override;

  // Takes a socket the access check let through.
  void Add(QWebSocket* socket);
  int PageCount() const { return static_cast<int>(sockets_.size()); }

 private:
  void Flush();
  QByteArray Message(bool full);

  ClassroomServer* server_;
  RoomView* view_;
  std::vector<QWebSocket*> sockets_;
  std::unordered_map<int, QByteArray> sent_;  // learner id -> its last sent JSON
  QTimer flush_timer_;
  bool dirty_ = false;
  int results_ = -1;
  int keys_ = -1;
};

}  // namespace quillmoor::classroom
