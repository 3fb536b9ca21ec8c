/*
 * Turns a Wubi dictionary into the program's table and drill files. BuildWubiFiles reads the
 * dictionary, ParseWubiDictionary reduces it to GBK entries in file order, GenerateWubiFiles
 * derives each output in memory, and WriteIfChanged puts the differing ones on disk. File order
 * matters throughout, because it settles ties between equal weights. The intermediate maps and the
 * sorted list point into the entry vector, so that vector must not change or go away while they
 * are in use.
 */
#include "wubi/table_builder.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string_view>
#include <system_error>
#include <utility>

#include "keyboard/radical_zones.h"
#include "platform/gbk.h"
#include "wubi/table_packet.h"

namespace quillmoor {
namespace {

constexpr int kRangeSizes[] = {42, 100, 300, 500, 1000, 1500};
constexpr size_t kZoneCharacters = 1500;
constexpr size_t kZoneLineCharacters = 40;
constexpr size_t kMaxCodeLength = 4;

bool IsCode(std::string_view code) {
  // Rejecting the empty code here is what lets later steps read code[0] without a check.
  if (code.empty() || code.size() > kMaxCodeLength) return false;
  return std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Codes beginning with z are the dictionary's symbol lists (z is the wildcard
// key); they can be typed but are no character's code.
bool IsCharacterCode(std::string_view code) { return code[0] != 'z'; }

// One character of the GB2312 hanzi rows (lead 0xB0-0xF7, trail 0xA1-0xFE):
// the simplified set a learner meets. The dictionary's weights also rank
// traditional and Japanese forms that GBK holds, which are no common
// characters here.
bool IsCommonHanzi(std::string_view gbk) {
  if (gbk.size() != 2) return false;
  unsigned char lead = static_cast<unsigned char>(gbk[0]);
  unsigned char trail = static_cast<unsigned char>(gbk[1]);
  return lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE;
}

// Takes the leading digits and stops at the first other character: "12.5" gives 12, while an empty
// or negative field gives 0.
int64_t ParseWeight(std::string_view field) {
  int64_t value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') break;
    // At the limit the value is 922337203685477579, and ten times that plus 9 still fits in
    // int64_t. Digits that would go past it are dropped.
    if (value > (INT64_MAX - 9) / 10) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Returns views into line, so the line's storage must outlive them. Empty fields are kept ("a",
// tab, tab, "b" gives three), and even an empty line yields one field.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

bool IsSingleGbkCharacter(const std::string& gbk) {
  // Size alone is not enough, since two ASCII letters also take two bytes; the lead byte check
  // rules them out.
  return gbk.size() == 2 && static_cast<unsigned char>(gbk[0]) >= 0x81;
}

// Best code per text: the longest (full) code or the shortest, by descending
// weight on equal length, file order on equal weight.
std::map<std::string, const WubiEntry*> CodePerText(const std::vector<WubiEntry>& entries,
                                                    bool longest, bool single_only) {
  std::map<std::string, const WubiEntry*> best;
  for (const WubiEntry& e : entries) {
    if (!IsCharacterCode(e.code)) continue;
    if (single_only && !IsSingleGbkCharacter(e.text)) continue;
    // emplace leaves an existing record alone, so the earliest entry stays unless a later one is
    // strictly better.
    auto [it, inserted] = best.emplace(e.text, &e);
    if (inserted) continue;
    const WubiEntry& old = *it->second;
    bool better_length = longest ? e.code.size() > old.code.size() : e.code.size() < old.code.size();
    // With a, aaa and aaaa for one text, longest ends on aaaa and shortest on a. Weight decides
    // only between codes of the same length.
    if (better_length || (e.code.size() == old.code.size() && e.weight > old.weight)) it->second = &e;
  }
  return best;
}

// Common characters, most frequent first: single ideographs by the highest
// weight of any of their codes, first appearance on equal weight.
std::vector<std::string> CharactersByFrequency(const std::vector<WubiEntry>& entries) {
  std::map<std::string, std::pair<int64_t, size_t>> seen;  // text -> (weight, first index)
  for (size_t i = 0; i < entries.size(); ++i) {
    const WubiEntry& e = entries[i];
    if (!e.hanzi || !IsCharacterCode(e.code)) continue;
    auto [it, inserted] = seen.emplace(e.text, std::make_pair(e.weight, i));
    // Only the weight is raised; the index stays that of the first appearance, which the sort
    // below uses for ties.
    if (!inserted) it->second.first = std::max(it->second.first, e.weight);
  }
  // The map is ordered by text bytes, so ranking needs a copy in a sortable vector.
  std::vector<std::pair<std::string, std::pair<int64_t, size_t>>> order(seen.begin(), seen.end());
  // Indexes are unique, so no two items compare equal and the result is deterministic without a
  // stable sort. Weights 500 at index 3 and 500 at index 7 come out in that order.
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    if (a.second.first != b.second.first) return a.second.first > b.second.first;
    return a.second.second < b.second.second;
  });
  std::vector<std::string> result;
  result.reserve(order.size());
  for (auto& item : order) result.push_back(std::move(item.first));
  return result;
}

// Makes one pass over the frequency list for each zone, so characters stay in frequency order
// within a section. A zone without characters still adds an empty section, which keeps a section's
// position equal to its zone number.
std::string ZoneText(const std::vector<std::string>& common,
                     const std::map<std::string, const WubiEntry*>& full_codes) {
  std::vector<std::string> sections;
  // A character belongs to the zone of its code's first letter.
  for (int zone = 0; zone < kZoneCount; ++zone) {
    std::string section;
    size_t on_line = 0;
    // The limit counts places in the whole frequency list, not characters of this zone.
    for (size_t i = 0; i < common.size() && i < kZoneCharacters; ++i) {
      auto it = full_codes.find(common[i]);
      if (it == full_codes.end()) continue;
      if (ZoneOfLetter(it->second->code[0]) != zone) continue;
      // The break goes in before the 41st character rather than after the 40th, so a section of
      // exactly 40 gets no extra line end.
      if (on_line == kZoneLineCharacters) {
        section += "\r\n";
        on_line = 0;
      }
      section += common[i];
      ++on_line;
    }
    sections.push_back(std::move(section));
  }
  std::string text;
  for (size_t i = 0; i < sections.size(); ++i) {
    if (i > 0) text += "\r\n\r\n";
    text += sections[i];
  }
  return text + "\r\n";
}

bool ReadFileBytes(const std::filesystem::path& path, std::string* bytes) {
  // Binary mode keeps CR LF pairs as they are; WriteIfChanged depends on that when it compares
  // bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Writes through a temporary file and a rename, so an interrupted build never
// leaves a half-written table behind.
bool WriteIfChanged(const std::filesystem::path& path, const std::string& bytes, std::string* error) {
  std::string old;
  // A file that cannot be opened counts as changed and is written.
  if (ReadFileBytes(path, &old) && old == bytes) return true;
  std::error_code ec;
  // The result is not checked here: if the folder is missing, opening the temporary file fails and
  // that is reported below.
  std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::path temp = path;
  // The temporary file sits beside the target, so the rename stays within one folder.
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error shows in the stream state tested next,
    // before the target is replaced.
    out.close();
    if (!out) {
      if (error) *error = "cannot write " + temp.string();
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    // The message must be built before the cleanup, because remove overwrites ec.
    if (error) *error = "cannot write " + path.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

// Gives the folder with forward slashes and keeps the trailing one, so a file name can be appended
// directly.
std::string RangeFolder() {
  std::string folder = kWubiRangeFolder;
  std::replace(folder.begin(), folder.end(), '\\', '/');
  return folder;
}

}  // namespace

std::vector<WubiEntry> ParseWubiDictionary(const std::string& utf8_text) {
  std::vector<WubiEntry> entries;
  // Starting outside a header means that text without a "---" line is parsed from its first line.
  bool in_header = false;
  size_t start = 0;
  while (start < utf8_text.size()) {
    size_t end = utf8_text.find('\n', start);
    // A last line without a line feed still counts; start then moves past the end and the loop
    // stops.
    if (end == std::string::npos) end = utf8_text.size();
    std::string_view line(utf8_text.data() + start, end - start);
    start = end + 1;
    // Without this, a CR LF line that ends in its code column would fail IsCode because of the
    // carriage return.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == "---") {
      in_header = true;
      continue;
    }
    if (line == "...") {
      in_header = false;
      continue;
    }
    if (in_header || line.empty() || line[0] == '#') continue;
    std::vector<std::string_view> fields = SplitTabs(line);
    if (fields.size() < 2 || fields[0].empty() || !IsCode(fields[1])) continue;
    WubiEntry entry;
    entry.text = Utf8ToGbk(fields[0]);
    if (GbkToUtf8(entry.text) != fields[0]) continue;  // GBK cannot hold it
    entry.code.assign(fields[1]);
    entry.weight = fields.size() > 2 ? ParseWeight(fields[2]) : 0;
    // Works on the converted text, since IsCommonHanzi tests GBK byte ranges.
    entry.hanzi = IsCommonHanzi(entry.text);
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<GeneratedFile> GenerateWubiFiles(const std::vector<WubiEntry>& entries) {
  std::vector<GeneratedFile> files;

  // Sorting pointers leaves entries in file order, which the later steps need for their ties.
  std::vector<const WubiEntry*> input(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) input[i] = &entries[i];
  // The stable sort keeps file order where both code and weight are equal.
  std::stable_sort(input.begin(), input.end(), [](const WubiEntry* a, const WubiEntry* b) {
    if (a->code != b->code) return a->code < b->code;
    return a->weight > b->weight;
  });
  std::vector<std::pair<std::string, std::string>> rows;
  rows.reserve(input.size());
  for (const WubiEntry* e : input) rows.emplace_back(e->code, e->text);
  // This is the one table that keeps z codes and carries the order column.
  files.push_back({"material/mb.dat", TablePacket(rows, "Code", "Text", true)});

  std::map<std::string, const WubiEntry*> full = CodePerText(entries, true, false);
  rows.clear();
  for (const auto& [text, e] : full) rows.emplace_back(text, e->code);
  files.push_back({"material/mb2.dat", TablePacket(rows, "Text", "Code")});

  std::map<std::string, const WubiEntry*> shortest = CodePerText(entries, false, true);
  // A character has one shortest code and so lands in just one of the four files: one with fb, fbn
  // and fbnn goes to mb_j2 only.
  for (size_t length = 1; length <= kMaxCodeLength; ++length) {
    rows.clear();
    for (const auto& [text, e] : shortest) {
      if (e->code.size() == length) rows.emplace_back(text, e->code);
    }
    char name[32];
    std::snprintf(name, sizeof(name), "material/mb_j%zu.dat", length);
    files.push_back({name, TablePacket(rows, "Text", "Code")});
  }

  std::vector<std::string> common = CharactersByFrequency(entries);
  for (int size : kRangeSizes) {
    std::string text;
    // Each range is a prefix of the same list. With fewer characters than the size asks for, the
    // file simply holds them all.
    for (size_t i = 0; i < common.size() && i < static_cast<size_t>(size); ++i) text += common[i];
    files.push_back({RangeFolder() + std::to_string(size) + ".txt", std::move(text)});
  }
  std::string zone = kWubiZoneFile;
  std::replace(zone.begin(), zone.end(), '\\', '/');
  // Zones go by the full code, whose first letter can differ from that of the shortest one.
  files.push_back({zone, ZoneText(common, full)});
  return files;
}

bool BuildWubiFiles(const std::string& dict_path, const std::filesystem::path& program_folder,
                    std::string* error) {
  std::string text;
  if (!ReadFileBytes(dict_path, &text)) {
    if (error) *error = "cannot read the Wubi dictionary " + dict_path;
    return false;
  }
  std::vector<WubiEntry> entries = ParseWubiDictionary(text);
  // Returning before any write leaves tables from an earlier build untouched.
  if (entries.empty()) {
    if (error) *error = "the Wubi dictionary " + dict_path + " holds no entry";
    return false;
  }
  // Stops at the first failure; files already replaced by then keep their new content.
  for (const GeneratedFile& file : GenerateWubiFiles(entries)) {
    if (!WriteIfChanged(program_folder / file.relative_path, file.bytes, error)) return false;
  }
  return true;
}

}  // namespace quillmoor
