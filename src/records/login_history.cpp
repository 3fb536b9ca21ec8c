/*
 * Keeps the queried rows and the lines offered for choice side by side, tied together by the row
 * number stored in each line. Load fills both, Entry goes from a line through its row number to
 * the texts, and Forget removes from both. Row numbers must be adjusted with every deletion, or a
 * line would show one login and select another.
 */
#include "records/login_history.h"

#include "foundation/db_connection.h"
#include "store/user_store.h"

namespace quillmoor {
namespace {

constexpr int kCodeColumn = 0;
constexpr int kNameColumn = 1;

}  // namespace

void LoginHistory::Load(DbConnection& db) {
  rows_ = DataSet();
  lines_.clear();
  if (ReadLoginHistory(db, &rows_) < 0) {
    rows_ = DataSet();
    return;
  }
  for (int row = 0; row < rows_.RowCount(); ++row) {
    const std::string code = Text(row, kCodeColumn);
    const std::string name = Text(row, kNameColumn);
    if (code.empty() || name.empty()) continue;
    lines_.push_back({code + "    " + name, row});
  }
}

bool LoginHistory::Entry(int line, std::string* code, std::string* name) const {
  if (line < 0 || line >= static_cast<int>(lines_.size())) return false;
  const int row = lines_[static_cast<size_t>(line)].row;
  *code = Text(row, kCodeColumn);
  *name = Text(row, kNameColumn);
  return true;
}

bool LoginHistory::Forget(DbConnection& db, int line) {
  if (line < 0 || line >= static_cast<int>(lines_.size())) return false;
  const int row = lines_[static_cast<size_t>(line)].row;
  // The contest number is read from rows_, so this has to happen before DeleteRow.
  ForgetLogin(db, Text(row, kCodeColumn));
  lines_.erase(lines_.begin() + line);
  rows_.DeleteRow(row);
  // With lines on rows 0, 2 and 3, forgetting the first leaves lines on rows 1 and 2.
  for (Line& later : lines_) {
    if (later.row > row) --later.row;
  }
  return true;
}

std::string LoginHistory::Text(int row, int column) const {
  ByteString text;
  if (rows_.GetText(row, column, &text) < 0) return {};
  return std::string(text.View());
}

}  // namespace quillmoor
