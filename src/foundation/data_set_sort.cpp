// Sorting and the binary searches of DataSet.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/data_set.h"

namespace quillmoor {

namespace {

int CompareCells(const DataCell& a, const DataCell& b) { return a.Compare(b.Data(), b.Length()); }

// Orders two rows by the keys from `from_key` on; a key with a direction
// other than 1 is descending.
int CompareRows(const DataRow& a, const DataRow& b, const SortKey* keys, int key_count,
                int from_key = 0) {
  for (int k = from_key; k < key_count; ++k) {
    int c = CompareCells(*a.Cell(keys[k].column), *b.Cell(keys[k].column));
    if (c != 0) return keys[k].direction == 1 ? c : -c;
  }
  return 0;
}

struct SortEntry {
  uint64_t prefix;
  int length;
  int index;  // of the row among those sorted, before sorting
};

// The first 8 bytes most significant first, padded with 0: prefixes that
// differ order their cells as the full comparison does.
uint64_t KeyPrefix(const DataCell& cell) {
  uint64_t prefix = 0;
  int n = cell.Length() < 8 ? cell.Length() : 8;
  const auto* bytes = reinterpret_cast<const unsigned char*>(cell.Data());
  for (int i = 0; i < 8; ++i) prefix = (prefix << 8) | (i < n ? bytes[i] : 0u);
  return prefix;
}

// The row's cell compared with the key, turned so that it never decreases
// along rows sorted in `direction`.
int KeyOrder(const std::vector<std::unique_ptr<DataRow>>& rows, int i, int column, std::string_view key,
             int direction) {
  const int r = rows[static_cast<size_t>(i)]->Cell(column)->Compare(key);
  return direction == 1 ? r : -r;
}

}  // namespace

int DataSet::Sort(const SortKey* keys, int key_count, int first, int count) {
  for (int k = 0; k < key_count; ++k) {
    if (keys[k].column < 0 || keys[k].column >= column_count_) return kErrReadIndex;
  }
  if (first < 0) first = 0;
  if (first >= RowCount()) return 0;
  if (count < 0 || count > RowCount() - first) count = RowCount() - first;
  if (key_count <= 0 || count < 2) return count;

  // The first key's leading bytes and length are cached beside each row so
  // that most comparisons stay in one array. A comparison the cache cannot
  // settle falls back to the cells, so each comes out as the cells' own.
  std::vector<SortEntry> entries(static_cast<size_t>(count));
  auto* base = rows_.data() + first;
  for (int i = 0; i < count; ++i) {
    const DataCell& cell = *base[i]->Cell(keys[0].column);
    entries[static_cast<size_t>(i)] = {KeyPrefix(cell), cell.Length(), i};
  }
  const bool ascending = keys[0].direction == 1;
  auto less = [&](int i, int j) {
    const SortEntry& a = entries[static_cast<size_t>(i)];
    const SortEntry& b = entries[static_cast<size_t>(j)];
    if (a.prefix != b.prefix) return ascending ? a.prefix < b.prefix : a.prefix > b.prefix;
    const DataRow& row_a = *base[a.index];
    const DataRow& row_b = *base[b.index];
    if (a.length > 8 || b.length > 8) return CompareRows(row_a, row_b, keys, key_count) < 0;
    // Both first-key cells lie wholly in their prefixes.
    if (a.length != b.length) return ascending ? a.length < b.length : a.length > b.length;
    return key_count > 1 && CompareRows(row_a, row_b, keys, key_count, 1) < 0;
  };
  auto sift_down = [&](int root, int end) {
    for (;;) {
      int child = 2 * root + 1;
      if (child >= end) return;
      if (child + 1 < end && less(child, child + 1)) ++child;
      if (!less(root, child)) return;
      std::swap(entries[static_cast<size_t>(root)], entries[static_cast<size_t>(child)]);
      root = child;
    }
  };
  for (int i = count / 2 - 1; i >= 0; --i) sift_down(i, count);
  // Taking the maximum out: the entry from the end is dropped to a leaf along
  // the path of larger children, then lifted to its place (fewer comparisons
  // than sifting it down from the root, since it usually belongs low).
  for (int end = count - 1; end > 0; --end) {
    SortEntry moving = entries[static_cast<size_t>(end)];
    entries[static_cast<size_t>(end)] = entries[0];
    int hole = 0;
    for (int child = 1; child < end; child = 2 * hole + 1) {
      if (child + 1 < end && less(child, child + 1)) ++child;
      entries[static_cast<size_t>(hole)] = entries[static_cast<size_t>(child)];
      hole = child;
    }
    entries[static_cast<size_t>(hole)] = moving;
    while (hole > 0) {
      int parent = (hole - 1) / 2;
      if (!less(parent, hole)) break;
      std::swap(entries[static_cast<size_t>(parent)], entries[static_cast<size_t>(hole)]);
      hole = parent;
    }
  }
  std::vector<std::unique_ptr<DataRow>> sorted(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    sorted[static_cast<size_t>(i)] = std::move(base[entries[static_cast<size_t>(i)].index]);
  }
  std::move(sorted.begin(), sorted.end(), base);
  return count;
}

bool DataSet::ClampSearchRange(int column, int* first, int* last) const {
  if (column < 0 || column >= column_count_) return false;
  if (*first < 0) *first = 0;
  if (*last < *first || *last >= RowCount()) *last = RowCount() - 1;
  return *first <= *last;
}

// In each search, c(i) is KeyOrder of row i.

int DataSet::SearchFirst(int column, std::string_view key, int direction, int first,
                         int last) const {
  if (!ClampSearchRange(column, &first, &last)) return -1;
  auto c = [&](int i) { return KeyOrder(rows_, i, column, key, direction); };
  int lo = first, hi = last;
  int c_lo = c(lo);
  if (c_lo == 0) return lo;
  if (c_lo > 0) return -1;
  if (c(hi) < 0) return -1;
  // Now c(lo) < 0 <= c(hi).
  while (hi - lo > 1) {
    int mid = lo + (hi - lo) / 2;
    if (c(mid) < 0) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return c(hi) == 0 ? hi : -1;
}

int DataSet::SearchLast(int column, std::string_view key, int direction, int first,
                        int last) const {
  if (!ClampSearchRange(column, &first, &last)) return -1;
  auto c = [&](int i) { return KeyOrder(rows_, i, column, key, direction); };
  int lo = first, hi = last;
  int c_hi = c(hi);
  if (c_hi == 0) return hi;
  if (c_hi < 0) return -1;
  if (c(lo) > 0) return -1;
  // Now c(lo) <= 0 < c(hi).
  while (hi - lo > 1) {
    int mid = lo + (hi - lo) / 2;
    if (c(mid) <= 0) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return c(lo) == 0 ? lo : -1;
}

int DataSet::SearchPlace(int column, std::string_view key, int* place, int direction, int first,
                         int last) const {
  int range_first = first < 0 ? 0 : first;
  if (!ClampSearchRange(column, &first, &last)) {
    if (place != nullptr) *place = range_first < RowCount() ? range_first : RowCount();
    return -1;
  }
  auto c = [&](int i) { return KeyOrder(rows_, i, column, key, direction); };
  auto not_found = [&](int where) {
    if (place != nullptr) *place = where;
    return -1;
  };
  int lo = first, hi = last;
  int c_lo = c(lo);
  if (c_lo == 0) return lo;
  if (c_lo > 0) return not_found(lo);
  int c_hi = c(hi);
  if (c_hi == 0) return hi;
  if (c_hi < 0) return not_found(hi + 1);
  while (hi - lo > 1) {
    int mid = lo + (hi - lo) / 2;
    int c_mid = c(mid);
    if (c_mid == 0) return mid;
    if (c_mid < 0) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return not_found(hi);
}

}  // namespace quillmoor
