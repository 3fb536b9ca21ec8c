#pragma once

namespace quillmoor {

class DbConnection;

// The database of a program folder: the catalogue (SysFunctions, FunctionParams),
// reading positions (UserFuncPos), scores (ScoreInfo) with their keystroke statistics
// (KeyStats) and remembered logins
// (LoginHistory), with their keys and the indexes the program's queries use.
//
// CreateSchema creates every table and index that `db` (an open connection) does
// not have yet; tables that exist are left as they are, with their rows. Two keys
// are part of the program's contract, because its write sequences issue an insert
// and an update and rely on the database refusing the insert when a row exists:
// one UserFuncPos row per (UserId, FuncId) and one LoginHistory row per LoginCode.
// Returns 1 when everything exists afterwards, -1 when a statement failed.
int CreateSchema(DbConnection& db);

// The keystroke-statistics table, for a database made before it existed (a
// score's save writes both and fails without it): 1, or -1.
int EnsureKeyStatsTable(DbConnection& db);

}  // namespace quillmoor
