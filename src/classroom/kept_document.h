#pragma once

#include <QJsonObject>

#include <string>

namespace quillmoor::classroom {

// A JSON object the server keeps in a file of its data folder (the teacher's
// saved assignments and plans, the seating map), written whole through a
// temporary file, so that a crash mid-write leaves the previous version.
class KeptDocument {
 public:
  explicit KeptDocument(std::string path) : path_(std::move(path)) {}

  // A missing file is an empty object. A file that is no JSON object is moved
  // aside (to PATH.damaged) and *note says so; it never blocks the server.
  void Load(std::string* note);
  QJsonObject& Object() { return object_; }
  const QJsonObject& Object() const { return object_; }
  // False with *error when the file cannot be written (the object in memory
  // keeps the change).
  bool Save(std::string* error) const;

 private:
  std::string path_;
  QJsonObject object_;
};

}  // namespace quillmoor::classroom
