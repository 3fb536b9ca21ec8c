#include "store/schema.h"

#include "foundation/db_connection.h"

namespace quillmoor {
namespace {

// Keystroke statistics: one row per unit (Kind 0 key, 1 character, 2 Wubi
// code letter) per run, replaced with the run's ScoreInfo row.
constexpr const char* kKeyStatsTable =
    "CREATE TABLE IF NOT EXISTS [KeyStats] ("
    "[ScoreId] INTEGER NOT NULL,"
    "[Kind] INTEGER NOT NULL,"
    "[Unit] VARCHAR(8) NOT NULL,"
    "[Attempts] INTEGER NOT NULL DEFAULT 0,"
    "[Errors] INTEGER NOT NULL DEFAULT 0,"
    "[Corrections] INTEGER NOT NULL DEFAULT 0,"
    "[TimeSum] INTEGER NOT NULL DEFAULT 0,"
    "[Timed] INTEGER NOT NULL DEFAULT 0,"
    "[Histogram] VARCHAR(80) NOT NULL DEFAULT '',"
    "[Typos] VARCHAR(255) NOT NULL DEFAULT '',"
    "PRIMARY KEY ([ScoreId], [Kind], [Unit]))";

// Declared sizes are the program's field widths (the adapter reports them as
// column lengths); SQLite itself does not cut longer values.
//
// NOT NULL on every key column: SQLite lets NULLs into a PRIMARY KEY of an
// ordinary table, and a NULL key would slip past the uniqueness the insert-
// then-update sequences depend on.
constexpr const char* kStatements[] = {
    "CREATE TABLE IF NOT EXISTS [SysFunctions] ("
    "[FID] INTEGER PRIMARY KEY NOT NULL,"
    "[Name] VARCHAR(47) NOT NULL DEFAULT '',"
    "[ShortName] VARCHAR(47) NOT NULL DEFAULT '',"
    "[ParentId] INTEGER NOT NULL DEFAULT 0,"
    "[RootId] INTEGER NOT NULL DEFAULT 0,"
    "[Flag] INTEGER NOT NULL DEFAULT 0,"
    "[MainMode] INTEGER NOT NULL DEFAULT 0,"
    "[SubMode] INTEGER NOT NULL DEFAULT 0,"
    "[Param] VARCHAR(47) NOT NULL DEFAULT '',"
    "[Introduction] VARCHAR(79) NOT NULL DEFAULT '')",
    // The menu lists the children of a node in FID order.
    "CREATE INDEX IF NOT EXISTS [SysFunctionsByParent] ON [SysFunctions] ([ParentId], [FID])",

    // One value per name and function: the parameter lookup takes "the" row.
    "CREATE TABLE IF NOT EXISTS [FunctionParams] ("
    "[FuncId] INTEGER NOT NULL,"
    "[ParamName] VARCHAR(50) NOT NULL,"
    "[ParamValue] VARCHAR(255) NOT NULL DEFAULT '',"
    "PRIMARY KEY ([FuncId], [ParamName]))",

    // Storing a position inserts a row and then updates it: the insert must
    // fail when the learner already has a row for the function.
    "CREATE TABLE IF NOT EXISTS [UserFuncPos] ("
    "[UserId] VARCHAR(50) NOT NULL,"
    "[FuncId] INTEGER NOT NULL,"
    "[Pos] INTEGER NOT NULL DEFAULT 0,"
    "PRIMARY KEY ([UserId], [FuncId]))",

    // Saving a score deletes the row with its number and inserts it again.
    "CREATE TABLE IF NOT EXISTS [ScoreInfo] ("
    "[ScoreId] INTEGER PRIMARY KEY NOT NULL,"
    "[LoginId] VARCHAR(50),"
    "[FuncId] INTEGER,"
    "[FuncName] VARCHAR(47),"
    "[FuncShortName] VARCHAR(47),"
    "[StartTime] VARCHAR(19),"
    "[EndingTime] VARCHAR(19),"
    "[Correct] INTEGER,"
    "[Wrong] INTEGER,"
    "[Backspace] INTEGER,"
    "[KeyCount] INTEGER,"
    "[Miss] INTEGER,"
    "[TotalTime] INTEGER,"
    "[Memo] VARCHAR(255))",
    // A user's scores of one function (newest first), all of a user's scores
    // (in order) and deleting them.
    "CREATE INDEX IF NOT EXISTS [ScoreInfoByUserFunction] ON [ScoreInfo] ([LoginId], [FuncId], [ScoreId])",
    "CREATE INDEX IF NOT EXISTS [ScoreInfoByUser] ON [ScoreInfo] ([LoginId], [ScoreId])",

    kKeyStatsTable,

    // Recording a login updates the row and then inserts one: the insert must
    // fail when the contest number is known.
    "CREATE TABLE IF NOT EXISTS [LoginHistory] ("
    "[LoginCode] VARCHAR(18) PRIMARY KEY NOT NULL,"
    "[LoginId] VARCHAR(8),"
    "[LastLoginTime] VARCHAR(19),"
    "[LoginCount] INTEGER NOT NULL DEFAULT 0)",
};

}  // namespace

int CreateSchema(DbConnection& db) {
  DbTransaction transaction(db);
  if (!transaction.IsOpen()) return -1;
  for (const char* statement : kStatements) {
    if (db.Execute(statement) != 1) return -1;
  }
  return transaction.Commit();
}

int EnsureKeyStatsTable(DbConnection& db) { return db.Execute(kKeyStatsTable); }

}  // namespace quillmoor
