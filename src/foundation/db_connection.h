#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/byte_string.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quillmoor {

class DataSet;

// A value bound to one '?' of a statement: GBK text (stored as UTF-8), an
// integer, a real or NULL. Converts implicitly so that a statement's values
// can be listed in braces: db.Execute("DELETE FROM [T] WHERE [Id]=? AND [Name]=?", {7, name}).
class DbParam {
 public:
  enum class Kind { kNull, kInteger, kReal, kText };

  template <std::integral T>
  DbParam(T value) : kind_(Kind::kInteger), integer_(static_cast<int64_t>(value)) {}  // NOLINT
  DbParam(double value) : kind_(Kind::kReal), real_(value) {}                          // NOLINT
  DbParam(const char* gbk) : kind_(Kind::kText), text_(gbk != nullptr ? gbk : "") {}   // NOLINT
  DbParam(std::string_view gbk) : kind_(Kind::kText), text_(gbk) {}                    // NOLINT
  DbParam(const std::string& gbk) : kind_(Kind::kText), text_(gbk) {}                  // NOLINT
  DbParam(const ByteString& gbk) : kind_(Kind::kText), text_(gbk.View()) {}            // NOLINT
  static DbParam Null() { return DbParam(); }

  Kind ValueKind() const { return kind_; }
  int64_t Integer() const { return integer_; }
  double Real() const { return real_; }
  const std::string& Text() const { return text_; }

 private:
  DbParam() = default;
  Kind kind_ = Kind::kNull;
  int64_t integer_ = 0;
  double real_ = 0;
  std::string text_;
};

using DbParams = std::vector<DbParam>;

// The one door to the program's database: a SQLite file that stores its text
// as UTF-8, while every text the program passes in or gets back (statements,
// bound values, cells, column names) is GBK.
//
// The connection string names the file: "Provider=SQLite;Data Source=%s" with
// the file's program path (platform/files.h: GBK, '\' or '/', found without
// regard to case) in place of %s; a value may be put in '"' or '\'' quotes to
// hold a ';'. The file must exist: Open never creates a database. Databases are
// used in WAL mode with synchronous=NORMAL.
//
// Every engine failure is caught here and reported as -1; nothing is shown or
// logged. A connection that is not open fails every statement with -1.
//
// Select turns each value into a cell of the set: an INTEGER into a 4-byte
// integer cell when it fits in 32 bits, else into 8 bytes (the int64 in host
// order); a REAL into an 8-byte double; TEXT into its GBK bytes without
// terminator; NULL and BLOB into an empty cell. Column names (GBK) and the
// size declared by the column's type ("VARCHAR(50)" gives 50, anything
// without a size 0) go into the set; column types stay 0.
//
// Each statement is exactly one SQL statement; text after the first one
// (other than blanks, comments or ';') makes it fail without running. The
// number of '?' must equal the number of values given. Not thread-safe: used
// from the user-interface thread.
class DbConnection {
 public:
  DbConnection();
  virtual ~DbConnection();  // closes the connection if it is open
  DbConnection(const DbConnection&) = delete;
  DbConnection& operator=(const DbConnection&) = delete;

  // Stores the connection string and opens its file, closing an open
  // connection first. 1 on success, -1 on any failure (the connection string
  // without a data source, no such file, not a database).
  virtual int Open(std::string_view connection_string);
  // The same for a reader that never writes: the file is opened read-only and
  // its journal mode is left as it is, so a database in rollback-journal mode
  // opens where its folder cannot be written (an installed catalogue).
  int OpenReadOnly(std::string_view connection_string);
  // 1 if an open connection was closed, 0 if none was open, -1 on failure.
  virtual int Close();
  // Runs one statement that returns no rows: 1 on success, -1 on failure.
  virtual int Execute(std::string_view statement);
  // Runs one query and appends its rows to `set`, which the caller passes
  // empty: rows `skip` onwards, at most `max_rows` of them (below 0: no
  // limit); with `count_rest` > 0 the rest is passed over and counted, and the
  // set's total rows become the number of rows the query gave. Returns the
  // number of rows now in the set, 0 when the result has no columns, -1 on
  // failure.
  virtual int Select(std::string_view statement, DataSet* set, int skip, int max_rows, int count_rest);

  // The same with values bound to the statement's '?' in order.
  int Execute(std::string_view statement, const DbParams& params);
  int Select(std::string_view statement, const DbParams& params, DataSet* set, int skip = 0, int max_rows = -1,
             int count_rest = 0);

  // A transaction around several statements ("BEGIN IMMEDIATE", "COMMIT",
  // "ROLLBACK"): 1 on success, -1 on failure. DbTransaction below is the form
  // that cannot forget the rollback.
  int Begin();
  int Commit();
  int Rollback();

  bool IsOpen() const { return db_ != nullptr; }
  const ByteString& ConnectionString() const { return connection_string_; }

 private:
  int OpenWith(std::string_view connection_string, int flags);
  // Prepared statements are kept for reuse, most recently used first: the
  // program issues the same few statements over and over.
  struct CachedStatement {
    std::string sql;  // UTF-8
    sqlite3_stmt* stmt = nullptr;
  };
  static constexpr size_t kCacheSize = 16;

  int Run(std::string_view statement, const DbParams& params, DataSet* set, int skip, int max_rows,
          int count_rest);
  CachedStatement Acquire(std::string sql);
  void Release(CachedStatement cached);

  sqlite3* db_ = nullptr;
  std::vector<CachedStatement> cache_;
  ByteString connection_string_;
};

// Begins a transaction on construction and rolls it back on destruction unless
// Commit() succeeded. ok() says whether the begin succeeded.
class DbTransaction {
 public:
  explicit DbTransaction(DbConnection& db) : db_(db), open_(db.Begin() == 1) {}
  ~DbTransaction() {
    if (open_) db_.Rollback();
  }
  DbTransaction(const DbTransaction&) = delete;
  DbTransaction& operator=(const DbTransaction&) = delete;

  bool IsOpen() const { return open_; }
  // 1 on success, -1 on failure (the transaction is then rolled back).
  int Commit() {
    if (!open_) return -1;
    open_ = false;
    if (db_.Commit() == 1) return 1;
    db_.Rollback();
    return -1;
  }

 private:
  DbConnection& db_;
  bool open_;
};

// Creates an empty database file (in WAL mode) at the program path when no
// file is there, for whoever prepares a program folder; an existing file is
// left alone. 1 when a database file exists afterwards, -1 otherwise.
int CreateDatabaseFile(std::string_view gbk_path);

// The connection the whole program shares (owned by the application state,
// which registers it once it exists; null until then) and the two helpers on
// it. Without a registered connection they return -1.
void SetProgramDatabase(DbConnection* db);
DbConnection* ProgramDatabase();

// Select(statement, set, 0, -1, 0): all rows.
int DbSelect(std::string_view statement, DataSet* set);
int DbSelect(std::string_view statement, const DbParams& params, DataSet* set);
// Execute(statement).
int DbExecute(std::string_view statement);
int DbExecute(std::string_view statement, const DbParams& params);

}  // namespace quillmoor
