#include "platform/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdint>
#include <vector>

#include "platform/files.h"

namespace quillmoor {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Position of the first `c` in `s` that is not the trail byte of a GBK
// character (a trail byte may be ']'), or npos.
size_t FindGbk(std::string_view s, char c) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == c) return i;
    if (static_cast<unsigned char>(s[i]) >= 0x81) ++i;
  }
  return std::string_view::npos;
}

// At most `max` bytes of `s`, not ending inside a two-byte character.
std::string_view CutGbk(std::string_view s, size_t max) {
  if (s.size() <= max) return s;
  size_t i = 0;
  while (i < max) {
    const size_t n = static_cast<unsigned char>(s[i]) >= 0x81 && i + 1 < s.size() ? 2 : 1;
    if (i + n > max) break;
    i += n;
  }
  return s.substr(0, i);
}

// One line of the file. `begin`..`end` is its text without the line break,
// `next` where the following line starts.
struct Line {
  enum class Kind { kOther, kSection, kKey };
  size_t begin = 0;
  size_t end = 0;
  size_t next = 0;
  Kind kind = Kind::kOther;
  std::string_view name;   // section name or key
  std::string_view value;  // of a key line, trimmed, quotes still on
};

std::vector<Line> ParseLines(std::string_view text) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    Line line;
    line.begin = pos;
    size_t nl = text.find('\n', pos);
    line.next = nl == std::string_view::npos ? text.size() : nl + 1;
    line.end = nl == std::string_view::npos ? text.size() : nl;
    if (line.end > line.begin && text[line.end - 1] == '\r') --line.end;
    pos = line.next;
    std::string_view body = Trim(text.substr(line.begin, line.end - line.begin));
    if (!body.empty() && body.front() == '[') {
      body.remove_prefix(1);
      line.kind = Line::Kind::kSection;
      line.name = Trim(body.substr(0, FindGbk(body, ']')));
    } else if (!body.empty() && body.front() != ';') {
      const size_t eq = body.find('=');
      if (eq != std::string_view::npos) {
        line.kind = Line::Kind::kKey;
        line.name = Trim(body.substr(0, eq));
        line.value = Trim(body.substr(eq + 1));
      }
    }
    lines.push_back(line);
  }
  return lines;
}

// Where a key lives in the parsed file. Lines before the first "[...]" form a
// section without a name.
struct Location {
  bool section_found = false;
  int header = -1;    // line of the section header; -1 for the unnamed section
  int key = -1;       // line of the key, -1 if absent
  int last_key = -1;  // last key line of the section, -1 if none
};

Location Find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  Location loc;
  bool inside = section.empty();  // the unnamed section comes first
  loc.section_found = inside;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (line.kind == Line::Kind::kSection) {
      if (loc.section_found) break;  // only the first matching section counts
      inside = EqualsIgnoringCase(line.name, section);
      if (inside) {
        loc.section_found = true;
        loc.header = static_cast<int>(i);
      }
    } else if (inside && line.kind == Line::Kind::kKey) {
      loc.last_key = static_cast<int>(i);
      if (loc.key < 0 && EqualsIgnoringCase(line.name, key)) loc.key = static_cast<int>(i);
    }
  }
  return loc;
}

std::string ReadText(const std::string& gbk_path) {
  std::string text;
  ReadWholeFile(gbk_path, &text);
  return text;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Writes `text` beside `path` and renames it into place, keeping the mode of
// the file it replaces.
bool ReplaceFile(const std::string& path, const std::string& text) {
  const std::string temp = path + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return false;
  struct stat st;
  fchmod(fd, stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      ok = false;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  if (ok && std::rename(name.data(), path.c_str()) == 0) return true;
  unlink(name.data());
  return false;
}

}  // namespace

std::string ProfileFile::GetString(std::string_view section, std::string_view key, std::string_view default_value,
                                   size_t buffer_size) const {
  if (buffer_size == 0) return std::string();
  const std::string text = ReadText(path_);
  const std::vector<Line> lines = ParseLines(text);
  const Location loc = Find(lines, section, key);
  std::string_view value = default_value;
  if (loc.key >= 0) {
    value = lines[loc.key].value;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
  }
  return std::string(CutGbk(value, buffer_size - 1));
}

int ProfileFile::GetInt(std::string_view section, std::string_view key, int default_value) const {
  const std::string value = GetString(section, key, "");
  if (value.empty()) return default_value;
  size_t i = 0;
  bool negative = false;
  if (value[i] == '-' || value[i] == '+') negative = value[i++] == '-';
  uint32_t n = 0;  // wraps on overflow rather than failing
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) n = n * 10u + static_cast<uint32_t>(value[i] - '0');
  if (negative) n = 0u - n;
  return static_cast<int>(n);
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view trimmed_key = Trim(key);
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) || trimmed_key.empty() ||
      key.find('=') != std::string_view::npos || trimmed_key.front() == '[' || trimmed_key.front() == ';' ||
      FindGbk(section, ']') != std::string_view::npos) {
    return false;
  }
  const std::string path = FileSystemPath(path_);
  std::string text;
  struct stat st;
  // A file that exists but cannot be read must not be replaced by one key.
  if (!ReadWholeFile(path_, &text) && stat(path.c_str(), &st) == 0) return false;
  const std::vector<Line> lines = ParseLines(text);
  const Location loc = Find(lines, section, key);
  const std::string eol = text.find("\r\n") != std::string::npos || text.find('\n') == std::string::npos ? "\r\n" : "\n";

  if (loc.key >= 0) {
    const Line& line = lines[loc.key];
    std::string replacement(line.name);
    replacement += '=';
    replacement += value;
    text.replace(line.begin, line.end - line.begin, replacement);
  } else if (loc.section_found) {
    const int after = loc.last_key >= 0 ? loc.last_key : loc.header;
    std::string entry(key);
    entry += '=';
    entry += value;
    if (after < 0) {
      text.insert(0, entry + eol);
    } else {
      const Line& line = lines[after];
      if (text[line.next - 1] != '\n') {
        text.insert(line.next, eol + entry);  // last line of the file, no break yet
      } else {
        text.insert(line.next, entry + eol);
      }
    }
  } else {
    if (!text.empty() && text.back() != '\n') text += eol;
    text += '[';
    text += section;
    text += ']';
    text += eol;
    text += key;
    text += '=';
    text += value;
    text += eol;
  }
  return ReplaceFile(path, text);
}

bool ProfileFile::WriteInt(std::string_view section, std::string_view key, int value) {
  char text[16];
  std::snprintf(text, sizeof(text), "%d", value);
  return WriteString(section, key, text);
}

}  // namespace quillmoor
