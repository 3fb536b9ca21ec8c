/*
 * Builds the JSON of the room by joining each learner's cached object with the state of the store,
 * which is made anew on each call. A cached object is reused as long as the values it shows
 * compare equal.
 */
#include "classroom/room_view.h"

#include <QJsonDocument>

#include "classroom/classroom_json.h"
#include "classroom/classroom_server.h"

namespace quillmoor::classroom {

const QByteArray& RoomView::LearnerBytes(const ClassroomServer& server, const Learner& learner) {
  LearnerShown shown = ShownOf(server, learner);
  Entry& entry = entries_[learner.id];
  if (entry.json.isEmpty() || !(entry.shown == shown)) {
    entry.json = QByteArray::fromStdString(LearnerJson(shown));
    // Moved only after the JSON has been made from it.
    entry.shown = std::move(shown);
  }
  return entry.json;
}

QByteArray RoomView::RoomBytes(const ClassroomServer& server) {
  const std::vector<Learner>& learners = server.LearnerRoom().Learners();
  QByteArray out;
  out.reserve(static_cast<qsizetype>(learners.size()) * 300 + 300);
  out += "{\"learners\":[";
  for (const Learner& l : learners) {
    // Comparing addresses works because l refers to the element in the vector, not to a copy.
    if (&l != &learners.front()) out += ',';
    out += LearnerBytes(server, l);
  }
  out += "],\"database\":";
  out += QJsonDocument(StoreJson(server.Store())).toJson(QJsonDocument::Compact);
  out += '}';
  return out;
}

}  // namespace quillmoor::classroom
