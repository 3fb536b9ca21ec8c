#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/packed_table.h"

namespace quillmoor {

// Counts of an article analysis, in the order the report panel shows them.
struct MaterialAnalysis {
  int32_t total = 0;    // cells of the material
  int32_t chinese = 0;  // cells that have a code
  int32_t code1 = 0;    // ... whose code has 1 letter (一级简码)
  int32_t code2 = 0;    // 2 letters (二级简码)
  int32_t code3 = 0;    // 3 letters (三级简码)
  int32_t code4 = 0;    // 4 letters (四码)
  bool operator==(const MaterialAnalysis&) const = default;
};

// The Wubi code tables of the program folder, loaded once at start-up and
// read-only afterwards. Six data-packet files below the program folder, each
// with column 0 the key and column 1 the value (GBK text):
//   material\mb2.dat          character or word -> full code (last resort)
//   material\mb.dat           code -> character or word (input candidates)
//   material\mb_j1.dat .. 4   character -> short code, searched 1 to 4
// Every table is held sorted by column 0 and searched by binary search; a file
// already in that order is taken as it is, any other is sorted after loading.
// The input table keeps the file's order among rows of one code, so a code's
// candidates come out as the file lists them (most frequent first). Only the
// first two columns are kept, in one arena per table (PackedTable).
class CodeTable {
 public:
  static constexpr int kMaxCode = 4;         // code bytes kept
  static constexpr int kMaxCandidate = 199;  // candidate bytes kept

  // Reads (and sorts where needed) the six tables below the program folder (GBK, as
  // AppFolder holds it; a missing trailing separator is added). A file that is
  // missing or not a readable packet leaves its table empty.
  void Load(std::string_view app_folder);

  // The code of a character or word (GBK), short codes first; writes it to
  // *code (cut to 4 bytes) and returns its length, or -1 when no table has it.
  int CodeOf(std::string_view text, std::string* code) const;

  // Appends every text of `code` in table order to *list; returns the list's
  // size afterwards.
  int Candidates(std::string_view code, std::vector<std::string>* list) const;

  // Analyses material cells: `cells` holds 2 bytes per cell (an ASCII cell is
  // 0x00 followed by the byte, a line break is CR LF); a trailing odd byte is
  // ignored.
  MaterialAnalysis AnalyseMaterial(std::string_view cells) const;

  // Rows of each table, for checks and measurements.
  int InputRows() const { return input_.RowCount(); }
  int FullRows() const { return full_.RowCount(); }
  int ShortRows(int level) const { return shorts_[level - 1].RowCount(); }
  // Heap bytes the six tables hold.
  size_t BytesHeld() const;

 private:
  PackedTable full_;
  PackedTable input_;
  PackedTable shorts_[4];
};

}  // namespace quillmoor
