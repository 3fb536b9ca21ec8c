#include "tools/folder_settings.h"

#include <system_error>
#include <utility>
#include <vector>

#include "platform/gbk.h"
#include "platform/profile_file.h"
#include "tools/folder_material.h"

namespace quillmoor::tool {
namespace {

namespace fs = std::filesystem;

constexpr const char kSection[] = "QUILLMOOR";

std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The key = value pairs of the source's section, in order (GBK).
std::vector<std::pair<std::string, std::string>> SectionKeys(const std::string& gbk) {
  std::vector<std::pair<std::string, std::string>> keys;
  bool inside = false;
  size_t start = 0;
  while (start < gbk.size()) {
    size_t end = gbk.find('\n', start);
    if (end == std::string::npos) end = gbk.size();
    std::string_view line = Trim(std::string_view(gbk).substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      inside = line == std::string("[") + kSection + "]";
      continue;
    }
    size_t eq = line.find('=');
    if (inside && eq != std::string_view::npos) {
      keys.emplace_back(std::string(Trim(line.substr(0, eq))), std::string(Trim(line.substr(eq + 1))));
    }
  }
  return keys;
}

}  // namespace

bool InstallSettings(const fs::path& folder, const std::string& source_utf8, WriteCount* count,
                     std::string* db_name, std::string* error) {
  std::string source, why;
  if (!ConvertAuthoredText(source_utf8, &source, &why)) {
    *error = "set.ini: " + why;
    return false;
  }
  const fs::path file = folder / "set.ini";
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    if (!WriteFileIfChanged(file, source, count, error)) return false;
  } else {
    ProfileFile profile(Utf8ToGbk(file.string()));
    bool added = false;
    for (const auto& [key, value] : SectionKeys(source)) {
      // Two different defaults tell a missing key from one that holds either.
      const bool missing = profile.GetString(kSection, key, "\x01") == "\x01" &&
                           profile.GetString(kSection, key, "\x02") == "\x02";
      if (!missing) continue;
      if (!profile.WriteString(kSection, key, value)) {
        *error = "cannot add " + GbkToUtf8(key) + " to " + file.string();
        return false;
      }
      added = true;
    }
    if (count) ++(added ? count->written : count->unchanged);
  }
  *db_name = ProfileFile(Utf8ToGbk(file.string())).GetString(kSection, "DBName", "");
  return true;
}

}  // namespace quillmoor::tool
