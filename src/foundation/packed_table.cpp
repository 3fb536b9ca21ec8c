/*
 * Loads packet rows into one flat arena plus a list of end offsets, then sorts and searches them.
 * Loading walks the packet twice, once to measure and once to copy. Sorting works on row indexes
 * first and rewrites the arena only when the order is known. The binary searches don't sort or
 * check the order themselves, so the rows must already be sorted by the searched column in the
 * direction passed.
 */
#include "foundation/packed_table.h"

#include <algorithm>
#include <numeric>

#include "foundation/data_packet.h"
#include "foundation/data_set.h"
#include "foundation/packet_wire.h"
#include "foundation/row_order.h"

namespace quillmoor {

std::string_view PackedTable::Cell(int row, int column) const {
  // CellAt has no bounds check of its own, so both indexes are tested here; a column past the end
  // would otherwise land in the next row.
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return {};
  return CellAt(static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column));
}

size_t PackedTable::BytesHeld() const {
  return arena_.capacity() + ends_.capacity() * sizeof(uint32_t);
}

void PackedTable::Clear() {
  columns_ = 0;
  rows_ = 0;
  arena_ = std::string();
  ends_ = std::vector<uint32_t>();
}

namespace {

// Calls row(cells) for each whole row of the packet with its first `kept`
// cells (later ones absent from a short body are empty); stops as the
// DataSet reader does, at a row past the bytes, a packet claiming more cells
// than its bytes could carry or a cell that runs past its row.
template <typename Row>
void ForEachRow(const char* bytes, int length, int rows_start, int row_count, int packet_columns,
                int kept, const Row& row) {
  // One vector serves all rows and its views point into the packet, so a callback must copy what
  // it wants to keep.
  std::vector<std::string_view> cells(static_cast<size_t>(kept));
  packet_wire::RowCursor rows(bytes, rows_start, length, packet_columns);
  for (int i = 0; i < row_count; ++i) {
    int body_length;
    const char* body;
    if (!rows.Next(&body, &body_length)) return;
    packet_wire::Reader cell_reader(body, 0, body_length);
    std::fill(cells.begin(), cells.end(), std::string_view());
    // A body that ends between cells is a valid short row, but 1 to 3 stray bytes make Int fail,
    // which ends the reading without delivering this row.
    for (int c = 0; c < packet_columns && cell_reader.remaining() > 0; ++c) {
      int n;
      const char* cell;
      if (!cell_reader.Int(&n) || !cell_reader.Bytes(n, &cell)) return;
      // Cells past `kept` are still parsed, so damage in them ends the reading too.
      if (c < kept) cells[static_cast<size_t>(c)] = std::string_view(cell, static_cast<size_t>(n));
    }
    row(cells);
  }
}

}  // namespace

int PackedTable::ReadPacket(const char* bytes, int length, int columns) {
  Clear();
  DataSet head;
  PacketHeader h;
  const int rows_start = DataPacket::ReadHead(bytes, length, &head, &h);
  if (rows_start < 0) return rows_start;
  const int packet_columns = head.ColumnCount();
  const int kept = std::clamp(columns, 0, packet_columns);
  // A first pass sizes the arena and the offsets exactly, so the table holds
  // no spare room and nothing is copied twice.
  size_t arena_bytes = 0;
  size_t rows = 0;
  // Both passes take the same arguments and so stop at the same row, which makes these totals
  // exact for the copy below.
  ForEachRow(bytes, length, rows_start, h.row_count, packet_columns, kept,
             [&](const std::vector<std::string_view>& cells) {
               for (std::string_view cell : cells) arena_bytes += cell.size();
               ++rows;
             });
  columns_ = kept;
  arena_.reserve(arena_bytes);
  ends_.reserve(rows * static_cast<size_t>(kept));
  ForEachRow(bytes, length, rows_start, h.row_count, packet_columns, kept,
             [&](const std::vector<std::string_view>& cells) {
               for (int c = 0; c < kept; ++c) {
                 std::string_view cell = cells[static_cast<size_t>(c)];
                 // The conversion keeps the cell at 4 bytes, so the measured arena size still
                 // holds; integer cells of other lengths are copied as they are.
                 if (cell.size() == 4 && head.ColumnType(c) == kColumnInteger) {
                   const int value = packet_wire::GetInt(cell.data());
                   arena_.append(reinterpret_cast<const char*>(&value), 4);
                 } else {
                   arena_.append(cell);
                 }
                 // Cells of 2, 0 and 3 bytes give ends 2, 2, 5: an empty cell repeats the end
                 // before it.
                 ends_.push_back(static_cast<uint32_t>(arena_.size()));
               }
               ++rows_;
             });
  return rows_;
}

bool PackedTable::IsSortedBy(int column) const {
  if (column < 0 || column >= columns_) return rows_ < 2;
  for (int i = 1; i < rows_; ++i) {
    if (CompareCellBytes(Cell(i - 1, column), Cell(i, column)) > 0) return false;
  }
  return true;
}

int PackedTable::Sort(const SortKey* keys, int key_count) {
  // Every key is checked before anything moves, so a bad column leaves the table as it was.
  for (int k = 0; k < key_count; ++k) {
    if (keys[k].column < 0 || keys[k].column >= columns_) return kErrReadIndex;
  }
  if (key_count <= 0 || rows_ < 2) return rows_;
  auto cell = [this](int i, int column) { return Cell(i, column); };
  Reorder(HeapSortOrder(rows_, keys, key_count, cell));
  return rows_;
}

void PackedTable::StableSortBy(int column) {
  if (column < 0 || column >= columns_) return;
  std::vector<int> order(static_cast<size_t>(rows_));
  std::iota(order.begin(), order.end(), 0);
  // The order starts as 0, 1, 2 and so on, so ties stay in their present row order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return CompareCellBytes(Cell(a, column), Cell(b, column)) < 0;
  });
  Reorder(order);
}

// `order` holds old row indexes by new position: {2, 0, 1} puts old row 2 first. It must name each
// row once, since rows_ isn't updated. The result is built aside because Cell still reads the old
// arena and offsets.
void PackedTable::Reorder(const std::vector<int>& order) {
  std::string arena;
  arena.reserve(arena_.size());
  std::vector<uint32_t> ends;
  ends.reserve(ends_.size());
  for (int row : order) {
    for (int c = 0; c < columns_; ++c) {
      arena.append(Cell(row, c));
      ends.push_back(static_cast<uint32_t>(arena.size()));
    }
  }
  arena_ = std::move(arena);
  ends_ = std::move(ends);
}

namespace {

// The returned callable holds a reference to the table and a view of the key, so it must not
// outlive either.
auto KeyOrderOf(const PackedTable& table, int column, std::string_view key, int direction) {
  return [&table, column, key, direction](int i) {
    return row_order::KeyOrder(table.Cell(i, column), key, direction);
  };
}

}  // namespace

int PackedTable::SearchFirst(int column, std::string_view key, int direction, int first,
                             int last) const {
  if (!row_order::ClampRange(column, columns_, rows_, &first, &last)) return -1;
  return row_order::SearchFirst(first, last, KeyOrderOf(*this, column, key, direction));
}

int PackedTable::SearchLast(int column, std::string_view key, int direction, int first,
                            int last) const {
  if (!row_order::ClampRange(column, columns_, rows_, &first, &last)) return -1;
  return row_order::SearchLast(first, last, KeyOrderOf(*this, column, key, direction));
}

int PackedTable::SearchPlace(int column, std::string_view key, int* place, int direction,
                             int first, int last) const {
  // Kept because ClampRange may overwrite `first` even when it returns false. With 10 rows and
  // first 12, the place reported is 10.
  const int range_first = first;
  if (!row_order::ClampRange(column, columns_, rows_, &first, &last)) {
    if (place != nullptr) *place = row_order::EmptyRangePlace(range_first, rows_);
    return -1;
  }
  // When an equal row is found, *place is left unwritten.
  return row_order::SearchPlace(first, last, KeyOrderOf(*this, column, key, direction), place);
}

}  // namespace quillmoor
