#pragma once

#include <string>

namespace quillmoor {

class Clock;
class DataSet;
class DbConnection;

// Reading positions per user and function (UserFuncPos) and remembered logins
// (LoginHistory). Texts are GBK and bound as values, so a name may hold any
// character, a single quote included.

// The stored position of `login_id` in the material of `fid`, or -1 when none
// is stored (or the query fails).
int ReadPosition(DbConnection& db, const std::string& login_id, int fid);

// Stores a position: inserts the row, then updates it; both are issued, the
// one that does not apply fails or changes nothing. Returns the update's
// result (1 or -1).
int StorePosition(DbConnection& db, const std::string& login_id, int fid, int pos);

// LoginCode, LoginId of every remembered login. Returns the row count or -1.
int ReadLoginHistory(DbConnection& db, DataSet* set);

// Records a login at `now` (date-time text): updates the row of the contest
// number (name, time, count + 1), then inserts a row with count 1; both are
// issued. Returns 1 when one of them wrote the row, else -1.
int RecordLogin(DbConnection& db, const std::string& login_code, const std::string& login_id,
                const std::string& now);

// Forgets the login of a contest number: 1 or -1.
int ForgetLogin(DbConnection& db, const std::string& login_code);

}  // namespace quillmoor
