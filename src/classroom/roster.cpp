/*
 * Reads the list of allowed names and answers whether a login is on it. Load hands the file's
 * bytes to Parse, which converts them to GBK, splits them into lines and fields, and replaces the
 * earlier entries. Allows then compares bytes, so logins must be in GBK too.
 */
#include "classroom/roster.h"

#include <fstream>
#include <iterator>

#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Fields of one line, split at commas outside '"' quotes ("" inside quotes is
// one quote).
std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Inside quotes a doubled quote is text: "a""b" gives a"b. The second one is skipped so that
    // it does not end the quoting.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  // Trimming comes after the quotes are gone, so blanks at the ends of a quoted field are lost
  // too.
  for (std::string& f : fields) f = std::string(Trim(f));
  return fields;
}

}  // namespace

bool Roster::Load(const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = "cannot read the roster " + path;
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!Parse(bytes, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

bool Roster::Parse(std::string_view bytes, std::string* error) {
  std::string text;
  TextFileToGbk(bytes, &text);
  // Cleared before reading, so a text that names nobody also drops the earlier roster. A file that
  // Load cannot open leaves it in force.
  entries_.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::vector<std::string> fields = SplitFields(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (fields.size() == 1 && !fields[0].empty()) {
      entries_.push_back({"", fields[0]});
    } else if (fields.size() >= 2 && !fields[1].empty()) {
      // Fields after the second are ignored, and a line whose second field is empty is skipped.
      entries_.push_back({fields[0], fields[1]});
    }
  }
  loaded_ = !entries_.empty();
  if (!loaded_) *error = "the roster names nobody";
  return loaded_;
}

bool Roster::Allows(std::string_view login_code, std::string_view login_id) const {
  if (!loaded_) return true;
  for (const Entry& e : entries_) {
    // The search goes on after a wrong number, so a name listed twice may log in with either.
    if (e.login_id == login_id && (e.login_code.empty() || e.login_code == login_code)) return true;
  }
  return false;
}

}  // namespace quillmoor::classroom
