#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/db_connection.h"

namespace quillmoor::classroom {

// One value of a selected row, read as its column was asked for.
struct SqlValue {
  int64_t i = 0;
  double r = 0;
  std::string t;  // GBK
};
using SqlRow = std::vector<SqlValue>;

// The lesson store's door to a database engine. Statements are written once
// in the SQL both engines share: unquoted names, '?' for every value (bound,
// never spliced), INSERT ... ON CONFLICT, RETURNING. Texts passed in and got
// back are GBK; the engines store UTF-8. Failures return -1 and are never
// logged; an engine that lost its server tries to reach it again on the next
// statement.
class SqlEngine {
 public:
  enum class Kind { kSqlite, kPostgresql };

  virtual ~SqlEngine() = default;
  virtual Kind EngineKind() const = 0;
  // Where the data is, for the log: never a password.
  virtual std::string Describe() const = 0;
  // False after a statement failed because the server could not be reached.
  virtual bool Reachable() const = 0;

  // One statement without rows: 1 or -1.
  virtual int Execute(std::string_view sql, const DbParams& params) = 0;
  // One query; `types` gives each column's reading, 'i' integer, 'r' real,
  // 't' text. Appends the rows; their number or -1.
  virtual int Select(std::string_view sql, const DbParams& params, std::string_view types,
                     std::vector<SqlRow>* rows) = 0;

  virtual int Begin() = 0;
  virtual int Commit() = 0;
  virtual int Rollback() = 0;
  // Inside a transaction: waits until no other server changes the schema.
  virtual int LockSchema() = 0;

  int Execute(std::string_view sql) { return Execute(sql, {}); }
};

// Rolls back on destruction unless Commit() succeeded.
class SqlTransaction {
 public:
  explicit SqlTransaction(SqlEngine& engine) : engine_(engine), open_(engine.Begin() == 1) {}
  ~SqlTransaction() {
    if (open_) engine_.Rollback();
  }
  SqlTransaction(const SqlTransaction&) = delete;
  SqlTransaction& operator=(const SqlTransaction&) = delete;

  bool IsOpen() const { return open_; }
  int Commit() {
    if (!open_) return -1;
    open_ = false;
    if (engine_.Commit() == 1) return 1;
    engine_.Rollback();
    return -1;
  }

 private:
  SqlEngine& engine_;
  bool open_;
};

// The SQLite engine: the file "classroom.db" in `folder` (created with the
// folder where missing), through the program's DbConnection. Null with
// *error when it cannot be opened.
std::unique_ptr<SqlEngine> OpenSqliteEngine(const std::string& folder, std::string* error);

}  // namespace quillmoor::classroom
