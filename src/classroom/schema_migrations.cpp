#include "classroom/schema_migrations.h"

#include <vector>

#include "classroom/sql_engine.h"

namespace quillmoor::classroom {
namespace {

struct Migration {
  int version;
  std::vector<const char*> sqlite;
  std::vector<const char*> postgresql;
};

// The two engines differ only in their numbering columns and real type.
const std::vector<Migration>& Migrations() {
  static const std::vector<Migration> kMigrations = {
      {1,
       {"CREATE TABLE IF NOT EXISTS Lessons (LessonId INTEGER PRIMARY KEY, StartedAt TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS Learners (LoginId TEXT PRIMARY KEY, LoginCode TEXT, FirstSeen TEXT, "
        "LastSeen TEXT)",
        "CREATE TABLE IF NOT EXISTS Logins (LoginNo INTEGER PRIMARY KEY, LessonId INTEGER, LoginId TEXT, "
        "LoginCode TEXT, Address TEXT, Flag INTEGER, At TEXT)",
        "CREATE TABLE IF NOT EXISTS Progress (LessonId INTEGER, LoginId TEXT, LoginCode TEXT, Address TEXT, "
        "State INTEGER, FID INTEGER, Correct INTEGER, Wrong INTEGER, Backspace INTEGER, TimeMs INTEGER, "
        "HasReport INTEGER, Control INTEGER, At TEXT, PRIMARY KEY (LessonId, LoginId))",
        "CREATE TABLE IF NOT EXISTS Results (ResultNo INTEGER PRIMARY KEY, LessonId INTEGER, LoginId TEXT, "
        "FID INTEGER, Correct INTEGER, Wrong INTEGER, Backspace INTEGER, TimeMs INTEGER, Speed REAL, "
        "Accuracy REAL, At TEXT)",
        "CREATE INDEX IF NOT EXISTS ResultsByLesson ON Results (LessonId, ResultNo)",
        "CREATE INDEX IF NOT EXISTS ResultsByLearner ON Results (LoginId, ResultNo)"},
       {"CREATE TABLE Lessons (LessonId BIGSERIAL PRIMARY KEY, StartedAt TEXT NOT NULL)",
        "CREATE TABLE Learners (LoginId TEXT PRIMARY KEY, LoginCode TEXT, FirstSeen TEXT, LastSeen TEXT)",
        "CREATE TABLE Logins (LoginNo BIGSERIAL PRIMARY KEY, LessonId BIGINT, LoginId TEXT, LoginCode TEXT, "
        "Address TEXT, Flag INTEGER, At TEXT)",
        "CREATE TABLE Progress (LessonId BIGINT, LoginId TEXT, LoginCode TEXT, Address TEXT, State INTEGER, "
        "FID INTEGER, Correct INTEGER, Wrong INTEGER, Backspace INTEGER, TimeMs INTEGER, HasReport INTEGER, "
        "Control INTEGER, At TEXT, PRIMARY KEY (LessonId, LoginId))",
        "CREATE TABLE Results (ResultNo BIGSERIAL PRIMARY KEY, LessonId BIGINT, LoginId TEXT, FID INTEGER, "
        "Correct INTEGER, Wrong INTEGER, Backspace INTEGER, TimeMs INTEGER, Speed DOUBLE PRECISION, "
        "Accuracy DOUBLE PRECISION, At TEXT)",
        "CREATE INDEX ResultsByLesson ON Results (LessonId, ResultNo)",
        "CREATE INDEX ResultsByLearner ON Results (LoginId, ResultNo)"}},
      {2,
       {"ALTER TABLE Lessons ADD COLUMN Room TEXT NOT NULL DEFAULT ''",
        "ALTER TABLE Lessons ADD COLUMN Class TEXT NOT NULL DEFAULT ''",
        "ALTER TABLE Results ADD COLUMN ResultKey TEXT",
        "CREATE UNIQUE INDEX ResultsByKey ON Results (ResultKey)",
        "CREATE INDEX ResultsByTime ON Results (At)",
        "CREATE INDEX LessonsByRoom ON Lessons (Room, LessonId)"},
       {"ALTER TABLE Lessons ADD COLUMN Room TEXT NOT NULL DEFAULT ''",
        "ALTER TABLE Lessons ADD COLUMN Class TEXT NOT NULL DEFAULT ''",
        "ALTER TABLE Results ADD COLUMN ResultKey TEXT",
        "CREATE UNIQUE INDEX ResultsByKey ON Results (ResultKey)",
        "CREATE INDEX ResultsByTime ON Results (At)",
        "CREATE INDEX LessonsByRoom ON Lessons (Room, LessonId)"}},
      // The state of the run a result ends: 3 stopped; running or paused for
      // a run the connection cut off.
      {3,
       {"ALTER TABLE Results ADD COLUMN State INTEGER NOT NULL DEFAULT 3"},
       {"ALTER TABLE Results ADD COLUMN State INTEGER NOT NULL DEFAULT 3"}},
      // Lessons are numbered per room (a room's first lesson is its 1st,
      // whatever other rooms held before).
      {4,
       {"ALTER TABLE Lessons ADD COLUMN RoomLesson INTEGER NOT NULL DEFAULT 0",
        "UPDATE Lessons SET RoomLesson = (SELECT COUNT(*) FROM Lessons o WHERE o.Room = Lessons.Room AND "
        "o.LessonId <= Lessons.LessonId)"},
       {"ALTER TABLE Lessons ADD COLUMN RoomLesson INTEGER NOT NULL DEFAULT 0",
        "UPDATE Lessons SET RoomLesson = (SELECT COUNT(*) FROM Lessons o WHERE o.Room = Lessons.Room AND "
        "o.LessonId <= Lessons.LessonId)"}},
  };
  return kMigrations;
}

// Applies one migration unless the store already has it. -1 on failure, the
// transaction then rolled back.
int Apply(SqlEngine& engine, const Migration& m, const std::string& now) {
  SqlTransaction transaction(engine);
  if (!transaction.IsOpen() || engine.LockSchema() != 1) return -1;
  if (engine.Execute("CREATE TABLE IF NOT EXISTS SchemaVersions (Version INTEGER PRIMARY KEY, AppliedAt TEXT)") !=
      1) {
    return -1;
  }
  std::vector<SqlRow> rows;
  if (engine.Select("SELECT COALESCE(MAX(Version), 0) FROM SchemaVersions", {}, "i", &rows) != 1) return -1;
  if (rows[0][0].i >= m.version) return 1;
  const auto& statements = engine.EngineKind() == SqlEngine::Kind::kSqlite ? m.sqlite : m.postgresql;
  for (const char* statement : statements) {
    if (engine.Execute(statement) != 1) return -1;
  }
  if (engine.Execute("INSERT INTO SchemaVersions (Version, AppliedAt) VALUES (?, ?)", {m.version, now}) != 1) {
    return -1;
  }
  return transaction.Commit();
}

}  // namespace

int LatestSchemaVersion() { return Migrations().back().version; }

bool MigrateSchema(SqlEngine& engine, const std::string& now, std::string* error) {
  for (const Migration& m : Migrations()) {
    if (Apply(engine, m, now) != 1) {
      *error = "cannot bring the lesson store to schema version " + std::to_string(m.version) + " (" +
               engine.Describe() + ")";
      return false;
    }
  }
  return true;
}

}  // namespace quillmoor::classroom
