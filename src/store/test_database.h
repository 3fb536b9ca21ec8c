#pragma once

#include <memory>
#include <string>

#include "foundation/db_connection.h"
#include "platform/gbk.h"
#include "platform/temp_folder.h"
#include "store/schema.h"

namespace quillmoor {

// For tests: every write on `db` fails, as on a full disk or a read-only
// file (reads go on); with true writes work again.
inline void SetDatabaseWritable(DbConnection& db, bool writable) {
  db.Execute(writable ? "PRAGMA query_only=OFF" : "PRAGMA query_only=ON");
}

// For tests: a fresh database file with the program's schema in a temporary
// folder, open on `db`.
class TestDatabase {
 public:
  TestDatabase() : db(std::make_unique<DbConnection>()) {
    path_ = folder_.Path() + "quillmoor.db";
    CreateDatabaseFile(Utf8ToGbk(path_));
    db->Open("Provider=SQLite;Data Source=" + Utf8ToGbk(path_));
    CreateSchema(*db);
  }

  // A catalogue node (ShortName "s" + name, RootId 1, Flag 3, SubMode 4,
  // Param "p", Introduction "intro"). Returns the statement's result.
  int AddNode(int fid, const std::string& name, int parent, int main_mode) {
    return db->Execute(
        "INSERT INTO [SysFunctions] ([FID],[Name],[ShortName],[ParentId],[RootId],[Flag],"
        "[MainMode],[SubMode],[Param],[Introduction]) VALUES (?,?,?,?,?,?,?,?,?,?)",
        {fid, name, "s" + name, parent, 1, 3, main_mode, 4, "p", "intro"});
  }

  // Moves the connection out (for an AppState); the file stays.
  std::unique_ptr<DbConnection> Release() { return std::move(db); }
  const std::string& Path() const { return path_; }
  const TempFolder& Folder() const { return folder_; }

  std::unique_ptr<DbConnection> db;

 private:
  TempFolder folder_;
  std::string path_;
};

}  // namespace quillmoor
