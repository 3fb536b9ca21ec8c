/*
 * Holds tables in memory: a set owns rows, a row owns cells, and a cell is a plain string of bytes
 * whose meaning comes from the caller or the column type. Indexes are checked at each level, and a
 * bad one gives a null pointer, an error code or a neutral value. While a set has rows its column
 * count is locked and InsertRow refuses rows of another width; sorting and searching rely on this
 * when they use cells without a null check. Rows are held by pointer, so inserting and sorting
 * move pointers and not cell contents.
 */
#include "foundation/data_set.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/row_order.h"

namespace quillmoor {

namespace {

// ColumnName returns a reference, so a bad index needs a string that outlives the call.
const std::string kNoName;

// The result is always above zero, which ReserveRows needs because it divides by it.
int EffectiveGrowth(int growth) { return growth <= 0 ? 10 : growth; }

}  // namespace

// ---- DataCell -------------------------------------------------------------

int DataCell::GetInt(int* value) const {
  // Only a cell of exactly four bytes counts as an integer; otherwise *value is left untouched.
  // DataSet::GetInt is more lenient.
  if (bytes_.size() != 4) return kErrNotInteger;
  std::memcpy(value, bytes_.data(), 4);
  return 4;
}

// Copies at most size bytes and adds no terminating 0. The result is the cell's full length, not
// the number copied: a 10-byte cell read into 4 bytes returns 10, which tells the caller that it
// was cut.
int DataCell::GetBytes(char* buffer, int size) const {
  int n = std::min(size, Length());
  if (n > 0) std::memcpy(buffer, bytes_.data(), static_cast<size_t>(n));
  return Length();
}

// Stores the bytes in the machine's own order, so sorting or comparing them as bytes need not
// follow the numeric order.
void DataCell::SetInt(int value) { bytes_.assign(reinterpret_cast<const char*>(&value), 4); }

void DataCell::SetDouble(double value) { bytes_.assign(reinterpret_cast<const char*>(&value), 8); }

// A null pointer or negative count empties the cell. The literal stands in for null because assign
// must be given a valid pointer.
void DataCell::SetBytes(const char* bytes, int count) {
  if (bytes == nullptr || count < 0) count = 0;
  bytes_.assign(bytes == nullptr ? "" : bytes, static_cast<size_t>(count));
}

// A null key or negative length counts as the empty key.
int DataCell::Compare(const char* key, int key_length) const {
  if (key == nullptr || key_length < 0) key_length = 0;
  return CompareCellBytes(View(), std::string_view(key, static_cast<size_t>(key_length)));
}

// ---- DataRow --------------------------------------------------------------

DataRow::DataRow(int cell_count) : cells_(static_cast<size_t>(std::max(cell_count, 0))) {}

const DataCell* DataRow::Cell(int index) const {
  if (index < 0 || index >= CellCount()) return nullptr;
  return &cells_[static_cast<size_t>(index)];
}

DataCell* DataRow::MutableCell(int index) {
  if (index < 0 || index >= CellCount()) return nullptr;
  return &cells_[static_cast<size_t>(index)];
}

// Two failures can come back: kErrCellIndex for a bad index, and the cell's own kErrNotInteger for
// one not four bytes long.
int DataRow::GetInt(int index, int* value) const {
  const DataCell* cell = Cell(index);
  return cell == nullptr ? kErrCellIndex : cell->GetInt(value);
}

int DataRow::GetBytes(int index, char* buffer, int size) const {
  const DataCell* cell = Cell(index);
  return cell == nullptr ? kErrCellIndex : cell->GetBytes(buffer, size);
}

// On success this and the other setters return the cell's new length, here 4, so a negative result
// is always an error.
int DataRow::SetInt(int index, int value) {
  DataCell* cell = MutableCell(index);
  if (cell == nullptr) return kErrCellIndex;
  cell->SetInt(value);
  return cell->Length();
}

int DataRow::SetDouble(int index, double value) {
  DataCell* cell = MutableCell(index);
  if (cell == nullptr) return kErrCellIndex;
  cell->SetDouble(value);
  return cell->Length();
}

int DataRow::SetBytes(int index, const char* bytes, int count) {
  DataCell* cell = MutableCell(index);
  if (cell == nullptr) return kErrCellIndex;
  cell->SetBytes(bytes, count);
  return cell->Length();
}

int DataRow::SetBytes(int index, std::string_view bytes) {
  DataCell* cell = MutableCell(index);
  if (cell == nullptr) return kErrCellIndex;
  cell->SetBytes(bytes);
  return cell->Length();
}

// Takes over the other row's number of cells as well as their contents.
void DataRow::CopyFrom(const DataRow& other) {
  if (this != &other) cells_ = other.cells_;
}

// ---- DataSet --------------------------------------------------------------

DataSet::DataSet(int column_count, int row_capacity, int growth)
    : row_capacity_(std::max(row_capacity, 0)), growth_(growth) {
  // The starting capacity is taken as given, not rounded to the growth step. A set made with
  // capacity 25 and step 10 goes to 40 at its first growth, since 25 + 10 is rounded up.
  rows_.reserve(static_cast<size_t>(row_capacity_));
  SetColumnCount(std::max(column_count, 0));
}

// A moved-from set is left valid: empty, or holding the target's old contents.
DataSet::DataSet(DataSet&& other) noexcept : DataSet(0, 0, other.growth_) {
  *this = std::move(other);
}

// Swaps every member, so the other set ends up with this one's old contents. A new member has to
// be added here too, or moved sets would lose it, as the move constructor also works through this
// operator.
DataSet& DataSet::operator=(DataSet&& other) noexcept {
  std::swap(blob_, other.blob_);
  std::swap(row_capacity_, other.row_capacity_);
  std::swap(growth_, other.growth_);
  std::swap(rows_, other.rows_);
  std::swap(return_flag_, other.return_flag_);
  std::swap(return_message_, other.return_message_);
  std::swap(table_name_, other.table_name_);
  std::swap(column_count_, other.column_count_);
  std::swap(column_names_, other.column_names_);
  std::swap(column_types_, other.column_types_);
  std::swap(column_lengths_, other.column_lengths_);
  std::swap(key_columns_, other.key_columns_);
  std::swap(total_rows_, other.total_rows_);
  return *this;
}
DataSet::~DataSet() = default;

int DataSet::SetColumnCount(int n) {
  // Asking for the present count is allowed even with rows in the set and keeps names, types and
  // lengths.
  if (n == column_count_ && static_cast<int>(column_names_.size()) == n) return n;
  // Changing the count under existing rows would leave them with the wrong number of cells.
  if (!rows_.empty()) return kErrColumnCountLocked;
  if (n < 0) n = 0;
  column_count_ = n;
  // Any other count resets all columns, not just the added ones: going from 3 to 4 also loses the
  // first three names.
  column_names_.assign(static_cast<size_t>(n), std::string());
  column_types_.assign(static_cast<size_t>(n), kColumnBytes);
  column_lengths_.assign(static_cast<size_t>(n), 0);
  return n;
}

const std::string& DataSet::ColumnName(int column) const {
  if (column < 0 || column >= column_count_) return kNoName;
  return column_names_[static_cast<size_t>(column)];
}

int DataSet::SetColumnName(int column, std::string_view name) {
  if (column < 0 || column >= column_count_) return kErrReadIndex;
  column_names_[static_cast<size_t>(column)].assign(name);
  return 0;
}

int DataSet::ColumnType(int column) const {
  if (column < 0 || column >= column_count_) return 0;
  return column_types_[static_cast<size_t>(column)];
}

int DataSet::SetColumnType(int column, int type) {
  if (column < 0 || column >= column_count_) return kErrReadIndex;
  column_types_[static_cast<size_t>(column)] = type;
  return 0;
}

// New columns start with length 0, so a result of 0 does not tell a bad index from a length never
// set.
int DataSet::ColumnLength(int column) const {
  if (column < 0 || column >= column_count_) return 0;
  return column_lengths_[static_cast<size_t>(column)];
}

int DataSet::SetColumnLength(int column, int length) {
  if (column < 0 || column >= column_count_) return kErrReadIndex;
  column_lengths_[static_cast<size_t>(column)] = length;
  return 0;
}

// Compares names byte for byte; of several equal names the first column wins.
int DataSet::FindColumn(std::string_view name) const {
  for (int i = 0; i < column_count_; ++i) {
    if (column_names_[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

int DataSet::SetTableName(std::string_view name) {
  // The packet reader refuses longer names, so this keeps the set in a form that can be read back.
  // On refusal the old name stays.
  if (name.size() > 255) return kErrMalformed;
  table_name_.assign(name);
  return 0;
}

// Raises the capacity to at least n, rounded up to whole growth steps: with step 10, n = 25 gives
// (25 + 9) / 10 * 10 = 30. It never lowers it. A request that does not fit an int is ignored, so
// callers must look at the returned capacity.
int DataSet::ReserveRows(int n) {
  int growth = EffectiveGrowth(growth_);
  if (n <= 0) return row_capacity_;
  // Done in 64 bits, because n near the top of the int range plus the step would overflow.
  long long wanted = (static_cast<long long>(n) + growth - 1) / growth * growth;
  if (wanted > row_capacity_ && wanted <= 0x7fffffff) {
    row_capacity_ = static_cast<int>(wanted);
    // The pointer array itself grows at least twofold, so that a set built
    // row by row is not copied once per growth step.
    size_t slots = static_cast<size_t>(row_capacity_);
    // row_capacity_ can therefore be smaller than the real room in rows_: growing from 1000 to
    // 1100 with room for 1000 pointers makes room for 2000.
    if (slots > rows_.capacity()) rows_.reserve(std::max(slots, 2 * rows_.capacity()));
  }
  return row_capacity_;
}

int DataSet::InsertRow(const DataRow& row, int index) {
  // An empty set takes on the width of its first row, which resets its column names, types and
  // lengths if the width differs. Once there are rows, a different width is refused.
  if (row.CellCount() != column_count_) {
    if (!rows_.empty()) return kErrRowWidth;
    SetColumnCount(row.CellCount());
  }
  if (RowCount() >= row_capacity_) ReserveRows(row_capacity_ + EffectiveGrowth(growth_));
  // An index outside 0 to RowCount() means the end, and the place actually used is returned.
  if (index < 0 || index > RowCount()) index = RowCount();
  // The set keeps its own copy, so the caller can refill the same row object for the next insert.
  auto copy = std::make_unique<DataRow>(column_count_);
  copy->CopyFrom(row);
  rows_.insert(rows_.begin() + index, std::move(copy));
  return index;
}

// Takes the row without looking at it. The caller must pass a non-null row with exactly
// ColumnCount() cells, as sorting and searching go straight to a cell of every row.
void DataSet::AppendRowUnchecked(std::unique_ptr<DataRow> row) {
  if (RowCount() >= row_capacity_) ReserveRows(row_capacity_ + EffectiveGrowth(growth_));
  rows_.push_back(std::move(row));
}

// Later rows move up by one index. The result is the number of rows left, and the capacity stays.
int DataSet::DeleteRow(int index) {
  if (index < 0 || index >= RowCount()) return kErrRowIndex;
  rows_.erase(rows_.begin() + index);
  return RowCount();
}

// The set still owns the row. Since rows are held by pointer, the address stays good when others
// are inserted or sorted, until this row is deleted or the set cleared.
const DataRow* DataSet::RowAt(int index) const {
  if (index < 0 || index >= RowCount()) return nullptr;
  return rows_[static_cast<size_t>(index)].get();
}

const DataCell* DataSet::CellAt(int row, int column) const {
  const DataRow* r = RowAt(row);
  return r == nullptr ? nullptr : r->Cell(column);
}

int DataSet::GetRow(int index, DataRow* row) const {
  const DataRow* r = RowAt(index);
  if (r == nullptr) return kErrReadIndex;
  row->CopyFrom(*r);
  return index;
}

int DataSet::GetBytes(int row, int column, char* buffer, int size) const {
  const DataCell* cell = CellAt(row, column);
  return cell == nullptr ? kErrReadIndex : cell->GetBytes(buffer, size);
}

// Accepts a cell of any length and returns that length, so only a result of 4 means a whole
// integer. A shorter cell fills the first bytes and leaves the rest 0.
int DataSet::GetInt(int row, int column, int* value) const {
  const DataCell* cell = CellAt(row, column);
  if (cell == nullptr) return kErrReadIndex;
  // A shorter cell would leave the rest of the integer as it was.
  *value = 0;
  return cell->GetBytes(reinterpret_cast<char*>(value), 4);
}

int DataSet::GetText(int row, int column, ByteString* text) const {
  const DataCell* cell = CellAt(row, column);
  if (cell == nullptr) return kErrReadIndex;
  *text = ByteString(cell->Data(), cell->Length());
  return cell->Length();
}

int DataSet::CellLength(int row, int column) const {
  const DataCell* cell = CellAt(row, column);
  return cell == nullptr ? kErrReadIndex : cell->Length();
}

void DataSet::Clear() {
  // The rows have to go first, since SetColumnCount below refuses while there are any.
  rows_.clear();
  rows_.shrink_to_fit();
  row_capacity_ = 0;
  int n = column_count_;
  // The impossible count of -1 gets past the early return in SetColumnCount, which would otherwise
  // keep the old names, types and lengths. The number of columns itself is kept.
  column_count_ = -1;
  SetColumnCount(n);
  key_columns_.clear();
  return_message_.clear();
  blob_.clear();
  return_flag_ = 0;
  total_rows_ = 0;
}

// Sorting and the binary searches.

int DataSet::Sort(const SortKey* keys, int key_count, int first, int count) {
  // All keys are checked before anything moves, so a bad column leaves the order as it was.
  for (int k = 0; k < key_count; ++k) {
    if (keys[k].column < 0 || keys[k].column >= column_count_) return kErrReadIndex;
  }
  if (first < 0) first = 0;
  if (first >= RowCount()) return 0;
  // Comparing with RowCount() - first avoids the sum first + count, which could overflow.
  if (count < 0 || count > RowCount() - first) count = RowCount() - first;
  if (key_count <= 0 || count < 2) return count;

  auto* base = rows_.data() + first;
  // Row numbers here count from `first`, not from the start of the set.
  auto cell = [base](int i, int column) { return base[i]->Cell(column)->View(); };
  // order[i] is the old position of the row that belongs at i: {2, 0, 1} puts the third row first.
  // It is complete before any pointer moves, because the comparisons need every row in place.
  const std::vector<int> order = HeapSortOrder(count, keys, key_count, cell);
  std::vector<std::unique_ptr<DataRow>> sorted(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    sorted[static_cast<size_t>(i)] = std::move(base[order[static_cast<size_t>(i)]]);
  }
  // Only the rows in the range are put back; those before and after it keep their places.
  std::move(sorted.begin(), sorted.end(), base);
  return count;
}

bool DataSet::ClampSearchRange(int column, int* first, int* last) const {
  return row_order::ClampRange(column, column_count_, RowCount(), first, last);
}

namespace {

// Row i's cell compared with the key, as the shared searches want it.
auto KeyOrderOf(const std::vector<std::unique_ptr<DataRow>>& rows, int column, std::string_view key,
                int direction) {
  // Captures the rows by reference and the key as a view, so both must outlive the function
  // returned. The searches use it up within one statement. The column must have been checked
  // before, as the cell pointer is used directly.
  return [&rows, column, key, direction](int i) {
    return row_order::KeyOrder(rows[static_cast<size_t>(i)]->Cell(column)->View(), key, direction);
  };
}

}  // namespace

// The rows in the range must already be ordered by this column in the given direction, since a
// binary search skips rows on that assumption. An unusable column or range gives -1.
int DataSet::SearchFirst(int column, std::string_view key, int direction, int first, int last) const {
  if (!ClampSearchRange(column, &first, &last)) return -1;
  return row_order::SearchFirst(first, last, KeyOrderOf(rows_, column, key, direction));
}

int DataSet::SearchLast(int column, std::string_view key, int direction, int first, int last) const {
  if (!ClampSearchRange(column, &first, &last)) return -1;
  return row_order::SearchLast(first, last, KeyOrderOf(rows_, column, key, direction));
}

int DataSet::SearchPlace(int column, std::string_view key, int* place, int direction, int first,
                         int last) const {
  // Kept because ClampSearchRange may change first, and the place reported for an empty range
  // depends on the value the caller asked for.
  const int range_first = first;
  if (!ClampSearchRange(column, &first, &last)) {
    if (place != nullptr) *place = row_order::EmptyRangePlace(range_first, RowCount());
    return -1;
  }
  return row_order::SearchPlace(first, last, KeyOrderOf(rows_, column, key, direction), place);
}

}  // namespace quillmoor
