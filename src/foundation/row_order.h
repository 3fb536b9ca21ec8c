#pragma once

// How the program's tables order and find their rows: the byte comparison of
// a cell with a key, the heap sort and the three binary searches. DataSet and
// PackedTable both hold rows of byte cells and reach them differently; they
// share these so that a table gives the same answers whichever holds it.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmoor {

// One sort key: a column and a direction (1 ascending, anything else descending).
struct SortKey {
  int column = 0;
  int direction = 1;
};

// Unsigned byte-wise over the shorter length; on an equal prefix the shorter
// is smaller. 1 if `cell` is greater than `key`, -1 if smaller, 0 if equal.
inline int CompareCellBytes(std::string_view cell, std::string_view key) {
  const size_t common = cell.size() < key.size() ? cell.size() : key.size();
  const int c = common == 0 ? 0 : std::memcmp(cell.data(), key.data(), common);
  if (c != 0) return c < 0 ? -1 : 1;
  if (cell.size() == key.size()) return 0;
  return cell.size() < key.size() ? -1 : 1;
}

namespace row_order {

// `cell(i, column)` gives the bytes of item i's cell in that column.
template <typename CellOf>
int CompareItems(int a, int b, const SortKey* keys, int key_count, int from_key,
                 const CellOf& cell) {
  for (int k = from_key; k < key_count; ++k) {
    int c = CompareCellBytes(cell(a, keys[k].column), cell(b, keys[k].column));
    if (c != 0) return keys[k].direction == 1 ? c : -c;
  }
  return 0;
}

// The first 8 bytes most significant first, padded with 0: prefixes that
// differ order their cells as the full comparison does.
inline uint64_t KeyPrefix(std::string_view bytes) {
  uint64_t prefix = 0;
  const size_t n = bytes.size() < 8 ? bytes.size() : 8;
  for (size_t i = 0; i < 8; ++i) {
    prefix = (prefix << 8) | (i < n ? static_cast<unsigned char>(bytes[i]) : 0u);
  }
  return prefix;
}

}  // namespace row_order

// Heap sort (not stable) of items 0..count-1 by the keys in order; returns the
// items' indexes in sorted order. The first key's leading bytes and length are
// cached beside each item so that most comparisons stay in one array; a
// comparison the cache cannot settle falls back to the cells.
template <typename CellOf>
std::vector<int> HeapSortOrder(int count, const SortKey* keys, int key_count, const CellOf& cell) {
  struct Entry {
    uint64_t prefix;
    size_t length;
    int index;
  };
  std::vector<Entry> entries(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string_view bytes = cell(i, keys[0].column);
    entries[static_cast<size_t>(i)] = {row_order::KeyPrefix(bytes), bytes.size(), i};
  }
  const bool ascending = keys[0].direction == 1;
  auto less = [&](int i, int j) {
    const Entry& a = entries[static_cast<size_t>(i)];
    const Entry& b = entries[static_cast<size_t>(j)];
    if (a.prefix != b.prefix) return ascending ? a.prefix < b.prefix : a.prefix > b.prefix;
    if (a.length > 8 || b.length > 8) {
      return row_order::CompareItems(a.index, b.index, keys, key_count, 0, cell) < 0;
    }
    // Both first-key cells lie wholly in their prefixes.
    if (a.length != b.length) return ascending ? a.length < b.length : a.length > b.length;
    return key_count > 1 && row_order::CompareItems(a.index, b.index, keys, key_count, 1, cell) < 0;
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
    Entry moving = entries[static_cast<size_t>(end)];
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
  std::vector<int> order(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) order[static_cast<size_t>(i)] = entries[static_cast<size_t>(i)].index;
  return order;
}

// The binary searches over items lo..hi (already clamped, lo <= hi). `c(i)`
// is item i's cell compared with the key, turned so that it never decreases
// along the items (see KeyOrder). Each tests the two ends first, so a key
// outside the ends fails at once, then halves until two neighbours remain.
namespace row_order {

// The row's comparison with the key as it runs along rows sorted in `direction`.
inline int KeyOrder(std::string_view cell, std::string_view key, int direction) {
  const int r = CompareCellBytes(cell, key);
  return direction == 1 ? r : -r;
}

// The lowest item equal to the key, or -1.
template <typename Order>
int SearchFirst(int lo, int hi, const Order& c) {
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

// The highest item equal to the key, or -1.
template <typename Order>
int SearchLast(int lo, int hi, const Order& c) {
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

// Some item equal to the key, or -1 with *place the index at which the key
// would be inserted.
template <typename Order>
int SearchPlace(int lo, int hi, const Order& c, int* place) {
  auto not_found = [&](int where) {
    if (place != nullptr) *place = where;
    return -1;
  };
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

// Clamps a search range the way every table's searches do: first < 0 counts
// as 0, a last below first or past the end as the last row. False when the
// column is out of range or no row remains.
inline bool ClampRange(int column, int column_count, int row_count, int* first, int* last) {
  if (column < 0 || column >= column_count) return false;
  if (*first < 0) *first = 0;
  if (*last < *first || *last >= row_count) *last = row_count - 1;
  return *first <= *last;
}

// Where SearchPlace reports a key when the range is empty or the column invalid.
inline int EmptyRangePlace(int first, int row_count) {
  int range_first = first < 0 ? 0 : first;
  return range_first < row_count ? range_first : row_count;
}

}  // namespace row_order
}  // namespace quillmoor
