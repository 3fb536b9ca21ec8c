#include "wubi/code_table.h"

#include <algorithm>

#include "foundation/packed_table.h"
#include "platform/files.h"

namespace quillmoor {
namespace {

constexpr int kKey = 0;
constexpr int kValue = 1;

// Reads one packet file's first two columns into *table; anything unreadable
// leaves it empty. A file already in key order (as the table builder writes
// them) is kept as it is; only another file is sorted.
void ReadTable(const std::string& path, PackedTable* table) {
  table->Clear();
  const MappedFile file(path);
  const std::string_view bytes = file.Bytes();
  if (!file.IsOpen() || bytes.size() > static_cast<size_t>(INT32_MAX)) return;
  int rows = table->ReadPacket(bytes.data(), static_cast<int>(bytes.size()), 2);
  if (rows < 0 || table->ColumnCount() < 2) table->Clear();
}

// The input table keeps the file's order among rows of one code, which lists
// a code's candidates most frequent first: a stable sort by code. (An "Order"
// column in the file names each row's position; the file's own order is what
// counts, so the column is not read.)
void LoadInputTable(const std::string& path, PackedTable* table) {
  ReadTable(path, table);
  if (!table->IsSortedBy(kKey)) table->StableSortBy(kKey);
}

void LoadLookupTable(const std::string& path, PackedTable* table) {
  ReadTable(path, table);
  const SortKey by_key[] = {{kKey, 1}};
  if (!table->IsSortedBy(kKey)) table->Sort(by_key, 1);
}

}  // namespace

void CodeTable::Load(std::string_view app_folder) {
  std::string material(app_folder);
  if (!material.empty() && material.back() != '\\' && material.back() != '/') material += '\\';
  material += "material\\";
  LoadLookupTable(material + "mb2.dat", &full_);
  for (int level = 1; level <= 4; ++level) {
    LoadLookupTable(material + "mb_j" + std::to_string(level) + ".dat", &shorts_[level - 1]);
  }
  LoadInputTable(material + "mb.dat", &input_);
}

size_t CodeTable::BytesHeld() const {
  size_t bytes = full_.BytesHeld() + input_.BytesHeld();
  for (const PackedTable& table : shorts_) bytes += table.BytesHeld();
  return bytes;
}

int CodeTable::CodeOf(std::string_view text, std::string* code) const {
  const PackedTable* tables[] = {&shorts_[0], &shorts_[1], &shorts_[2], &shorts_[3], &full_};
  for (const PackedTable* table : tables) {
    int row = table->SearchFirst(kKey, text);
    if (row < 0) continue;
    std::string_view found = table->Cell(row, kValue).substr(0, kMaxCode);
    code->assign(found);
    return static_cast<int>(found.size());
  }
  code->clear();
  return -1;
}

int CodeTable::Candidates(std::string_view code, std::vector<std::string>* list) const {
  int first = input_.SearchFirst(kKey, code);
  if (first >= 0) {
    int last = input_.SearchLast(kKey, code);
    for (int row = first; row <= last; ++row) {
      list->emplace_back(input_.Cell(row, kValue).substr(0, kMaxCandidate));
    }
  }
  return static_cast<int>(list->size());
}

MaterialAnalysis CodeTable::AnalyseMaterial(std::string_view cells) const {
  MaterialAnalysis counts;
  std::string code;
  for (size_t i = 0; i + 1 < cells.size(); i += 2) {
    ++counts.total;
    // The cell's two bytes as a terminated string: an ASCII cell (0x00 b) is
    // the empty text.
    std::string_view cell = cells.substr(i, 2);
    cell = cell.substr(0, std::min(cell.find('\0'), cell.size()));
    int length = CodeOf(cell, &code);
    if (length < 1) continue;
    ++counts.chinese;
    switch (length) {
      case 1: ++counts.code1; break;
      case 2: ++counts.code2; break;
      case 3: ++counts.code3; break;
      default: ++counts.code4; break;
    }
  }
  return counts;
}

}  // namespace quillmoor
