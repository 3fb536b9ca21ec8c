#include "exercise/exercise_params.h"

#include <cstdlib>

#include "foundation/db_connection.h"
#include "platform/gbk.h"
#include "store/catalogue.h"

namespace quillmoor {

void ExerciseParams::Load(DbConnection& db, int fid) {
  rows_.Clear();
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
  return std::string(value.View().substr(0, value.View().find('\0')));
}

int ExerciseParams::LookupInt(std::string_view name) const {
  return std::atoi(Lookup(name).c_str());
}

const ParamWords& ParamWords::Get() {
  static const ParamWords words = [] {
    ParamWords w;
    for (std::string* s :
         {&w.settings_mode, &w.shuffle_setting, &w.material_mode, &w.material_path,
          &w.shuffled_path, &w.separator, &w.interval, &w.prefix_path, &w.contrast, &w.notify,
          &w.font_size, &w.line_break, &w.ignore, &w.case_limit, &w.ime, &w.net_ime, &w.keyboard,
          &w.extension, &w.extension_param, &w.analysis, &w.buttons, &w.complex, &w.bill,
          &w.voucher, &w.word, &w.set, &w.generate, &w.generate2, &w.generate3, &w.generate4,
          &w.generate5, &w.browse, &w.silent, &w.large, &w.enter, &w.wubi, &w.radicals,
          &w.control, &w.bill_drill, &w.analyse, &w.course, &w.course_and_set}) {
      *s = Gbk(*s);
    }
    return w;
  }();
  return words;
}

}  // namespace quillmoor
