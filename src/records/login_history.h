#pragma once

#include <string>
#include <vector>

#include "foundation/data_set.h"

namespace quillmoor {

class DbConnection;

// The remembered logins the login dialog offers: the LoginHistory rows
// (LoginCode, LoginId) read when the dialog opens, and one list line per row
// whose contest number and login name are both non-empty. A line remembers the
// row it stands for, so a row without a line, or a forgotten one, never makes a
// later line pick the wrong row. Texts are GBK.
class LoginHistory {
 public:
  struct Line {
    std::string text;  // contest number, four spaces, login name
    int row = 0;       // row of rows() it stands for
  };

  // Reads every row in the order the database returns them and makes the
  // lines. A query that fails leaves the history empty.
  void Load(DbConnection& db);

  const std::vector<Line>& Lines() const { return lines_; }
  const DataSet& Rows() const { return rows_; }

  // Contest number and login name behind `line`; false for a line out of range.
  bool Entry(int line, std::string* code, std::string* name) const;

  // Forgets the login behind `line`: deletes the LoginHistory row of its
  // contest number, then drops the line and its row here (the rows after it
  // move up, and so do the lines' row numbers). false for a line out of range.
  bool Forget(DbConnection& db, int line);

 private:
  std::string Text(int row, int column) const;

  DataSet rows_;
  std::vector<Line> lines_;
};

}  // namespace quillmoor
