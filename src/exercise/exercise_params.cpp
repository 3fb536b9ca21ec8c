/*
 * Reads a practice function's parameters into a name-sorted table and looks values up in it by GBK
 * name, giving empty text or 0 for a missing one.
 */
#include "exercise/exercise_params.h"

#include <cstdlib>

#include "foundation/db_connection.h"
#include "platform/gbk.h"
#include "store/catalogue.h"

namespace quillmoor {

void ExerciseParams::Load(DbConnection& db, int fid) {
  rows_.Clear();
  // A query that fails midway may have left rows behind, so they are dropped.
  if (ReadFunctionParams(db, fid, &rows_) < 0) rows_.Clear();
  SortRows();
}

void ExerciseParams::Set(const std::vector<std::pair<std::string, std::string>>& rows) {
  rows_.Clear();
  for (const auto& [name, value] : rows) {
    DataRow row(2);
    row.SetBytes(0, name);
    row.SetBytes(1, value);
    rows_.InsertRow(row);
  }
  SortRows();
}

void ExerciseParams::SortRows() {
  if (rows_.RowCount() > 1) rows_.Sort({SortKey{0, 1}});
}

std::string ExerciseParams::Lookup(std::string_view name) const {
  const int row = rows_.SearchFirst(0, name);
  if (row < 0) return std::string();
  ByteString value;
  rows_.GetText(row, 1, &value);
  // Cuts the value at its first NUL; without one, find gives npos and the whole text is kept.
  return std::string(value.View().substr(0, value.View().find('\0')));
}

int ExerciseParams::LookupInt(std::string_view name) const { return std::atoi(Lookup(name).c_str()); }

const ParamNames& ParamNames::Get() {
  static const ParamNames names = [] {
    ParamNames n;
    // The members start as UTF-8 literals and are converted in place. A name added to the struct
    // must be listed here too, or it would not match the GBK rows.
    for (std::string* s :
         {&n.settings_mode, &n.shuffle_setting, &n.material_mode, &n.material_path,   &n.shuffled_path,
          &n.separator,     &n.interval,        &n.prefix_path,   &n.contrast,        &n.notify,
          &n.font_size,     &n.line_break,      &n.ignore,        &n.case_limit,      &n.ime,
          &n.net_ime,       &n.keyboard,        &n.extension,     &n.extension_param, &n.analysis,
          &n.buttons}) {
      *s = Gbk(*s);
    }
    return n;
  }();
  return names;
}

}  // namespace quillmoor
