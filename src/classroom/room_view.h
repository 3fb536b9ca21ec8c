#pragma once

#include <QByteArray>
#include <string>
#include <unordered_map>

#include "classroom/classroom_json.h"
#include "classroom/room.h"

namespace quillmoor::classroom {

class ClassroomServer;

// The room as the teacher's page sees it, in JSON (LearnerJson's form), for
// the room view and the live feed. Each learner's object is made again only
// when something it shows has changed, so that a large room asked for often
// costs a copy of bytes rather than a new document each time. Used on the
// thread that owns the room.
class RoomView {
 public:
  // The learner's object, compact.
  const QByteArray& LearnerBytes(const ClassroomServer& server, const Learner& learner);
  // {"learners":[...every learner...],"database": StoreJson}
  QByteArray RoomBytes(const ClassroomServer& server);

 private:
  struct Entry {
    LearnerShown shown;
    QByteArray json;
  };
  std::unordered_map<int, Entry> entries_;  // by learner id
};

}  // namespace quillmoor::classroom
