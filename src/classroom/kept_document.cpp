/*
 * Loads and saves one JSON object in a file: Load fills the object in memory, callers change it
 * there, and a change lasts only once Save succeeds.
 */
#include "classroom/kept_document.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace quillmoor::classroom {

void KeptDocument::Load(std::string* note) {
  object_ = QJsonObject();
  const QString path = QString::fromStdString(path_);
  QFile file(path);
  if (!file.exists()) return;
  QJsonParseError parse;
  const QJsonDocument doc =
      file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &parse) : QJsonDocument();
  file.close();
  if (doc.isObject()) {
    object_ = doc.object();
    return;
  }
  // QFile::rename does not overwrite an existing file, so an older .damaged copy is removed first;
  // only the latest one is kept.
  QFile::remove(path + ".damaged");
  QFile::rename(path, path + ".damaged");
  *note = path_ + " could not be read; it is kept as " + path_ + ".damaged and a new one begins";
}

bool KeptDocument::Save(std::string* error) const {
  QSaveFile file(QString::fromStdString(path_));
  // Only commit() replaces the file at path_; a return before it discards the temporary file.
  if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(object_).toJson()) < 0 || !file.commit()) {
    *error = "cannot write " + path_ + ": " + file.errorString().toStdString();
    return false;
  }
  return true;
}

}  // namespace quillmoor::classroom
