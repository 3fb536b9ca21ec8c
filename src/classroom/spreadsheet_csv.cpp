#include "classroom/spreadsheet_csv.h"

#include <string_view>

#include "foundation/csv_field.h"

namespace quillmoor::classroom {

std::string SpreadsheetField(std::string text) {
  // Names stored before logins were checked may hold a NUL.
  std::erase(text, '\0');
  const bool formula = !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
  return CsvField(formula ? "'" + text : text);
}

}  // namespace quillmoor::classroom
