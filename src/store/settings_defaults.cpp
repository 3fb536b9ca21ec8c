/*
 * Merges the text of one settings file into another that already exists on disk. Both public
 * functions parse the incoming text with SectionKeys and then go through a ProfileFile key by key,
 * stopping at the first key that cannot be written; keys written before that stay written.
 * AddMissingSettings only fills gaps, while ApplyCentralSettings overwrites and uses the record of
 * taken values to recognise the account's own changes.
 */
#include "store/settings_defaults.h"

#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gbk.h"
#include "platform/profile_file.h"
#include "store/settings.h"

namespace quillmoor {
namespace {

// The carriage return is stripped as well, so lines ending in CRLF parse like those ending in LF
// alone.
std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The key = value pairs of the settings section, in order (GBK).
std::vector<std::pair<std::string, std::string>> SectionKeys(const std::string& gbk) {
  std::vector<std::pair<std::string, std::string>> keys;
  const std::string header = "[" + std::string(kSettingsSection) + "]";
  bool inside = false;
  size_t start = 0;
  while (start < gbk.size()) {
    size_t end = gbk.find('\n', start);
    if (end == std::string::npos) end = gbk.size();
    std::string_view line = Trim(std::string_view(gbk).substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // The comparison is exact, case included. Any other header ends the section, and a later
      // repeat of the right one opens it again.
      inside = line == header;
      continue;
    }
    // Only the first equals sign separates, so "A=b=c" gives key A with value "b=c".
    size_t eq = line.find('=');
    if (inside && eq != std::string_view::npos) {
      keys.emplace_back(std::string(Trim(line.substr(0, eq))), std::string(Trim(line.substr(eq + 1))));
    }
  }
  return keys;
}

}  // namespace

bool AddMissingSettings(const std::string& gbk_path, const std::string& defaults_gbk, bool* added,
                        std::string* error) {
  *added = false;
  ProfileFile profile(gbk_path);
  for (const auto& [key, value] : SectionKeys(defaults_gbk)) {
    // Two different defaults tell a missing key from one that holds either.
    const bool missing = profile.GetString(kSettingsSection, key, "\x01") == "\x01" &&
                         profile.GetString(kSettingsSection, key, "\x02") == "\x02";
    if (!missing) continue;
    if (!profile.WriteString(kSettingsSection, key, value)) {
      *error = "cannot add " + GbkToUtf8(key) + " to " + GbkToUtf8(gbk_path);
      return false;
    }
    *added = true;
  }
  return true;
}

namespace {

// The record of taken values: "KEY=VALUE" lines.
std::map<std::string, std::string> TakenValues(const std::string& record) {
  std::map<std::string, std::string> values;
  // The record has no header of its own; putting one in front lets the same parser read it. If a
  // key occurs twice, the last value wins.
  for (const auto& [key, value] : SectionKeys("[" + std::string(kSettingsSection) + "]\n" + record)) {
    values[key] = value;
  }
  return values;
}

bool IsClassroomKey(const std::string& key) {
  for (const char* k : kClassroomKeys) {
    if (key == k) return true;
  }
  return false;
}

}  // namespace

bool ApplyCentralSettings(const std::string& gbk_path, const std::string& central_gbk, bool first_start,
                          std::string* taken, std::string* error) {
  std::map<std::string, std::string> record =
      first_start ? std::map<std::string, std::string>{} : TakenValues(*taken);
  ProfileFile profile(gbk_path);
  for (const auto& [key, value] : SectionKeys(central_gbk)) {
    const bool classroom = IsClassroomKey(key);
    if (!first_start) {
      if (!classroom) continue;
      // A value the account set in its own settings stays: it differs from
      // what was last taken from the central file.
      const auto last = record.find(key);
      const std::string now = profile.GetString(kSettingsSection, key, "");
      // Say 5000 was last taken for ServerPort and the central file now says 6000. If the
      // account's file still holds 5000, it gets 6000; if it holds 7000, the account chose that
      // and it stays. A key with no record yet is not protected and gets the central value.
      if (last != record.end() && last->second != now) continue;
      if (now == value) {
        record[key] = value;
        continue;
      }
    }
    if (!profile.WriteString(kSettingsSection, key, value)) {
      *error = "cannot write " + GbkToUtf8(key) + " to " + GbkToUtf8(gbk_path);
      return false;
    }
    // The first start writes the other keys too, but only classroom keys are recorded, since later
    // starts compare no others.
    if (classroom) record[key] = value;
  }
  // Rebuilt from the map, so the lines come out sorted by key, and entries the central file no
  // longer mentions are carried along.
  taken->clear();
  for (const auto& [key, value] : record) *taken += key + "=" + value + "\r\n";
  return true;
}

}  // namespace quillmoor
