#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/byte_string.h"
#include "foundation/row_order.h"

namespace quillmoor {

// Result codes of the foundation library's table and packet operations. Every
// operation returns one of these (negative) or a non-negative result.
//
// The column count cannot change while rows exist.
inline constexpr int kErrColumnCountLocked = -100001;
// Row index out of range (delete).
inline constexpr int kErrRowIndex = -100002;
// Cell index out of range; malformed or truncated input.
inline constexpr int kErrCellIndex = -100004;
inline constexpr int kErrMalformed = -100004;
// Integer read from a cell that is not 4 bytes; row of the wrong width
// inserted into a non-empty set.
inline constexpr int kErrNotInteger = -100005;
inline constexpr int kErrRowWidth = -100005;
// Row or column index out of range (reads); output buffer smaller than the packet.
inline constexpr int kErrReadIndex = -100007;
inline constexpr int kErrBufferTooSmall = -100007;
// Fewer bytes than the packet header or the packet's declared length.
inline constexpr int kErrPacketShort = -100009;
// A row, or a cell, does not fit into the output buffer.
inline constexpr int kErrRowDoesNotFit = -100000;
inline constexpr int kErrCellDoesNotFit = -200000;
// The column count of an incoming packet cannot be applied.
inline constexpr int kErrColumnCountRejected = -20000;

// Column types.
inline constexpr int kColumnBytes = 0;    // bytes or text
inline constexpr int kColumnInteger = 1;  // 4-byte integer
inline constexpr int kColumnReal = 2;     // 8-byte double

// One value: any bytes, owned. By convention an integer cell holds exactly 4
// bytes (host byte order), a real cell 8 bytes (a double), a text cell the
// text bytes without a terminating 0.
class DataCell {
 public:
  int Length() const { return static_cast<int>(bytes_.size()); }
  const char* Data() const { return bytes_.data(); }
  std::string_view View() const { return bytes_; }

  // 4 into *value for a 4-byte cell, else kErrNotInteger (value untouched).
  int GetInt(int* value) const;
  // Copies at most `size` bytes into buffer; returns the cell's full length.
  int GetBytes(char* buffer, int size) const;
  void SetInt(int value);
  void SetDouble(double value);
  // A negative count (or null bytes) stores nothing: length 0.
  void SetBytes(const char* bytes, int count);
  void SetBytes(std::string_view bytes) { bytes_.assign(bytes); }
  // Unsigned byte-wise over the shorter length; on an equal prefix the shorter
  // is smaller. 1 if the cell is greater than the key, -1 if smaller, 0 equal.
  int Compare(const char* key, int key_length) const;
  int Compare(std::string_view key) const { return CompareCellBytes(View(), key); }

 private:
  friend class DataRow;
  std::string bytes_;
};

// A fixed number of cells in column order; owns its cells. Cell indexes are
// range-tested: kErrCellIndex outside 0..CellCount()-1.
class DataRow {
 public:
  explicit DataRow(int cell_count = 0);

  int CellCount() const { return static_cast<int>(cells_.size()); }
  // Null outside the range.
  const DataCell* Cell(int index) const;
  DataCell* MutableCell(int index);

  int GetInt(int index, int* value) const;
  int GetBytes(int index, char* buffer, int size) const;
  // Each setter returns the cell's new length or kErrCellIndex.
  int SetInt(int index, int value);
  int SetDouble(int index, double value);
  int SetBytes(int index, const char* bytes, int count);
  int SetBytes(int index, std::string_view bytes);

  // Takes the other row's cell count and values.
  void CopyFrom(const DataRow& other);

  // Bytes Serialize writes: 4 + the row body (sum over cells of 4 + length).
  int SerializedSize() const;
  // Writes the body length then each cell (length, bytes), integers most
  // significant byte first; cell bytes are written as they are in memory.
  // kErrRowDoesNotFit if `size` is too small, else the bytes written.
  int Serialize(char* out, int size) const;
  // Fills the cells in order from a row body of `length` bytes while the body
  // has bytes left; cells beyond the body stay empty, bytes beyond the last
  // cell are ignored. kErrMalformed if a cell runs past the body, else the
  // number of cells filled.
  int Deserialize(const char* body, int length);

 private:
  std::vector<DataCell> cells_;
};

// The program's table: rows of byte cells under named, typed columns, plus a
// few header values carried by data packets (return flag, return message,
// table name of at most 255 bytes, key columns, blob, total rows). The set
// owns its rows. Every row has exactly ColumnCount() cells. Rows are held
// through an array of row pointers whose capacity grows in whole growth steps.
class DataSet {
 public:
  // The program always uses 0 columns, 100 rows capacity and growth 100. A
  // growth <= 0 counts as 10.
  explicit DataSet(int column_count = 0, int row_capacity = 100, int growth = 100);
  // Not copyable (DataPacket::Copy copies through the packet form); movable,
  // and a moved-from set stays valid.
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;
  DataSet(DataSet&&) noexcept;
  DataSet& operator=(DataSet&&) noexcept;
  virtual ~DataSet();

  // Columns. SetColumnCount: unchanged if equal; kErrColumnCountLocked while
  // rows exist; otherwise names, types and lengths become n empty entries.
  // Returns n.
  int ColumnCount() const { return column_count_; }
  int SetColumnCount(int n);
  // Accessors of one column; the getters give ""/0 and the setters
  // kErrReadIndex for a column out of range. Setters return 0 on success.
  const std::string& ColumnName(int column) const;
  int SetColumnName(int column, std::string_view name);
  int ColumnType(int column) const;
  int SetColumnType(int column, int type);
  int ColumnLength(int column) const;
  int SetColumnLength(int column, int length);
  // The first column with exactly this name, or -1.
  int FindColumn(std::string_view name) const;

  // Header values.
  int ReturnFlag() const { return return_flag_; }
  void SetReturnFlag(int flag) { return_flag_ = flag; }
  // A set read from a packet holds the message with a terminating 0 that
  // counts in its length (and is sent again when the set is written).
  const std::string& ReturnMessage() const { return return_message_; }
  void SetReturnMessage(std::string_view message) { return_message_.assign(message); }
  const std::string& TableName() const { return table_name_; }
  // kErrMalformed (and no change) for a name over 255 bytes, else 0.
  int SetTableName(std::string_view name);
  const std::vector<int>& KeyColumns() const { return key_columns_; }
  void SetKeyColumns(std::vector<int> keys) { key_columns_ = std::move(keys); }
  const std::string& Blob() const { return blob_; }
  void SetBlob(std::string_view blob) { blob_.assign(blob); }
  int TotalRows() const { return total_rows_; }
  void SetTotalRows(int total) { total_rows_ = total; }

  // Rows.
  int RowCount() const { return static_cast<int>(rows_.size()); }
  int RowCapacity() const { return row_capacity_; }
  int Growth() const { return growth_; }
  // Capacity becomes growth * ceil(n / growth) if that is more; returns it.
  int ReserveRows(int n);
  // An index below 0 or above RowCount() appends. A row of another width:
  // kErrRowWidth while rows exist, else the column count is taken from it.
  // Returns the index of the inserted row.
  int InsertRow(const DataRow& row, int index = -1);
  // kErrRowIndex outside 0..RowCount()-1; returns the new row count.
  int DeleteRow(int index);
  // Copies row `index` into *row; kErrReadIndex outside.
  int GetRow(int index, DataRow* row) const;
  // Null outside the range. For reading cells in place.
  const DataRow* RowAt(int index) const;
  const DataCell* CellAt(int row, int column) const;

  // Cell reads; kErrReadIndex for a row or column out of range.
  // GetBytes copies at most `size` bytes and returns the cell's full length;
  // a caller that wants a terminated text terminates at min(result, size - 1).
  int GetBytes(int row, int column, char* buffer, int size) const;
  // GetBytes with size 4 into *value (zeroed first); 4 for an integer cell.
  int GetInt(int row, int column, int* value) const;
  // The whole cell into *text; its length.
  int GetText(int row, int column, ByteString* text) const;
  int CellLength(int row, int column) const;

  // Deletes all rows, column names, types, lengths, keys, message and blob
  // (the column count stays, with empty entries); row count, capacity,
  // return flag and total rows become 0.
  void Clear();

  // Heap sort (not stable) of rows first .. first + count - 1 (count < 0: to
  // the end) by the keys in order. Returns the number of rows sorted or
  // kErrReadIndex for a key column out of range.
  int Sort(const SortKey* keys, int key_count, int first = 0, int count = -1);
  int Sort(const std::vector<SortKey>& keys, int first = 0, int count = -1) {
    return Sort(keys.data(), static_cast<int>(keys.size()), first, count);
  }

  // Binary searches over rows first..last (last < first: the last row) sorted
  // by `column` in `direction` (as given to Sort). The key is the bytes of
  // `key` (give std::string_view(bytes, length) for a key with a length).
  // Each tests the two ends first, so a key outside the ends fails at once,
  // then halves until two neighbouring rows remain. A column out of range
  // finds nothing.
  //
  // The lowest index whose cell equals the key, or -1.
  int SearchFirst(int column, std::string_view key, int direction = 1, int first = 0,
                  int last = -1) const;
  // The highest index whose cell equals the key, or -1.
  int SearchLast(int column, std::string_view key, int direction = 1, int first = 0,
                 int last = -1) const;
  // The index of some row whose cell equals the key, or -1 with *place (when
  // given) set to the index at which the key would be inserted to keep the
  // order.
  int SearchPlace(int column, std::string_view key, int* place, int direction = 1, int first = 0,
                  int last = -1) const;

 private:
  friend class DataPacket;
  // Appends a row of the right width without copying (packet reader).
  void AppendRowUnchecked(std::unique_ptr<DataRow> row);
  bool ClampSearchRange(int column, int* first, int* last) const;

  std::string blob_;
  int row_capacity_ = 0;
  int growth_ = 100;
  std::vector<std::unique_ptr<DataRow>> rows_;
  int return_flag_ = 0;
  std::string return_message_;
  std::string table_name_;
  int column_count_ = 0;
  std::vector<std::string> column_names_;
  std::vector<int> column_types_;
  std::vector<int> column_lengths_;
  std::vector<int> key_columns_;
  int total_rows_ = 0;
};

}  // namespace quillmoor
