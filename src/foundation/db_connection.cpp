/*
 * Runs SQL against a SQLite file for a program whose text is GBK, converting statements and values
 * to UTF-8 on the way in and result text back on the way out. Opening leads from the connection
 * string through DataSource and FileSystemPath to OpenFile, whose handle is kept in db_. Execute,
 * Select and the transaction calls all end in Run, which takes a prepared statement from the cache
 * with Acquire, binds, steps, fills the DataSet and gives the statement back through Release. The
 * free functions at the end forward to one registered connection.
 */
#include "foundation/db_connection.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <limits>

#include "foundation/data_set.h"
#include "platform/files.h"
#include "platform/gbk.h"

namespace quillmoor {
namespace {

// How long SQLite keeps retrying on another connection's lock before the call fails as busy.
constexpr int kBusyTimeoutMs = 2000;

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The value of "Data Source" in a connection string of ';'-separated
// key=value pairs, or false when it has none. Keys match without regard to
// case; a value in quotes may hold ';'.
bool DataSource(std::string_view text, std::string* source) {
  // For "Data Source = 'a;b.db' ; Mode=Share" the key is trimmed to "Data Source", the quoted
  // branch yields a;b.db, and the search for the next ';' starts behind the closing quote, so the
  // one inside does not split the value.
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eq = text.find('=', pos);
    if (eq == std::string_view::npos) return false;
    const std::string_view key = TrimBlanks(text.substr(pos, eq - pos));
    size_t start = eq + 1;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    std::string_view value;
    size_t next;
    if (start < text.size() && (text[start] == '"' || text[start] == '\'')) {
      const size_t close = text.find(text[start], start + 1);
      if (close == std::string_view::npos) return false;
      value = text.substr(start + 1, close - start - 1);
      next = text.find(';', close + 1);
    } else {
      next = text.find(';', start);
      value = TrimBlanks(text.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start));
    }
    if (EqualsIgnoringCase(key, "Data Source")) {
      *source = std::string(value);
      // The first matching key decides: an empty value fails here and later pairs are not tried.
      return !source->empty();
    }
    if (next == std::string_view::npos) break;
    pos = next + 1;
  }
  return false;
}

// The size a declared type gives, "VARCHAR(50)" -> 50; 0 without one.
int DeclaredSize(const char* type) {
  // SQLite gives a null declared type for a result column that is an expression, such as MAX(x).
  if (type == nullptr) return 0;
  const char* open = std::strchr(type, '(');
  if (open == nullptr) return 0;
  long size = 0;
  // Stops at the first character that is not a digit, so "DECIMAL(10,2)" gives 10.
  for (const char* p = open + 1; *p >= '0' && *p <= '9'; ++p) {
    size = size * 10 + (*p - '0');
    if (size > std::numeric_limits<int>::max()) return 0;
  }
  return static_cast<int>(size);
}

// Prepares exactly one statement; null for an engine error, an empty
// statement or a second statement after the first.
sqlite3_stmt* PrepareOne(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK ||
      stmt == nullptr) {
    // Finalizing a null statement is a harmless no-op, so both failures can share this path.
    sqlite3_finalize(stmt);
    return nullptr;
  }
  // Only blanks, comments and ';' may follow.
  sqlite3_stmt* next = nullptr;
  // Compiling the tail leaves the parsing of comments to SQLite: it reports success with a null
  // statement when nothing runnable remains. A tail like " DROP TABLE T" yields a statement and a
  // malformed one yields an error, and either refuses the first statement before it has run.
  const int rc = sqlite3_prepare_v2(db, tail, -1, &next, nullptr);
  const bool alone = rc == SQLITE_OK && next == nullptr;
  sqlite3_finalize(next);
  if (alone) return stmt;
  sqlite3_finalize(stmt);
  return nullptr;
}

bool Bind(sqlite3_stmt* stmt, const DbParams& params) {
  // SQLite runs a statement with unbound parameters as if they were NULL, so a missing value has
  // to be caught here.
  if (sqlite3_bind_parameter_count(stmt) != static_cast<int>(params.size())) return false;
  for (size_t i = 0; i < params.size(); ++i) {
    // SQLite numbers parameters from 1, the vector from 0.
    const int index = static_cast<int>(i) + 1;
    const DbParam& p = params[i];
    int rc = SQLITE_OK;
    switch (p.ValueKind()) {
      case DbParam::Kind::kNull:
        rc = sqlite3_bind_null(stmt, index);
        break;
      case DbParam::Kind::kInteger: rc = sqlite3_bind_int64(stmt, index, p.Integer()); break;
      case DbParam::Kind::kReal: rc = sqlite3_bind_double(stmt, index, p.Real()); break;
      case DbParam::Kind::kText: {
        const std::string utf8 = GbkToUtf8(p.Text());
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once; utf8 is destroyed at the end of
        // this case, before the statement is stepped.
        rc = sqlite3_bind_text(stmt, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        break;
      }
    }
    if (rc != SQLITE_OK) return false;
  }
  return true;
}

void FillCell(sqlite3_stmt* stmt, int column, DataRow* row) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 value = sqlite3_column_int64(stmt, column);
      // 2147483647 still becomes a 4-byte cell, 2147483648 an 8-byte one, so a reader has to look
      // at the cell's length before decoding it.
      if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
        row->SetInt(column, static_cast<int>(value));
      } else {
        const int64_t wide = value;
        row->SetBytes(column, reinterpret_cast<const char*>(&wide), static_cast<int>(sizeof(wide)));
      }
      break;
    }
    case SQLITE_FLOAT:
      row->SetDouble(column, sqlite3_column_double(stmt, column));
      break;
    case SQLITE_TEXT: {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      // Must come after sqlite3_column_text: the size is that of the UTF-8 form, which that call
      // may first have to produce.
      const int size = sqlite3_column_bytes(stmt, column);
      row->SetBytes(column, Utf8ToGbk(std::string_view(text != nullptr ? text : "", static_cast<size_t>(size))));
      break;
    }
    default:  // NULL and BLOB
      break;
  }
}

// Opens an existing file read-write, in WAL mode with synchronous=NORMAL, or
// with SQLITE_OPEN_READONLY in `extra_flags` read-only as it is. Null when it
// is missing, a folder or not a database.
sqlite3* OpenFile(const std::string& path, int extra_flags) {
  struct stat st;
  // Skipped when creating, because the file may not be there yet.
  if ((extra_flags & SQLITE_OPEN_CREATE) == 0 && (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))) {
    return nullptr;
  }
  sqlite3* db = nullptr;
  const bool read_only = (extra_flags & SQLITE_OPEN_READONLY) != 0;
  // SQLite wants either READONLY or READWRITE; the first is already in extra_flags, and CREATE is
  // valid only together with the second.
  const int mode = read_only ? 0 : SQLITE_OPEN_READWRITE;
  if (sqlite3_open_v2(path.c_str(), &db, mode | SQLITE_OPEN_NOMUTEX | extra_flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails, and it must still be closed.
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Reading the schema proves the file is a database; a file that is not
  // fails here rather than at the first query.
  if ((!read_only && (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
                      sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)) ||
      sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

// Borrowed, not owned: it has to be reset to null before the connection it points to is destroyed.
DbConnection* g_program_database = nullptr;

}  // namespace

DbConnection::DbConnection() = default;

// Inside a destructor the virtual call resolves to this class's Close, even for a derived object.
DbConnection::~DbConnection() { Close(); }

int DbConnection::Open(std::string_view connection_string) { return OpenWith(connection_string, 0); }

int DbConnection::OpenReadOnly(std::string_view connection_string) {
  return OpenWith(connection_string, SQLITE_OPEN_READONLY);
}

int DbConnection::OpenWith(std::string_view connection_string, int flags) {
  try {
    // Stored before anything can fail, so ConnectionString() also tells which string a failed open
    // was given.
    connection_string_ = ByteString(connection_string);
    // The old connection is gone from here on; if a later step fails, the object stays closed and
    // does not fall back to its former file.
    if (Close() < 0) return -1;
    std::string source;
    if (!DataSource(connection_string, &source)) return -1;
    db_ = OpenFile(FileSystemPath(source), flags);
    return db_ != nullptr ? 1 : -1;
  } catch (...) {
    return -1;
  }
}

int DbConnection::Close() {
  if (db_ == nullptr) return 0;
  // The cache holds bare pointers that belong to this handle, so they are finalized and dropped
  // before it closes; a later Open starts with an empty cache.
  for (CachedStatement& cached : cache_) sqlite3_finalize(cached.stmt);
  cache_.clear();
  // sqlite3_close_v2 never leaves the handle half-open: it is finished once
  // the (here always finalized) statements are gone.
  const int rc = sqlite3_close_v2(db_);
  // Cleared whatever rc says, so a second Close returns 0 and does not touch the handle again.
  db_ = nullptr;
  return rc == SQLITE_OK ? 1 : -1;
}

int DbConnection::Execute(std::string_view statement) { return Run(statement, {}, nullptr, 0, -1, 0); }

int DbConnection::Execute(std::string_view statement, const DbParams& params) {
  return Run(statement, params, nullptr, 0, -1, 0);
}

int DbConnection::Select(std::string_view statement, DataSet* set, int skip, int max_rows, int count_rest) {
  // Run takes a null set to mean Execute and would return 1 for a query whose rows were thrown
  // away.
  if (set == nullptr) return -1;
  return Run(statement, {}, set, skip, max_rows, count_rest);
}

int DbConnection::Select(std::string_view statement, const DbParams& params, DataSet* set, int skip, int max_rows,
                         int count_rest) {
  if (set == nullptr) return -1;
  return Run(statement, params, set, skip, max_rows, count_rest);
}

// IMMEDIATE takes the write lock now, so a conflict with another writer shows up here and not
// halfway through the transaction.
int DbConnection::Begin() { return Execute("BEGIN IMMEDIATE"); }
int DbConnection::Commit() { return Execute("COMMIT"); }
int DbConnection::Rollback() { return Execute("ROLLBACK"); }

int DbConnection::Run(std::string_view statement, const DbParams& params, DataSet* set, int skip, int max_rows,
                      int count_rest) {
  if (db_ == nullptr) return -1;
  try {
    // Gives the statement back to the cache however Run ends.
    struct Lease {
      DbConnection* owner;
      CachedStatement cached;
      ~Lease() {
        // A null statement means preparation failed; it is not put in the cache, so the same text
        // is compiled anew next time.
        if (cached.stmt != nullptr) owner->Release(std::move(cached));
      }
    } lease{this, Acquire(GbkToUtf8(statement))};
    sqlite3_stmt* const stmt = lease.cached.stmt;
    if (stmt == nullptr || !Bind(stmt, params)) return -1;
    // Columns are read after the first step: a statement kept from before a
    // schema change is prepared again by it.
    int rc = sqlite3_step(stmt);
    const int n = sqlite3_column_count(stmt);
    if (set == nullptr || n < 1) {
      while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
      if (rc != SQLITE_DONE) return -1;
      // A statement without columns, such as DELETE, has run by now even when called through
      // Select; the set is left untouched.
      return set == nullptr ? 1 : 0;
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return -1;
    if (set->SetColumnCount(n) != n) return -1;
    for (int c = 0; c < n; ++c) {
      const char* name = sqlite3_column_name(stmt, c);
      set->SetColumnName(c, Utf8ToGbk(name != nullptr ? name : ""));
      set->SetColumnLength(c, DeclaredSize(sqlite3_column_decltype(stmt, c)));
    }
    int records = 0;
    int taken = 0;
    // With skip 1, max_rows 2, count_rest 1 and five rows, row 0 is passed over, rows 1 and 2 are
    // inserted, rows 3 and 4 are only counted, and records ends at 5. With count_rest 0 the loop
    // stops at row 3.
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
      const int r = records++;
      if (r < skip) continue;
      if (max_rows >= 0 && taken >= max_rows) {
        if (count_rest == 0) {
          // Marks the early stop as a normal end, or the check after the loop would report it as
          // an engine error.
          rc = SQLITE_DONE;
          break;
        }
        continue;
      }
      DataRow row(n);
      for (int c = 0; c < n; ++c) FillCell(stmt, c, &row);
      if (set->InsertRow(row) < 0) return -1;
      ++taken;
    }
    // An error while stepping can come after rows were inserted, and they stay in the set; callers
    // must go by the return value.
    if (rc != SQLITE_DONE) return -1;
    if (count_rest > 0) set->SetTotalRows(records);
    return set->RowCount();
  } catch (...) {
    return -1;
  }
}

// Takes the entry out of the cache, so a statement in use can be neither evicted nor handed out
// twice. The key is the exact UTF-8 text: statements with '?' share an entry whatever their
// values, while values written into the text make a new entry each time.
DbConnection::CachedStatement DbConnection::Acquire(std::string sql) {
  for (size_t i = 0; i < cache_.size(); ++i) {
    if (cache_[i].sql == sql) {
      CachedStatement found = std::move(cache_[i]);
      cache_.erase(cache_.begin() + static_cast<std::ptrdiff_t>(i));
      return found;
    }
  }
  sqlite3_stmt* stmt = PrepareOne(db_, sql);
  return {std::move(sql), stmt};
}

void DbConnection::Release(CachedStatement cached) {
  // Without the reset, a statement stopped in mid-result would keep its read lock. Its return code
  // only repeats the error of the last step, which Run has already turned into -1.
  sqlite3_reset(cached.stmt);
  // A reset keeps bound values, so they are cleared separately.
  sqlite3_clear_bindings(cached.stmt);
  if (db_ == nullptr) {
    sqlite3_finalize(cached.stmt);
    return;
  }
  // The front is the most recent use; a 17th entry pushes out the one at the back, which must be
  // finalized by hand because CachedStatement does not own its pointer.
  cache_.insert(cache_.begin(), std::move(cached));
  if (cache_.size() > kCacheSize) {
    sqlite3_finalize(cache_.back().stmt);
    cache_.pop_back();
  }
}

int CreateDatabaseFile(std::string_view gbk_path) {
  try {
    sqlite3* db = OpenFile(FileSystemPath(gbk_path), SQLITE_OPEN_CREATE);
    if (db == nullptr) return -1;
    sqlite3_close_v2(db);
    return 1;
  } catch (...) {
    return -1;
  }
}

void SetProgramDatabase(DbConnection* db) { g_program_database = db; }
DbConnection* ProgramDatabase() { return g_program_database; }

int DbSelect(std::string_view statement, DataSet* set) { return DbSelect(statement, {}, set); }

int DbSelect(std::string_view statement, const DbParams& params, DataSet* set) {
  DbConnection* db = g_program_database;
  if (db == nullptr) return -1;
  // Calls without values go to the virtual overloads, so a derived connection can intercept them;
  // the overloads with values are not virtual.
  return params.empty() ? db->Select(statement, set, 0, -1, 0) : db->Select(statement, params, set);
}

int DbExecute(std::string_view statement) { return DbExecute(statement, {}); }

int DbExecute(std::string_view statement, const DbParams& params) {
  DbConnection* db = g_program_database;
  if (db == nullptr) return -1;
  return params.empty() ? db->Execute(statement) : db->Execute(statement, params);
}

}  // namespace quillmoor
