/*
 * Turns authored UTF-8 texts into GBK files for the program. CopyMaterial gathers the whole list
 * of files, then takes them one at a time: it checks the name, converts the bytes through
 * ConvertAuthoredText and writes only a fully converted text. Files written before a fault stay,
 * and the next run finds them unchanged.
 */
#include "tools/folder_material.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "platform/gbk.h"

namespace quillmoor::tool {
namespace {

namespace fs = std::filesystem;

// A character without a GBK form does not survive the trip to GBK and back.
bool HasGbkForm(const std::string& utf8) { return GbkToUtf8(Utf8ToGbk(utf8)) == utf8; }

}  // namespace

bool ConvertAuthoredText(const std::string& utf8, std::string* gbk, std::string* error) {
  std::string_view text(utf8);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  gbk->clear();
  int line_number = 1;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const bool has_break = end != std::string_view::npos;
    if (!has_break) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Without this, CR LF would come out as CR CR LF. A CR inside the line stays.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string converted = Utf8ToGbk(line);
    if (GbkToUtf8(converted) != line) {
      *error = "line " + std::to_string(line_number) + " holds a character GBK cannot hold";
      return false;
    }
    *gbk += converted;
    if (has_break) *gbk += "\r\n";
    // After a final break start equals text.size(), and after a last line without one it is one
    // more. Both end the loop, so "a\nb\n" gives two lines, not three.
    start = end + 1;
    ++line_number;
  }
  return true;
}

bool CopyMaterial(const fs::path& source, const fs::path& target, WriteCount* count, std::string* error) {
  std::error_code ec;
  std::vector<fs::path> files;
  // increment(ec) reports an error where ++ would throw; the loop then ends and the check below it
  // returns the message.
  for (fs::recursive_directory_iterator it(source, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // The authors' scripts stay behind; only texts go to the program.
    if (it.depth() == 0 && it->is_directory(ec) && it->path().filename() == "tools") {
      // Only a tools folder directly below source is skipped; one at a deeper level is copied.
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(ec) && it->path().extension() == ".txt") files.push_back(it->path());
  }
  if (ec) {
    *error = "cannot list " + source.string() + ": " + ec.message();
    return false;
  }
  // Directory order is unspecified; sorting makes the first fault reported the same on each run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const fs::path relative = file.lexically_relative(source);
    for (const fs::path& part : relative) {
      if (!HasGbkForm(part.string())) {
        *error = file.string() + ": the name holds a character GBK cannot hold";
        return false;
      }
    }
    std::string bytes;
    if (!ReadFileBytes(file, &bytes)) {
      *error = "cannot read " + file.string();
      return false;
    }
    std::string gbk, why;
    if (!ConvertAuthoredText(bytes, &gbk, &why)) {
      *error = file.string() + ": " + why;
      return false;
    }
    if (!WriteFileIfChanged(target / relative, gbk, count, error)) return false;
  }
  return true;
}

}  // namespace quillmoor::tool
