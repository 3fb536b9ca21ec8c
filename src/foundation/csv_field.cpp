/*
 * Adds quotes only where they are needed: a"b goes out as "a""b", while ab is copied unchanged.
 */
#include "foundation/csv_field.h"

namespace quillmoor {

std::string CsvField(std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

}  // namespace quillmoor
