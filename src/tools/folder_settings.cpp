/*
 * Installs set.ini without losing a learner's values, then reads DBName back from the file in the
 * folder rather than from the source, so a name already set there wins.
 */
#include "tools/folder_settings.h"

#include <system_error>

#include "platform/gbk.h"
#include "platform/profile_file.h"
#include "store/settings.h"
#include "store/settings_defaults.h"
#include "tools/folder_material.h"

namespace quillmoor::tool {
namespace fs = std::filesystem;

bool InstallSettings(const fs::path& folder, const std::string& source_utf8, WriteCount* count,
                     std::string* db_name, std::string* error) {
  std::string source, why;
  // Conversion comes first, so a bad source fails before the folder is touched, even when the file
  // exists.
  if (!ConvertAuthoredText(source_utf8, &source, &why)) {
    *error = "set.ini: " + why;
    return false;
  }
  const fs::path file = folder / "set.ini";
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    if (!WriteFileIfChanged(file, source, count, error)) return false;
  } else {
    bool added = false;
    if (!AddMissingSettings(Utf8ToGbk(file.string()), source, &added, error)) return false;
    // The count is of files: several added keys still make one written.
    if (count) ++(added ? count->written : count->unchanged);
  }
  *db_name = ProfileFile(Utf8ToGbk(file.string())).GetString(kSettingsSection, "DBName", "");
  return true;
}

}  // namespace quillmoor::tool
