#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quillmoor {

// Builds the Wubi files of a program folder from a Wubi 86 dictionary in the
// tab-separated text form "text<TAB>code<TAB>weight[<TAB>stem]" (UTF-8, a YAML
// header up to the line "...", '#' lines are comments):
//
//   material/mb.dat       code -> character or word, every entry; within one code
//                         by descending weight (file order on equal weights)
//   material/mb2.dat      character or word -> its full (longest) code
//   material/mb_j1.dat .. material/mb_j4.dat
//                         single characters by the length of their shortest code
//   material/hanzi/42.txt, 100.txt, 300.txt, 500.txt, 1000.txt, 1500.txt
//                         the N most frequent GB2312 hanzi (highest weight of
//                         any of their codes), back to back,
//                         no line breaks (the range drill shuffles 2-byte cells)
//   material/hanzi/zone.txt
//                         the 1500 most frequent of them by the zone of their
//                         first code letter (40 to a CR LF line), five sections separated by an empty line
//
// The .dat files are data packets of two text columns (column 0 key, column 1
// value). Every text is GBK; entries whose text GBK cannot hold are skipped.

// Paths as the catalogue names them, relative to the program folder (GBK/ASCII,
// '\' separated). The range folder ends in '\' because the range dialog appends
// the file name to it directly.
inline constexpr const char kWubiRangeFolder[] = "material\\hanzi\\";
inline constexpr const char kWubiZoneFile[] = "material\\hanzi\\zone.txt";

// One dictionary line that survived parsing. text and code are GBK.
struct WubiEntry {
  std::string text;
  std::string code;
  int64_t weight = 0;
  bool hanzi = false;  // text is one GB2312 hanzi (a common-character candidate)
};

// Parses dictionary text (the whole file's bytes). Lines before the YAML end
// marker "..." are skipped when the text has a "---" header; comment lines,
// empty lines, lines without a lower-case code and texts that GBK cannot hold
// are skipped. A missing weight counts as 0. Entries keep file order.
std::vector<WubiEntry> ParseWubiDictionary(const std::string& utf8_text);

// One generated file: its path relative to the program folder ('/' separated,
// UTF-8) and its exact bytes.
struct GeneratedFile {
  std::string relative_path;
  std::string bytes;
};

// All files above, generated from parsed entries. Deterministic.
std::vector<GeneratedFile> GenerateWubiFiles(const std::vector<WubiEntry>& entries);

// Reads dict_path, generates every file above and writes each one below
// program_folder whose bytes differ from what is on disk (folders are created).
// Returns false with a one-line message in *error (may be null) when the
// dictionary cannot be read, holds no entry, or a file cannot be written.
bool BuildWubiFiles(const std::string& dict_path, const std::filesystem::path& program_folder,
                    std::string* error);

}  // namespace quillmoor
