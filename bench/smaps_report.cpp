// smaps_report: where a running program's memory is, by mapping.
//
//   smaps_report PID [LABEL]
//
// Reads /proc/PID/smaps and adds up resident (Rss), proportional (Pss) and
// anonymous memory per mapping: each file by its name (a library, a font,
// the database), and the heap, the stacks and anonymous mappings by their
// kind. Prints one line "LABEL rss_kib=.. pss_kib=.. anon_kib=.." for the
// whole process, then a table of the mappings holding the most, largest
// first, in KiB. LABEL (default "process") names the moment measured.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Sizes {
  long rss = 0, pss = 0, anon = 0;
};

// The name a mapping is reported under: a file's name without its folder
// (libraries keep their soname), a bracketed kind as it stands, and
// "[anon]" for an anonymous mapping without a name.
std::string GroupOf(const std::string& header) {
  std::istringstream in(header);
  std::string range, perms, offset, dev, inode, path;
  in >> range >> perms >> offset >> dev >> inode;
  std::getline(in, path);
  path.erase(0, path.find_first_not_of(' '));
  if (path.empty()) return "[anon]";
  if (path.front() == '[') return path.rfind("[stack", 0) == 0 ? "[stack]" : path;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "Rss:   123 kB" -> 123 when the line starts with `key`.
bool Field(const std::string& line, const char* key, long* kib) {
  const size_t n = std::char_traits<char>::length(key);
  if (line.compare(0, n, key) != 0) return false;
  *kib = std::atol(line.c_str() + n);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: smaps_report PID [LABEL]\n");
    return 2;
  }
  const std::string label = argc > 2 ? argv[2] : "process";
  std::ifstream smaps(std::string("/proc/") + argv[1] + "/smaps");
  if (!smaps) {
    std::fprintf(stderr, "smaps_report: cannot read /proc/%s/smaps\n", argv[1]);
    return 2;
  }
  std::map<std::string, Sizes> groups;
  Sizes total;
  Sizes* current = nullptr;
  std::string line;
  while (std::getline(smaps, line)) {
    long kib = 0;
    // A mapping's header starts with its address range; its fields follow.
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
        line.find('-') < line.find(' ')) {
      current = &groups[GroupOf(line)];
    } else if (current == nullptr) {
      continue;
    } else if (Field(line, "Rss:", &kib)) {
      current->rss += kib;
      total.rss += kib;
    } else if (Field(line, "Pss:", &kib)) {
      current->pss += kib;
      total.pss += kib;
    } else if (Field(line, "Anonymous:", &kib)) {
      current->anon += kib;
      total.anon += kib;
    }
  }
  std::vector<std::pair<std::string, Sizes>> rows(groups.begin(), groups.end());
  std::sort(rows.begin(), rows.end(),
            [](const auto& a, const auto& b) { return a.second.pss > b.second.pss; });
  std::printf("%s rss_kib=%ld pss_kib=%ld anon_kib=%ld\n", label.c_str(), total.rss, total.pss, total.anon);
  std::printf("  %8s %8s %8s  %s\n", "rss", "pss", "anon", "mapping");
  for (size_t i = 0; i < rows.size() && i < 24; ++i) {
    const Sizes& s = rows[i].second;
    if (s.rss == 0) continue;
    std::printf("  %8ld %8ld %8ld  %s\n", s.rss, s.pss, s.anon, rows[i].first.c_str());
  }
  return 0;
}
