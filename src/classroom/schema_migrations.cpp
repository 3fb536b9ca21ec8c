/*
 * Holds the lesson store's schema as an ordered list of versions, each with its SQL for SQLite and
 * for PostgreSQL, and runs those a store still lacks. MigrateSchema walks the list from the lowest
 * version and hands each entry to Apply, which locks, reads the highest recorded version, runs the
 * statements and records the new version in one transaction. The list must stay in ascending
 * order: the highest recorded version stands for all below it, and the last entry is taken as the
 * newest.
 */
#include "classroom/schema_migrations.h"

#include <vector>

#include "classroom/sql_engine.h"

namespace quillmoor::classroom {
namespace {

// One step of the schema. The statements of the list chosen for the engine run in order, so a
// later one may rely on what an earlier one created. The pointers are to string literals, which
// live as long as the program.
struct Migration {
  int version;
  std::vector<const char*> sqlite;
  std::vector<const char*> postgresql;
};

// Version 5, the same text for both engines because it needs no numbering column or real type. The
// order matters: Results gets its LoginCode first, since LearnerCodes is then filled from it, and
// the old Learners is read until just before it is dropped. A new table is built beside the old
// one because SQLite cannot change a primary key in place.
std::vector<const char*> LearnersByCode() {
  // A result takes the code of the last login in its lesson with Flag >= 0 that is not later than
  // the result; sign-ins as 1001 at 08:00 and 1002 at 09:00 give a result of 08:30 the code 1001.
  // A NULL or absent code falls through to Progress, then Learners, then '', which the NOT NULL
  // column needs. The last INSERT keeps learners that neither Logins nor Results produced.
  return {
      "ALTER TABLE Results ADD COLUMN LoginCode TEXT NOT NULL DEFAULT ''",
      "UPDATE Results SET LoginCode = COALESCE("
      "(SELECT g.LoginCode FROM Logins g WHERE g.LessonId = Results.LessonId AND g.LoginId = Results.LoginId "
      "AND g.Flag >= 0 AND g.At <= Results.At ORDER BY g.LoginNo DESC LIMIT 1), "
      "(SELECT p.LoginCode FROM Progress p WHERE p.LessonId = Results.LessonId AND p.LoginId = "
      "Results.LoginId), "
      "(SELECT le.LoginCode FROM Learners le WHERE le.LoginId = Results.LoginId), '')",
      "CREATE TABLE LearnerCodes (LoginCode TEXT NOT NULL, LoginId TEXT NOT NULL, FirstSeen TEXT, LastSeen "
      "TEXT, "
      "PRIMARY KEY (LoginCode, LoginId))",
      "INSERT INTO LearnerCodes (LoginCode, LoginId, FirstSeen, LastSeen) "
      "SELECT Code, LoginId, MIN(At), MAX(At) FROM ("
      "SELECT COALESCE(LoginCode, '') AS Code, LoginId, At FROM Logins WHERE Flag >= 0 "
      "UNION ALL SELECT LoginCode, LoginId, At FROM Results) seen GROUP BY Code, LoginId",
      "INSERT INTO LearnerCodes (LoginCode, LoginId, FirstSeen, LastSeen) "
      "SELECT COALESCE(LoginCode, ''), LoginId, FirstSeen, LastSeen FROM Learners le "
      "WHERE NOT EXISTS (SELECT 1 FROM LearnerCodes c WHERE c.LoginId = le.LoginId)",
      "DROP TABLE Learners",
      "ALTER TABLE LearnerCodes RENAME TO Learners"};
}

// The two engines differ only in their numbering columns and real type.
const std::vector<Migration>& Migrations() {
  // Built once, on the first call. To change the schema, append an entry: an edit to one already
  // recorded in a store never reaches that store. In version 1 the SQLite text says IF NOT EXISTS,
  // so tables from before SchemaVersions are kept and only the version is added. The unique index
  // of version 2 accepts the older results, as NULL keys do not collide. Version 4 counts lessons
  // of the same room: with ids 1 and 3 in room A and 2 in room B, A gets 1 and 2, B gets 1.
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
      // A learner is a 考号 with a name: two learners of one name (in two
      // rooms, say) are two. A result carries the 考号 it was signed in with
      // (found for the stored ones from the lesson's logins), and a learner
      // merged by name becomes one learner per 考号 the results show.
      {5, LearnersByCode(), LearnersByCode()},
  };
  return kMigrations;
}

// Applies one migration unless the store already has it. -1 on failure, the
// transaction then rolled back.
int Apply(SqlEngine& engine, const Migration& m, const std::string& now) {
  SqlTransaction transaction(engine);
  // The lock comes before the version is read. The other way round, two servers could both read
  // the old version and both run the same statements.
  if (!transaction.IsOpen() || engine.LockSchema() != 1) return -1;
  // Runs ahead of every migration, the first included, so the query below has a table to read even
  // in a new store.
  if (engine.Execute("CREATE TABLE IF NOT EXISTS SchemaVersions (Version INTEGER PRIMARY KEY, AppliedAt TEXT)") !=
      1) {
    return -1;
  }
  std::vector<SqlRow> rows;
  // An aggregate without GROUP BY gives one row even for an empty table, so rows[0] exists, and
  // COALESCE turns its NULL into 0, below the first version.
  if (engine.Select("SELECT COALESCE(MAX(Version), 0) FROM SchemaVersions", {}, "i", &rows) != 1) return -1;
  // A store at version 3 returns here for 1, 2 and 3 and goes on with 4 and 5. Nothing needs
  // committing on this path.
  if (rows[0][0].i >= m.version) return 1;
  const auto& statements = engine.EngineKind() == SqlEngine::Kind::kSqlite ? m.sqlite : m.postgresql;
  for (const char* statement : statements) {
    // Both engines undo CREATE, ALTER and DROP with the transaction, so a failure halfway leaves
    // no half-changed schema.
    if (engine.Execute(statement) != 1) return -1;
  }
  // Recorded in the same transaction as the change itself, so the version and the schema it
  // describes appear together or not at all.
  if (engine.Execute("INSERT INTO SchemaVersions (Version, AppliedAt) VALUES (?, ?)", {m.version, now}) != 1) {
    return -1;
  }
  return transaction.Commit();
}

}  // namespace

// Relies on the last entry having the highest version.
int LatestSchemaVersion() { return Migrations().back().version; }

bool MigrateSchema(SqlEngine& engine, const std::string& now, std::string* error, int up_to) {
  for (const Migration& m : Migrations()) {
    // Zero or less means no limit. With up_to 3 the loop ends at version 4; a store already past 3
    // is left as it is, not taken back.
    if (up_to > 0 && m.version > up_to) break;
    if (Apply(engine, m, now) != 1) {
      *error = "cannot bring the lesson store to schema version " + std::to_string(m.version) + " (" +
               engine.Describe() + ")";
      // Versions applied before the failing one stay committed, so a later call resumes at the one
      // that failed.
      return false;
    }
  }
  return true;
}

}  // namespace quillmoor::classroom
