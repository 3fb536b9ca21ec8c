// Sorting and the binary searches of DataSet.
#include <memory>
#include <utility>
#include <vector>

#include "foundation/data_set.h"
#include "foundation/row_order.h"

namespace quillmoor {

int DataSet::Sort(const SortKey* keys, int key_count, int first, int count) {
  for (int k = 0; k < key_count; ++k) {
    // All keys are tested before any row is touched, so a bad column leaves the order as it was,
    // and the error is returned even for an empty set.
    if (keys[k].column < 0 || keys[k].column >= column_count_) return kErrReadIndex;
  }
  if (first < 0) first = 0;
  if (first >= RowCount()) return 0;
  // The clamp keeps first + count within RowCount(); a single row or an empty key list needs no
  // move but still reports its count.
  if (count < 0 || count > RowCount() - first) count = RowCount() - first;
  if (key_count <= 0 || count < 2) return count;

  auto* base = rows_.data() + first;
  auto cell = [base](int i, int column) { return base[i]->Cell(column)->View(); };
  // The order holds indexes relative to `first`. It must be complete before rows are moved,
  // because `cell` reads through pointers that the loop below leaves null.
  const std::vector<int> order = HeapSortOrder(count, keys, key_count, cell);
  std::vector<std::unique_ptr<DataRow>> sorted(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Position i receives the row order[i] names: rows b, a, c sorted ascending give 1, 0, 2. Only
    // pointers move, never cell bytes.
    sorted[static_cast<size_t>(i)] = std::move(base[order[static_cast<size_t>(i)]]);
  }
  std::move(sorted.begin(), sorted.end(), base);
  return count;
}

bool DataSet::ClampSearchRange(int column, int* first, int* last) const {
  return row_order::ClampRange(column, column_count_, RowCount(), first, last);
}

namespace {

// Row i's cell compared with the key, as the shared searches want it.
auto KeyOrderOf(const std::vector<std::unique_ptr<DataRow>>& rows, int column,
                std::string_view key, int direction) {
  // The closure refers to the rows and views the key without copying, so it is used only within
  // the search call that receives it.
  return [&rows, column, key, direction](int i) {
    return row_order::KeyOrder(rows[static_cast<size_t>(i)]->Cell(column)->View(), key, direction);
  };
}

}  // namespace

int DataSet::SearchFirst(int column, std::string_view key, int direction, int first,
                         int last) const {
  if (!ClampSearchRange(column, &first, &last)) return -1;
  return row_order::SearchFirst(first, last, KeyOrderOf(rows_, column, key, direction));
}

int DataSet::SearchLast(int column, std::string_view key, int direction, int first,
                        int last) const {
  if (!ClampSearchRange(column, &first, &last)) return -1;
  return row_order::SearchLast(first, last, KeyOrderOf(rows_, column, key, direction));
}

int DataSet::SearchPlace(int column, std::string_view key, int* place, int direction, int first,
                         int last) const {
  // The clamp can change `first`, so the caller's value is kept for working out the insertion
  // place when there is nothing to search.
  const int range_first = first;
  if (!ClampSearchRange(column, &first, &last)) {
    if (place != nullptr) *place = row_order::EmptyRangePlace(range_first, RowCount());
    return -1;
  }
  return row_order::SearchPlace(first, last, KeyOrderOf(rows_, column, key, direction), place);
}

}  // namespace quillmoor
