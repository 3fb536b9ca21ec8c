// Table-file lines with any field count, then the same text as the skin's
// button and position tables, looked up by what the rows name.
#include "fuzz/fuzz_targets.h"
#include "skin/skin_catalogue.h"
#include "skin/table_file.h"

namespace quillmoor::fuzz {

int SkinTableTarget(const uint8_t* data, size_t size) {
  const std::string_view text = Bytes(data, size);
  const int field_count = size > 0 ? data[0] % 24 : 3;
  for (const TableLine& line : ParseTableText(text, field_count)) {
    Check(line.size() == static_cast<size_t>(field_count), "a line of another field count");
    for (const std::string& field : line) TableInt(field);
  }

  SkinCatalogue skin;
  skin.SetButtonImageText(text);
  skin.SetPositionText(text);
  ButtonImageRow row;
  for (const TableLine& line : ParseTableText(text, 3)) {
    skin.FindButton(TableInt(line[0]), TableInt(line[1]), &row);
    skin.NamedPosition(line[0]);
  }
  skin.FindButton(0, 0, &row);
  skin.NamedPosition("");
  return 0;
}

}  // namespace quillmoor::fuzz
