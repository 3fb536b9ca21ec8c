#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/row_order.h"

namespace quillmoor {

// A read-only table of byte cells held compactly: every cell's bytes lie in
// one arena, row after row, and a cell is found through one offset. For large
// tables that are loaded once and then only searched (the Wubi code tables),
// where a DataSet would spend an allocation per row and per cell. The cells
// compare, sort and search exactly as a DataSet's do (row_order.h).
class PackedTable {
 public:
  int RowCount() const { return rows_; }
  int ColumnCount() const { return columns_; }
  // The bytes of a cell; empty outside the table.
  std::string_view Cell(int row, int column) const;

  // Heap memory held by the arena and the offsets, in bytes.
  size_t BytesHeld() const;

  // Reads the rows of one data packet, keeping its first `columns` columns
  // (fewer when the packet has fewer): the same rows, cells and refusals as
  // DataPacket::Read into a DataSet, and 4-byte cells of integer columns in
  // host order. The table is emptied first. Returns the rows read or the
  // reader's negative code (the table then stays empty).
  int ReadPacket(const char* bytes, int length, int columns);

  // True when the column's cells never decrease from row to row: one pass
  // over neighbouring rows.
  bool IsSortedBy(int column) const;
  // Heap sort by the keys (as DataSet::Sort, so rows with equal keys end in
  // the same order a DataSet would leave them).
  int Sort(const SortKey* keys, int key_count);
  // Stable sort ascending by one column: rows with equal cells keep their order.
  void StableSortBy(int column);

  // Searches as DataSet's of the same names.
  int SearchFirst(int column, std::string_view key, int direction = 1, int first = 0,
                  int last = -1) const;
  int SearchLast(int column, std::string_view key, int direction = 1, int first = 0,
                 int last = -1) const;
  int SearchPlace(int column, std::string_view key, int* place, int direction = 1, int first = 0,
                  int last = -1) const;

  void Clear();

 private:
  void Reorder(const std::vector<int>& order);
  // Cell (row, column) is arena_[ends_[k - 1], ends_[k]) with k = row * columns_ + column
  // (and 0 in place of ends_[-1]).
  std::string_view CellAt(size_t k) const {
    const uint32_t begin = k == 0 ? 0 : ends_[k - 1];
    return std::string_view(arena_.data() + begin, ends_[k] - begin);
  }

  int columns_ = 0;
  int rows_ = 0;
  std::string arena_;
  std::vector<uint32_t> ends_;
};

}  // namespace quillmoor
