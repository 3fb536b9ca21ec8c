/*
 * GoogleTest cases that pin down the return codes, limits and ordering of cells, rows and sets.
 * Two helpers carry most of the set tests: one builds a one-column set from a list of texts, the
 * other reads a column back as strings so that a whole row order can be compared at once. The
 * searches are checked twice, against tables of expected indexes and against the standard
 * library's bounds on generated data. Each test builds its own objects, so the tests share no
 * state and can run in any order.
 */
#include "foundation/data_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillmoor {
namespace {

// A set of one text column holding the given values in order.
DataSet TextColumn(const std::vector<std::string>& values) {
  // The set starts with no columns and takes its width of 1 from the first inserted row, so an
  // empty list would give a set without columns. One row object can be refilled for each value
  // because InsertRow stores a copy.
  DataSet set;
  DataRow row(1);
  for (const std::string& v : values) {
    row.SetBytes(0, v);
    set.InsertRow(row);
  }
  return set;
}

// Copies the texts, so the result stays valid after the set is sorted or changed. The column must
// exist: CellAt gives null outside the range and the result is dereferenced directly.
std::vector<std::string> Column(const DataSet& set, int column) {
  std::vector<std::string> out;
  for (int i = 0; i < set.RowCount(); ++i) out.emplace_back(set.CellAt(i, column)->View());
  return out;
}

TEST(DataCellTest, ValuesAndCompare) {
  DataCell cell;
  int v = 7;
  EXPECT_EQ(cell.Length(), 0);
  EXPECT_EQ(cell.GetInt(&v), kErrNotInteger);
  // The earlier 7 shows that a failed read leaves the output alone.
  EXPECT_EQ(v, 7);
  // A negative value beyond one byte shows that the sign and all four bytes survive the round
  // trip.
  cell.SetInt(-258);
  EXPECT_EQ(cell.GetInt(&v), 4);
  EXPECT_EQ(v, -258);
  cell.SetDouble(1.5);
  EXPECT_EQ(cell.Length(), 8);
  // The cell still holds the 8 bytes of the double here, so length 0 proves that a negative count
  // discards the old value.
  cell.SetBytes("abc", -1);
  EXPECT_EQ(cell.Length(), 0);

  std::string sixty(60, 't');
  cell.SetBytes(sixty);
  char buffer[48];
  // The result is the full length 60 although only 48 bytes fit. No terminator is written, hence
  // the explicit length when the buffer is turned into a string.
  EXPECT_EQ(cell.GetBytes(buffer, sizeof buffer), 60);
  EXPECT_EQ(std::string(buffer, 48), sixty.substr(0, 48));

  struct Case {
    const char* cell;
    const char* key;
    // The last case needs unsigned comparison: 0x80 is 128 and above 0x7f, but as a signed char it
    // would be -128 and sort below it.
    int expected;
  } cases[] = {{"b", "a", 1}, {"a", "b", -1},  {"b", "bb", -1},    {"bb", "b", 1},
               {"", "", 0},   {"ab", "ab", 0}, {"\x80", "\x7f", 1}};
  for (const Case& c : cases) {
    cell.SetBytes(c.cell);
    EXPECT_EQ(cell.Compare(c.key), c.expected) << c.cell << " vs " << c.key;
  }
}

TEST(DataRowTest, CellIndexIsChecked) {
  DataRow row(2);
  int v;
  char b[4];
  // With two cells, index 2 is the first one past the end.
  EXPECT_EQ(row.SetInt(2, 1), kErrCellIndex);
  EXPECT_EQ(row.SetBytes(-1, "x"), kErrCellIndex);
  EXPECT_EQ(row.SetDouble(5, 1.0), kErrCellIndex);
  EXPECT_EQ(row.GetInt(2, &v), kErrCellIndex);
  EXPECT_EQ(row.GetBytes(-1, b, 4), kErrCellIndex);
  EXPECT_EQ(row.SetBytes(1, "xy"), 2);
  EXPECT_EQ(row.GetInt(1, &v), kErrNotInteger);

  DataRow other(5);
  // The target starts with five cells and must shrink to two, so the copy replaces the width as
  // well as the values.
  other.CopyFrom(row);
  EXPECT_EQ(other.CellCount(), 2);
  EXPECT_EQ(other.Cell(1)->View(), "xy");
}

TEST(DataSetTest, RowWidthAndColumnCount) {
  DataSet set;
  EXPECT_EQ(set.ColumnCount(), 0);
  // An empty set accepts any width and adopts it; once this row exists, a row of two cells is
  // refused.
  EXPECT_EQ(set.InsertRow(DataRow(3)), 0);
  EXPECT_EQ(set.ColumnCount(), 3);
  EXPECT_EQ(set.InsertRow(DataRow(2)), kErrRowWidth);
  EXPECT_EQ(set.SetColumnCount(4), kErrColumnCountLocked);
  // Asking for the current count succeeds even with rows present, so the equality test has to come
  // before the lock.
  EXPECT_EQ(set.SetColumnCount(3), 3);
  EXPECT_EQ(set.RowCount(), 1);

  DataSet named(2);
  named.SetColumnName(1, "Name");
  EXPECT_EQ(named.FindColumn("Name"), 1);
  EXPECT_EQ(named.SetColumnCount(2), 2);  // unchanged: names stay
  EXPECT_EQ(named.ColumnName(1), "Name");
  EXPECT_EQ(named.SetColumnCount(3), 3);  // replaced by empty entries
  EXPECT_EQ(named.ColumnName(1), "");
  EXPECT_EQ(named.SetColumnName(3, "x"), kErrReadIndex);
  EXPECT_EQ(named.SetTableName(std::string(256, 'n')), kErrMalformed);
  EXPECT_EQ(named.SetTableName(std::string(255, 'n')), 0);
}

TEST(DataSetTest, CapacityGrowsInWholeSteps) {
  DataSet set(0, 100, 100);
  DataRow row(1);
  for (int i = 0; i < 100; ++i) set.InsertRow(row);
  EXPECT_EQ(set.RowCapacity(), 100);
  // The 101st row does not fit into 100 slots, so the capacity rises by a whole step to 200.
  set.InsertRow(row);
  EXPECT_EQ(set.RowCapacity(), 200);
  // 150 rounds up to 200, which is already there, so nothing changes; 201 rounds up to 300.
  EXPECT_EQ(set.ReserveRows(150), 200);
  EXPECT_EQ(set.ReserveRows(201), 300);

  DataSet zero_growth(0, 0, 0);  // a growth <= 0 counts as 10
  EXPECT_EQ(zero_growth.ReserveRows(1), 10);
  zero_growth.InsertRow(row);
  EXPECT_EQ(zero_growth.RowCapacity(), 10);
}

TEST(DataSetTest, InsertDeleteAndReads) {
  DataSet set = TextColumn({"a", "c"});
  DataRow row(1);
  row.SetBytes(0, "b");
  EXPECT_EQ(set.InsertRow(row, 1), 1);
  row.SetBytes(0, "z");
  // Three rows exist at this point, so the appended row gets index 3, not 99.
  EXPECT_EQ(set.InsertRow(row, 99), 3);  // past the end appends
  EXPECT_EQ(set.InsertRow(row, -5), 4);
  EXPECT_EQ(Column(set, 0), (std::vector<std::string>{"a", "b", "c", "z", "z"}));
  row.SetBytes(0, "changed");
  EXPECT_EQ(set.CellAt(1, 0)->View(), "b");  // the set holds its own copy

  EXPECT_EQ(set.DeleteRow(5), kErrRowIndex);
  EXPECT_EQ(set.DeleteRow(-1), kErrRowIndex);
  EXPECT_EQ(set.DeleteRow(0), 4);
  EXPECT_EQ(Column(set, 0), (std::vector<std::string>{"b", "c", "z", "z"}));

  char buffer[8];
  int v = 99;
  ByteString text;
  EXPECT_EQ(set.GetBytes(4, 0, buffer, 8), kErrReadIndex);
  EXPECT_EQ(set.GetBytes(0, 1, buffer, 8), kErrReadIndex);
  EXPECT_EQ(set.GetInt(-1, 0, &v), kErrReadIndex);
  EXPECT_EQ(set.CellLength(0, -1), kErrReadIndex);
  EXPECT_EQ(set.GetRow(4, &row), kErrReadIndex);
  // Unlike DataRow::GetInt, the set's read accepts a cell of another length and returns that
  // length. The 99 is zeroed first and the single byte lands at the lowest address, so the value
  // equals 'b' on a little-endian host.
  EXPECT_EQ(set.GetInt(0, 0, &v), 1);  // a 1-byte cell: only its byte, the rest zero
  EXPECT_EQ(v, 'b');
  EXPECT_EQ(set.GetText(1, 0, &text), 1);
  EXPECT_EQ(text, "c");
  EXPECT_EQ(set.GetRow(2, &row), 2);
  EXPECT_EQ(row.Cell(0)->View(), "z");
}

TEST(DataSetTest, ClearResetsEverythingButColumns) {
  DataSet set = TextColumn({"a"});
  set.SetColumnName(0, "n");
  set.SetReturnFlag(3);
  set.SetTotalRows(9);
  set.SetKeyColumns({0});
  set.SetReturnMessage("m");
  set.SetBlob("b");
  set.Clear();
  EXPECT_EQ(set.RowCount(), 0);
  EXPECT_EQ(set.RowCapacity(), 0);
  EXPECT_EQ(set.ReturnFlag(), 0);
  EXPECT_EQ(set.TotalRows(), 0);
  EXPECT_TRUE(set.KeyColumns().empty());
  EXPECT_EQ(set.ReturnMessage(), "");
  EXPECT_EQ(set.Blob(), "");
  EXPECT_EQ(set.ColumnName(0), "");
  // The column count of 1 and the growth of 100 outlast Clear, so one insert takes the capacity
  // from 0 to 100.
  EXPECT_EQ(set.InsertRow(DataRow(1)), 0);  // capacity 0 grows by a step
  EXPECT_EQ(set.RowCapacity(), 100);
}

TEST(DataSetTest, MovedFromSetStaysUsable) {
  DataSet set = TextColumn({"a", "b"});
  set.SetColumnName(0, "n");
  DataSet taken(std::move(set));
  EXPECT_EQ(taken.RowCount(), 2);
  EXPECT_EQ(taken.ColumnName(0), "n");
  EXPECT_EQ(set.ColumnName(0), "");  // NOLINT: use after move is the point
  // The moved-from set has no rows left, so it can take a new width of 3 from this row.
  EXPECT_EQ(set.InsertRow(DataRow(3)), 0);
  EXPECT_EQ(set.ColumnCount(), 3);
}

TEST(DataSetTest, SortByKeys) {
  DataSet set = TextColumn({"b", "a", "c"});
  EXPECT_EQ(set.Sort({{0, 1}}), 3);
  EXPECT_EQ(Column(set, 0), (std::vector<std::string>{"a", "b", "c"}));
  // Direction 0 sorts descending, as -1 does further down.
  set.Sort({{0, 0}});
  EXPECT_EQ(Column(set, 0), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(set.Sort({{1, 1}}), kErrReadIndex);

  // Two keys, the second descending, and a sorted sub-range.
  DataSet pairs;
  DataRow row(2);
  const char* data[][2] = {{"x", "1"}, {"a", "1"}, {"b", "2"}, {"a", "3"}, {"b", "1"}, {"a", "2"}};
  for (auto& d : data) {
    row.SetBytes(0, d[0]);
    row.SetBytes(1, d[1]);
    pairs.InsertRow(row);
  }
  // Sorting starts at row 1 and runs to the end, so ("x", "1") stays in front. The other five are
  // grouped by the first column, and within "a" the second column runs 3, 2, 1.
  EXPECT_EQ(pairs.Sort({{0, 1}, {1, -1}}, 1, -1), 5);
  EXPECT_EQ(Column(pairs, 0), (std::vector<std::string>{"x", "a", "a", "a", "b", "b"}));
  EXPECT_EQ(Column(pairs, 1), (std::vector<std::string>{"1", "3", "2", "1", "2", "1"}));
  // Only rows 0 and 1 take part: "3" goes before "1", which swaps "x" and "a".
  pairs.Sort({{1, -1}}, 0, 2);
  EXPECT_EQ(Column(pairs, 0), (std::vector<std::string>{"a", "x", "a", "a", "b", "b"}));
}

TEST(DataSetTest, SortLargeMatchesOrder) {
  DataSet set;
  DataRow row(1);
  unsigned int seed = 12345;
  for (int i = 0; i < 1000; ++i) {
    // Unsigned arithmetic wraps by definition, so the fixed seed yields the same rows on every
    // run.
    seed = seed * 1103515245u + 12345u;
    // A thousand rows over at most 500 values guarantee duplicates. The cells are text, so "10"
    // sorts before "9", just as std::sort orders the strings.
    row.SetBytes(0, std::to_string(seed % 500));
    set.InsertRow(row);
  }
  std::vector<std::string> expected = Column(set, 0);
  std::sort(expected.begin(), expected.end());
  set.Sort({{0, 1}});
  EXPECT_EQ(Column(set, 0), expected);
}

TEST(DataSetTest, Searches) {
  DataSet set = TextColumn({"a", "b", "b", "c"});
  // In `first` and `last`, -1 marks an absent key; a `place` of -2 means it is not checked. The
  // key "bb" falls between "b" at index 2 and "c" at index 3, so its place is 3.
  struct Case {
    const char* key;
    int first;
    int last;
    int place;
  } cases[] = {
      {"b", 1, 2, -2},  {"a", 0, 0, -2},  {"c", 3, 3, -2},   {"bb", -1, -1, 3},
      {"0", -1, -1, 0}, {"d", -1, -1, 4}, {"ab", -1, -1, 1}, {"", -1, -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(set.SearchFirst(0, c.key), c.first) << c.key;
    EXPECT_EQ(set.SearchLast(0, c.key), c.last) << c.key;
    int place = -2;
    int found = set.SearchPlace(0, c.key, &place);
    if (c.first >= 0) {
      // SearchPlace may stop at any equal row, so for "b" both 1 and 2 are accepted.
      EXPECT_GE(found, c.first) << c.key;
      EXPECT_LE(found, c.last) << c.key;
    } else {
      EXPECT_EQ(found, -1) << c.key;
      EXPECT_EQ(place, c.place) << c.key;
    }
  }
}

TEST(DataSetTest, SearchesDescendingAndInRanges) {
  DataSet set = TextColumn({"d", "c", "c", "c", "b", "a"});
  EXPECT_EQ(set.SearchFirst(0, "c", 0), 1);
  EXPECT_EQ(set.SearchLast(0, "c", 0), 3);
  int place = -2;
  // In descending order "bb" belongs after the last "c" at index 3 and before "b", hence place 4.
  EXPECT_EQ(set.SearchPlace(0, "bb", &place, 0), -1);
  EXPECT_EQ(place, 4);
  // The searched range limits what is found.
  EXPECT_EQ(set.SearchFirst(0, "c", 0, 2, 5), 2);
  EXPECT_EQ(set.SearchLast(0, "c", 0, 0, 2), 2);
  // A last index of -1 means the last row; "d" sits at 0, just outside the range that starts at 1.
  EXPECT_EQ(set.SearchFirst(0, "d", 0, 1, -1), -1);
  // "z" would lead a descending order, but the place is bounded by the range, so it is 2 and not
  // 0.
  EXPECT_EQ(set.SearchPlace(0, "z", &place, 0, 2, 4), -1);
  EXPECT_EQ(place, 2);
  // Ascending direction on descending rows: the end tests reject at once.
  EXPECT_EQ(set.SearchFirst(0, "c", 1), -1);

  DataSet empty(1);
  EXPECT_EQ(empty.SearchFirst(0, "a"), -1);
  EXPECT_EQ(empty.SearchLast(0, "a"), -1);
  // `place` still holds 2 from the earlier search, so the 0 shows that it is written for an empty
  // set too.
  EXPECT_EQ(empty.SearchPlace(0, "a", &place), -1);
  EXPECT_EQ(place, 0);
  EXPECT_EQ(set.SearchFirst(3, "a"), -1);  // no such column
}

TEST(DataSetTest, SearchesAgreeWithLinearScan) {
  // Runs of equal values at every position, so each end case is met.
  for (int n = 1; n <= 12; ++n) {
    // The values come in runs of three with a letter left out between runs, because i / 3 is a
    // whole-number division: n = 5 gives b, b, b, d, d.
    std::vector<std::string> values;
    for (int i = 0; i < n; ++i)
      values.push_back(std::string(1, static_cast<char>('b' + i / 3 * 2)));
    DataSet set = TextColumn(values);
    // The keys start below the smallest value and end above the largest, taking in the skipped
    // letters on the way.
    for (char k = 'a'; k <= 'b' + n; ++k) {
      std::string key(1, k);
      // `lo` is the first equal index and `hi` one past the last. For an absent key both are the
      // insertion point: "c" in b, b, b, d, d gives 3 for each.
      auto lo = std::lower_bound(values.begin(), values.end(), key) - values.begin();
      auto hi = std::upper_bound(values.begin(), values.end(), key) - values.begin();
      bool present = lo < hi;
      EXPECT_EQ(set.SearchFirst(0, key), present ? lo : -1) << n << key;
      EXPECT_EQ(set.SearchLast(0, key), present ? hi - 1 : -1) << n << key;
      int place = -2;
      int found = set.SearchPlace(0, key, &place);
      if (present) {
        EXPECT_TRUE(found >= lo && found < hi) << n << key;
      } else {
        EXPECT_EQ(found, -1);
        EXPECT_EQ(place, lo) << n << key;
      }
    }
  }
}

}  // namespace
}  // namespace quillmoor
