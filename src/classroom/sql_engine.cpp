/*
 * Runs the lesson store's statements on a SQLite file through a DbConnection and turns the cells
 * that come back into SqlValues. The function at the end makes the folder, opens the file and has
 * its pages checked before it hands the engine out, so a caller gets either an engine that passed
 * both steps or null with a message. After that, statements go straight to the connection, and
 * each row of a query is converted by the type letters its caller gave.
 */
#include "classroom/sql_engine.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "foundation/data_set.h"
#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

// Reads a DbConnection cell as the column was asked for: integers come as 4
// or 8 bytes, reals as 8, texts as their bytes.
SqlValue CellValue(const DataSet& set, int row, int column, char type) {
  SqlValue value;
  // A cell the set does not have reads as 0, 0.0 and an empty text, not as an error.
  const DataCell* cell = set.CellAt(row, column);
  if (cell == nullptr) return value;
  const int length = cell->Length();
  if (type == 't') {
    value.t = std::string(cell->View());
  } else if (length == 4) {
    int n = 0;
    cell->GetInt(&n);
    value.i = n;
    // Both members are filled, so a column asked for as 'r' keeps its number when the cell holds a
    // 4-byte integer: 3 gives i = 3 and r = 3.0.
    value.r = n;
  } else if (length == 8 && type == 'i') {
    // Eight bytes may be an integer or a real and the length cannot tell which, so the asked type
    // decides.
    std::memcpy(&value.i, cell->Data(), sizeof value.i);
  } else if (length == 8) {
    std::memcpy(&value.r, cell->Data(), sizeof value.r);
  }
  return value;
}

class SqliteEngine : public SqlEngine {
 public:
  explicit SqliteEngine(std::string file) : file_(std::move(file)) {}

  bool Open() {
    const std::string gbk = Utf8ToGbk(file_);
    return CreateDatabaseFile(gbk) == 1 && db_.Open("Provider=SQLite;Data Source=\"" + gbk + "\"") == 1;
  }

  // SQLite's own check of every page; a damaged file reads as fewer rows or
  // none, which would pass for an empty lesson.
  bool Sound() {
    DataSet check;
    const DataCell* first = nullptr;
    return db_.Select("PRAGMA quick_check", {}, &check) >= 0 && (first = check.CellAt(0, 0)) != nullptr &&
           first->View() == "ok";
  }

  Kind EngineKind() const override { return Kind::kSqlite; }
  std::string Describe() const override { return "SQLite file " + file_; }
  bool Reachable() const override { return true; }

  int Execute(std::string_view sql, const DbParams& params) override { return db_.Execute(sql, params); }
  int Select(std::string_view sql, const DbParams& params, std::string_view types,
             std::vector<SqlRow>* rows) override {
    DataSet set;
    // The result is read into `set` first, so a failed query leaves *rows as it was.
    if (db_.Select(sql, params, &set) < 0) return -1;
    for (int r = 0; r < set.RowCount(); ++r) {
      SqlRow row;
      for (size_t c = 0; c < types.size(); ++c) row.push_back(CellValue(set, r, static_cast<int>(c), types[c]));
      rows->push_back(std::move(row));
    }
    return set.RowCount();
  }
  int Begin() override { return db_.Begin(); }
  int Commit() override { return db_.Commit(); }
  int Rollback() override { return db_.Rollback(); }
  int LockSchema() override { return 1; }  // BEGIN IMMEDIATE holds the file's write lock

 private:
  std::string file_;  // UTF-8
  DbConnection db_;
};

}  // namespace

std::unique_ptr<SqlEngine> OpenSqliteEngine(const std::string& folder, std::string* error) {
  std::error_code ec;
  // An empty `folder` means the current directory; the absolute path lets the messages below name
  // the full place.
  const std::filesystem::path dir = std::filesystem::absolute(folder.empty() ? "." : folder, ec);
  std::filesystem::create_directories(dir, ec);
  auto engine = std::make_unique<SqliteEngine>((dir / "classroom.db").string());
  if (!engine->Open()) {
    *error = "cannot open the lesson store " + (dir / "classroom.db").string();
    return nullptr;
  }
  if (!engine->Sound()) {
    *error = "the lesson store " + (dir / "classroom.db").string() +
             " is damaged or not a classroom database; it is left as it is: move it aside (and give it to an "
             "administrator) to start with an empty record";
    return nullptr;
  }
  return engine;
}

}  // namespace quillmoor::classroom
