/*
 * Gives memory back to the system: free heap pages, and pages of font files mapped into the
 * process. ReleaseFontPages reads the process's own map list, FontFileMappings picks the read-only
 * font ranges from it, and madvise drops those pages, which the kernel reads from the file again
 * when they are next touched.
 */
#include "platform/memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/gbk.h"

namespace quillmoor {
namespace {

// Only `s` is folded, so `end` must be given in lower case.
bool EndsWith(std::string_view s, std::string_view end) {
  if (s.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    if (AsciiLower(s[s.size() - end.size() + i]) != end[i]) return false;
  }
  return true;
}

bool IsFontFile(std::string_view path) {
  for (std::string_view ext : {".ttf", ".ttc", ".otf", ".otc", ".pfb", ".pfa", ".t1", ".pcf"}) {
    if (EndsWith(path, ext)) return true;
  }
  return false;
}

// The next space-separated field of `line` from `pos`.
std::string_view Field(std::string_view line, size_t* pos) {
  while (*pos < line.size() && line[*pos] == ' ') ++*pos;
  const size_t start = *pos;
  while (*pos < line.size() && line[*pos] != ' ') ++*pos;
  return line.substr(start, *pos - start);
}

}  // namespace

void ReturnFreeMemory() { malloc_trim(0); }

std::vector<AddressRange> FontFileMappings(std::string_view maps) {
  std::vector<AddressRange> found;
  while (!maps.empty()) {
    const size_t end = maps.find('\n');
    // Without a final newline `end` is npos, and substr takes the rest as the last line.
    const std::string_view line = maps.substr(0, end);
    maps.remove_prefix(end == std::string_view::npos ? maps.size() : end + 1);
    // "start-end perms offset dev inode   path"
    size_t pos = 0;
    const std::string_view range = Field(line, &pos);
    const std::string_view perms = Field(line, &pos);
    Field(line, &pos);
    Field(line, &pos);
    Field(line, &pos);
    std::string_view path = line.substr(pos);
    // A mapping without a path leaves only spaces or nothing at all; min turns npos into the full
    // length, so the path becomes empty and is passed over below.
    path.remove_prefix(std::min(path.find_first_not_of(' '), path.size()));
    // Only pages nobody can have written: those are the file's own.
    if (perms.size() < 4 || perms[0] != 'r' || perms[1] != '-' || perms[2] != '-') continue;
    if (path.empty() || path.front() != '/' || !IsFontFile(path)) continue;
    const size_t dash = range.find('-');
    if (dash == std::string_view::npos) continue;
    std::uintptr_t start = 0;
    std::uintptr_t stop = 0;
    const std::string_view a = range.substr(0, dash);
    const std::string_view b = range.substr(dash + 1);
    // The addresses are hexadecimal without a prefix: 1000-3000 gives start 4096 and length 8192.
    if (std::from_chars(a.data(), a.data() + a.size(), start, 16).ec != std::errc() ||
        std::from_chars(b.data(), b.data() + b.size(), stop, 16).ec != std::errc() || stop <= start) {
      continue;
    }
    found.push_back({start, static_cast<size_t>(stop - start)});
  }
  return found;
}

size_t ReleaseFontPages() {
  std::ifstream in("/proc/self/maps");
  if (!in) return 0;
  const std::string maps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t released = 0;
  for (const AddressRange& r : FontFileMappings(maps)) {
    // Counts the address space covered, whether or not all of it was in memory.
    if (madvise(reinterpret_cast<void*>(r.start), r.length, MADV_DONTNEED) == 0) released += r.length;
  }
  return released;
}

}  // namespace quillmoor
