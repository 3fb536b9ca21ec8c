#include "wubi/code_table.h"

#include <algorithm>

#include "foundation/data_packet.h"
#include "platform/files.h"
#include "wubi/table_packet.h"

namespace quillmoor {
namespace {

constexpr int kKey = 0;
constexpr int kValue = 1;
constexpr int kOrder = 2;  // the row's position in the file, in the input table only

// Reads one packet file into *set; anything unreadable leaves it empty.
void ReadTable(const std::string& path, DataSet* set) {
  set->Clear();
  std::string bytes;
  if (!ReadWholeFile(path, &bytes) || bytes.size() > static_cast<size_t>(INT32_MAX)) return;
  int rows = DataPacket::Read(bytes.data(), static_cast<int>(bytes.size()), set);
  if (rows < 0 || set->ColumnCount() < 2) set->Clear();
}

// The heap sort is not stable: sorting the input table by code alone would
// shuffle the candidates of one code, which the file lists most frequent
// first. A third column with each row's position in the file, big-endian so
// that the byte-wise comparison orders it numerically, is the second sort key.
// Files from the table builder carry that column already (kOrderColumn); any
// other file gets it made here.
bool HasFileOrder(const DataSet& set) {
  if (set.ColumnCount() <= kOrder || set.ColumnName(kOrder) != kOrderColumn) return false;
  for (int i = 0; i < set.RowCount(); ++i) {
    if (set.CellAt(i, kOrder)->View() != OrderBytes(i)) return false;
  }
  return true;
}

void EnsureFileOrder(DataSet* set) {
  if (HasFileOrder(*set)) return;
  DataSet ordered(3, 100, 100);
  ordered.ReserveRows(set->RowCount());
  DataRow row(3);
  for (int i = 0; i < set->RowCount(); ++i) {
    const DataRow* source = set->RowAt(i);
    row.SetBytes(kKey, source->Cell(kKey)->View());
    row.SetBytes(kValue, source->Cell(kValue)->View());
    row.SetBytes(kOrder, OrderBytes(i));
    ordered.InsertRow(row);
  }
  *set = std::move(ordered);
}

void LoadInputTable(const std::string& path, DataSet* set) {
  ReadTable(path, set);
  EnsureFileOrder(set);
  const SortKey by_code_then_order[] = {{kKey, 1}, {kOrder, 1}};
  set->Sort(by_code_then_order, 2);
}

void LoadLookupTable(const std::string& path, DataSet* set) {
  ReadTable(path, set);
  const SortKey by_key[] = {{kKey, 1}};
  set->Sort(by_key, 1);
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

int CodeTable::CodeOf(std::string_view text, std::string* code) const {
  const DataSet* tables[] = {&shorts_[0], &shorts_[1], &shorts_[2], &shorts_[3], &full_};
  for (const DataSet* table : tables) {
    int row = table->SearchFirst(kKey, text);
    if (row < 0) continue;
    const DataCell* cell = table->CellAt(row, kValue);
    std::string_view found = cell ? cell->View() : std::string_view();
    found = found.substr(0, kMaxCode);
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
      const DataCell* cell = input_.CellAt(row, kValue);
      std::string_view text = cell ? cell->View() : std::string_view();
      list->emplace_back(text.substr(0, kMaxCandidate));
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
