/*
 * Keeps reading positions and remembered logins in two tables through statements with bound
 * values. The writers hold no state and do not look first whether a row exists: they issue both an
 * insert and an update and let the table decide which one takes effect.
 */
#include "store/user_store.h"

#include "foundation/data_set.h"
#include "foundation/db_connection.h"

namespace quillmoor {

int ReadPosition(DbConnection& db, const std::string& login_id, int fid) {
  DataSet set;
  int pos = -1;
  if (db.Select("SELECT [Pos] FROM [UserFuncPos] WHERE [UserId]=? AND [FuncId]=?", {login_id, fid}, &set) > 0) {
    int cell = 0;
    // A row alone is not enough: unless GetInt reports 4, the position stays -1.
    if (set.GetInt(0, 0, &cell) == 4) pos = cell;
  }
  return pos;
}

int StorePosition(DbConnection& db, const std::string& login_id, int fid, int pos) {
  // The result is dropped because a refused insert is normal once the row exists. The insert goes
  // first so that the update finds a row in either case.
  db.Execute("INSERT INTO [UserFuncPos] ([UserId],[FuncId],[Pos]) VALUES (?,?,?)", {login_id, fid, pos});
  return db.Execute("UPDATE [UserFuncPos] SET [Pos]=? WHERE [UserId]=? AND [FuncId]=?", {pos, login_id, fid});
}

int ReadLoginHistory(DbConnection& db, DataSet* set) {
  return db.Select("SELECT LoginCode,LoginId FROM [LoginHistory]", set, 0, -1, 0);
}

int RecordLogin(DbConnection& db, const std::string& login_code, const std::string& login_id,
                const std::string& now) {
  // The update must come before the insert. The other way round, a first login would be inserted
  // with count 1 and at once raised to 2.
  const int updated = db.Execute(
      "UPDATE [LoginHistory] SET [LoginId]=?,[LastLoginTime]=?,[LoginCount]=[LoginCount]+1 WHERE [LoginCode]=?",
      {login_id, now, login_code});
  const int inserted = db.Execute(
      "INSERT INTO [LoginHistory] ([LoginCode],[LoginId],[LastLoginTime],[LoginCount]) VALUES (?,?,?,1)",
      {login_code, login_id, now});
  return updated == 1 || inserted == 1 ? 1 : -1;
}

int ForgetLogin(DbConnection& db, const std::string& login_code) {
  return db.Execute("DELETE FROM [LoginHistory] WHERE [LoginCode]=?", {login_code});
}

}  // namespace quillmoor
