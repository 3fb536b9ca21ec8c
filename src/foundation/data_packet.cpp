/*
 * Turns a DataSet into one contiguous packet and back. A packet is a header of eleven 4-byte
 * integers, then a description with message, names, keys, types, lengths and blob, then the rows
 * as length-prefixed cells. Size() adds up the bytes Write() puts out, and WriteDescription() and
 * ReadDescription() share one field order, so a layout change has to be made in all of them.
 * ReadHead() checks the header and description before Read() takes the rows. CutPacketAt() and
 * CutPacket() sit on top and split a received byte stream into packets.
 */
#include "foundation/data_packet.h"
#include "foundation/packet_wire.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

namespace quillmoor {

using packet_wire::GetInt;
using packet_wire::PutInt;
using packet_wire::Reader;

namespace {

// A cell of an integer column holds a host-order int in memory and travels
// most significant byte first.
void HostCellToWire(char* cell_bytes) {
  int value;
  // Copied through memcpy because a cell can start at any offset, not only at a multiple of 4.
  std::memcpy(&value, cell_bytes, 4);
  PutInt(cell_bytes, value);
}

// Sequential writer into a buffer the caller has checked is large enough.
class Writer {
 public:
  explicit Writer(char* out) : out_(out) {}
  void Int(int value) {
    PutInt(out_ + pos_, value);
    pos_ += 4;
  }
  void Bytes(const char* bytes, size_t n) {
    // With n = 0 the source may be a null pointer, which memcpy must not receive.
    if (n > 0) std::memcpy(out_ + pos_, bytes, n);
    pos_ += static_cast<int>(n);
  }
  void Counted(const std::string& bytes) {
    Int(static_cast<int>(bytes.size()));
    Bytes(bytes.data(), bytes.size());
  }
  // count, byte length 8 * count, then (4, value) pairs.
  template <typename Get>
  void Pairs(int count, Get get) {
    Int(count);
    // Each pair takes 8 bytes, so two values go out as 2, 16, 4, first, 4, second: 24 bytes in
    // all.
    Int(8 * count);
    for (int i = 0; i < count; ++i) {
      Int(4);
      Int(get(i));
    }
  }
  int Pos() const { return pos_; }

 private:
  char* out_;
  int pos_ = 0;
};

long long NamesSize(const DataSet& set) {
  long long n = 0;
  for (int i = 0; i < set.ColumnCount(); ++i)
    n += 4 + static_cast<long long>(set.ColumnName(i).size());
  return n;
}

// A part left out by the flags still writes its zero length, or its zero count and size, because
// the reader takes the fields in a fixed order.
void WriteDescription(const DataSet& set, int flags, Writer* w) {
  w->Counted(set.ReturnMessage());
  if (flags & kPacketTableName) {
    w->Counted(set.TableName());
  } else {
    w->Int(0);
  }
  const std::vector<int>& keys = set.KeyColumns();
  w->Pairs((flags & kPacketKeys) ? static_cast<int>(keys.size()) : 0,
           [&](int i) { return keys[static_cast<size_t>(i)]; });
  if (flags & kPacketColumnNames) {
    w->Int(set.ColumnCount());
    w->Int(static_cast<int>(NamesSize(set)));
    for (int i = 0; i < set.ColumnCount(); ++i) w->Counted(set.ColumnName(i));
  } else {
    w->Int(0);
    w->Int(0);
  }
  w->Pairs((flags & kPacketColumnTypes) ? set.ColumnCount() : 0,
           [&](int i) { return set.ColumnType(i); });
  w->Pairs((flags & kPacketColumnLengths) ? set.ColumnCount() : 0,
           [&](int i) { return set.ColumnLength(i); });
  w->Counted(set.Blob());
}

// The description section from the return message to the blob.
int ReadDescription(Reader* r, DataSet* set) {
  int n;
  const char* bytes;
  if (!r->Int(&n) || !r->Bytes(n, &bytes)) return kErrMalformed;
  // The message is kept with a terminating 0 that counts in its length.
  std::string message(bytes, static_cast<size_t>(n));
  message.push_back('\0');
  set->SetReturnMessage(message);

  if (!r->Int(&n) || n < 0 || n > kMaxTableName || !r->Bytes(n, &bytes)) return kErrMalformed;
  set->SetTableName(std::string_view(bytes, static_cast<size_t>(n)));

  Reader section(nullptr, 0, 0);
  int count;
  if (!r->Section(&count, &section)) return kErrMalformed;
  std::vector<int> keys;
  for (int i = 0; i < count; ++i) {
    int key;
    if (!section.Pair(&key)) return kErrMalformed;
    keys.push_back(key);
  }
  set->SetKeyColumns(std::move(keys));

  if (!r->Section(&count, &section)) return kErrMalformed;
  for (int i = 0; i < count; ++i) {
    if (!section.Int(&n) || !section.Bytes(n, &bytes)) return kErrMalformed;
    set->SetColumnName(i, std::string_view(bytes, static_cast<size_t>(n)));
  }
  for (int pass = 0; pass < 2; ++pass) {
    if (!r->Section(&count, &section)) return kErrMalformed;
    for (int i = 0; i < count; ++i) {
      int value;
      if (!section.Pair(&value)) return kErrMalformed;
      if (pass == 0) {
        set->SetColumnType(i, value);
      } else {
        set->SetColumnLength(i, value);
      }
    }
  }

  if (!r->Int(&n) || !r->Bytes(n, &bytes)) return kErrMalformed;
  set->SetBlob(std::string_view(bytes, static_cast<size_t>(n)));
  return 0;
}

}  // namespace

// ---- DataRow serialisation ------------------------------------------------

int DataRow::SerializedSize() const {
  // Cells of 3 and 0 bytes give 4 + 7 + 4 = 15, where the leading 4 is the row's own length field.
  // The sum is held in 64 bits and capped at the largest int.
  long long n = 4;
  for (const DataCell& cell : cells_) n += 4 + static_cast<long long>(cell.bytes_.size());
  return static_cast<int>(std::min<long long>(n, 0x7fffffff));
}

int DataRow::Serialize(char* out, int size) const {
  int total = SerializedSize();
  if (size < total) return kErrRowDoesNotFit;
  // The stored length leaves out its own 4 bytes, so a 15-byte row stores 11.
  PutInt(out, total - 4);
  int pos = 4;
  for (const DataCell& cell : cells_) {
    int n = static_cast<int>(cell.bytes_.size());
    if (size - pos < 4 + n) return kErrCellDoesNotFit;
    PutInt(out + pos, n);
    if (n > 0) std::memcpy(out + pos + 4, cell.bytes_.data(), static_cast<size_t>(n));
    pos += 4 + n;
  }
  return pos;
}

// Fills cells from the left until the body or the cells run out. A short body leaves the remaining
// cells as they were, bytes beyond the last cell are ignored, and the result is the number of
// cells filled.
int DataRow::Deserialize(const char* body, int length) {
  Reader r(body, 0, length);
  int filled = 0;
  while (filled < CellCount() && r.remaining() > 0) {
    int n;
    const char* bytes;
    if (!r.Int(&n) || !r.Bytes(n, &bytes)) return kErrMalformed;
    cells_[static_cast<size_t>(filled)].bytes_.assign(bytes, static_cast<size_t>(n));
    ++filled;
  }
  return filled;
}

// ---- DataPacket -----------------------------------------------------------

int DataPacket::Size(const DataSet& set, int flags, int first_row, int row_count) {
  long long n = kPacketHeaderSize;
  n += 4 + static_cast<long long>(set.ReturnMessage().size());
  n += 4 + ((flags & kPacketTableName) ? static_cast<long long>(set.TableName().size()) : 0);
  n += 8 + ((flags & kPacketKeys) ? 8LL * static_cast<long long>(set.KeyColumns().size()) : 0);
  n += 8 + ((flags & kPacketColumnNames) ? NamesSize(set) : 0);
  n += 8 + ((flags & kPacketColumnTypes) ? 8LL * set.ColumnCount() : 0);
  n += 8 + ((flags & kPacketColumnLengths) ? 8LL * set.ColumnCount() : 0);
  n += 4 + static_cast<long long>(set.Blob().size());
  if (first_row < 0) first_row = 0;
  int end = set.RowCount();
  // A negative row_count means up to the last row. Comparing with end - first_row avoids an
  // overflow in first_row + row_count.
  if (row_count >= 0 && row_count < end - first_row) end = first_row + row_count;
  for (int i = first_row; i < end; ++i) n += set.RowAt(i)->SerializedSize();
  return static_cast<int>(std::min<long long>(n, 0x7fffffff));
}

// On entry *size is the room in the buffer, on success it becomes the packet's length. Nothing is
// written unless the whole range fits, and the result is the number of rows written.
int DataPacket::Write(const DataSet& set, char* buffer, int* size, int command, int flags,
                      int word_a, int first_row, int last_row) {
  if (first_row < 0) first_row = 0;
  // The range is inclusive and a negative last_row means the last row. An empty set gives last_row
  // = -1 and so a count of 0.
  if (last_row < 0 || last_row >= set.RowCount()) last_row = set.RowCount() - 1;
  int count = std::max(0, last_row - first_row + 1);
  if (buffer == nullptr || size == nullptr || *size < Size(set, flags, first_row, count)) {
    return kErrBufferTooSmall;
  }
  Writer w(buffer);
  w.Int(kPacketHeaderSize);
  w.Int(word_a);
  w.Int(1);
  w.Int(command);
  w.Int(0);  // row count, set below
  w.Int(set.ColumnCount());
  w.Int(set.TotalRows());
  w.Int(first_row);
  w.Int(0);  // packet length, set below
  w.Int(set.ReturnFlag());
  w.Int(0);  // description length, set below
  WriteDescription(set, flags, &w);
  // Byte 40 is the eleventh header integer (10 * 4), known only once the description is written.
  PutInt(buffer + 40, w.Pos() - kPacketHeaderSize);

  int pos = w.Pos();
  int written = 0;
  for (int i = first_row; i < first_row + count; ++i) {
    const DataRow& row = *set.RowAt(i);
    int n = row.Serialize(buffer + pos, *size - pos);
    if (n < 0) break;
    int cell_pos = pos + 4;
    for (int c = 0; c < row.CellCount(); ++c) {
      int length = row.Cell(c)->Length();
      // Converts the copy in the buffer, so the set keeps its host-order value. Cells of another
      // length go out as they are.
      if (length == 4 && set.ColumnType(c) == kColumnInteger) HostCellToWire(buffer + cell_pos + 4);
      cell_pos += 4 + length;
    }
    pos += n;
    ++written;
  }
  // Bytes 16 and 32 are the fifth and ninth header integers, filled last so that they describe the
  // rows really written.
  PutInt(buffer + 16, written);
  PutInt(buffer + 32, pos);
  *size = pos;
  return written;
}

int DataPacket::Write(const DataSet& set, int command, ByteString* out) {
  int size = Size(set);
  auto buffer = std::make_unique<char[]>(static_cast<size_t>(size));
  int rows = Write(set, buffer.get(), &size, command);
  if (rows < 0) return rows;
  *out = ByteString(buffer.get(), size);
  return rows;
}

bool DataPacket::ParseHeader(const char* bytes, int length, PacketHeader* header) {
  if (bytes == nullptr || length < kPacketHeaderSize) return false;
  // The order must match the integers Write() puts out, since field i is read from offset 4 * i.
  int* fields[] = {&header->header_length,
                   &header->word_a,
                   &header->word_b,
                   &header->command,
                   &header->row_count,
                   &header->column_count,
                   &header->total_rows,
                   &header->first_row,
                   &header->packet_length,
                   &header->return_flag,
                   &header->description_length};
  for (int i = 0; i < 11; ++i) *fields[i] = GetInt(bytes + 4 * i);
  return true;
}

int DataPacket::PeekHeader(const char* bytes, int length, int* command) {
  PacketHeader h;
  if (!ParseHeader(bytes, length, &h)) return kErrMalformed;
  if (h.header_length < kPacketHeaderSize || h.header_length > length) return kErrMalformed;
  if (command != nullptr) *command = h.command;
  return h.packet_length;
}

int DataPacket::ReadHead(const char* bytes, int length, DataSet* set, PacketHeader* header,
                         int* command) {
  // Cleared before any check, so a rejected packet does not leave the previous rows behind.
  set->Clear();
  PacketHeader& h = *header;
  if (!ParseHeader(bytes, length, &h)) return kErrPacketShort;
  if (command != nullptr) *command = h.command;
  // Eleven 4-byte integers take 44 bytes, so a shorter header cannot be valid. A longer one is
  // accepted, and the description starts after it.
  if (h.header_length <= 43) return kErrMalformed;
  if (length < h.packet_length) return kErrPacketShort;
  set->SetReturnFlag(h.return_flag);
  set->SetTotalRows(h.total_rows);
  if (h.column_count != set->ColumnCount()) {
    if (h.column_count < 0 || h.column_count > kMaxPacketColumns) return kErrColumnCountRejected;
    if (set->SetColumnCount(h.column_count) != h.column_count) return kErrColumnCountRejected;
  }
  // The description must end inside the bytes before anything is sized by it.
  const long long rows_start = static_cast<long long>(h.header_length) + h.description_length;
  if (h.description_length < 0 || rows_start > length) return kErrMalformed;
  Reader r(bytes, h.header_length, length);
  int result = ReadDescription(&r, set);
  if (result < 0) return result;
  // The description must end exactly where its stored length says, or the rows would be read from
  // the wrong place.
  if (r.Pos() != rows_start) return kErrMalformed;
  return static_cast<int>(rows_start);
}

int DataPacket::Read(const char* bytes, int length, DataSet* set, int* command) {
  PacketHeader h;
  const int rows_start = ReadHead(bytes, length, set, &h, command);
  if (rows_start < 0) return rows_start;
  // Every row takes at least its 4-byte body length, which bounds what to reserve.
  long long room = std::max(0, length - rows_start) / 4;
  // The header's row count is only a claim: 40 bytes left allow at most 10 rows, whatever it says.
  set->ReserveRows(static_cast<int>(std::min<long long>(std::max(h.row_count, 0), room)));

  const int columns = set->ColumnCount();
  packet_wire::RowCursor rows(bytes, rows_start, length, columns);
  int rows_read = 0;
  // A broken row ends the loop without an error, so a result below the header's row count means
  // that the rows stopped early.
  for (int i = 0; i < h.row_count; ++i) {
    int body_length;
    const char* body;
    if (!rows.Next(&body, &body_length)) break;
    auto row = std::make_unique<DataRow>(columns);
    if (row->Deserialize(body, body_length) < 0) break;
    for (int c = 0; c < columns; ++c) {
      DataCell* cell = row->MutableCell(c);
      if (cell->Length() == 4 && set->ColumnType(c) == kColumnInteger) {
        cell->SetInt(GetInt(cell->Data()));
      }
    }
    set->AppendRowUnchecked(std::move(row));
    ++rows_read;
  }
  return rows_read;
}

// Copies by writing a packet and reading it back, so the target receives only what the packet
// format carries.
int DataPacket::Copy(const DataSet& from, DataSet* to) {
  ByteString bytes;
  int rows = Write(from, 0, &bytes);
  if (rows < 0) return rows;
  return Read(bytes, to);
}

// Leaves the bytes in place; after kPacket the caller must step on by header->packet_length.
CutResult CutPacketAt(const char* bytes, int length, int max_length, DataSet* set, PacketHeader* header,
                      int* read_result) {
  if (!DataPacket::ParseHeader(bytes, length, header)) return CutResult::kNeedMore;
  // Such a header never becomes a packet however many bytes follow; waiting
  // would stall the stream for good, and taking 0 bytes would loop.
  if (header->header_length < kPacketHeaderSize || header->packet_length < header->header_length ||
      header->packet_length > max_length) {
    return CutResult::kCorrupt;
  }
  if (length < header->packet_length) return CutResult::kNeedMore;
  // Passing packet_length rather than length keeps the bytes of a following packet out of this
  // one. A failed read still yields kPacket, with the error in read_result, so the stream can move
  // on.
  const int result = DataPacket::Read(bytes, header->packet_length, set);
  if (read_result != nullptr) *read_result = result;
  return CutResult::kPacket;
}

// Cuts at most one packet from the front, so a buffer holding several needs repeated calls until
// the result is no longer kPacket. On kNeedMore the buffer is untouched; on kCorrupt it is
// emptied, since the start of a next packet is unknown.
CutResult CutPacket(ByteString* buffer, DataSet* set, int* command, int* read_result) {
  PacketHeader h;
  const CutResult cut =
      CutPacketAt(buffer->Data(), buffer->Length(), std::numeric_limits<int>::max(), set, &h, read_result);
  if (cut == CutResult::kCorrupt) *buffer = ByteString();
  if (cut != CutResult::kPacket) return cut;
  if (command != nullptr) *command = h.command;
  *buffer = buffer->Mid(h.packet_length, buffer->Length() - h.packet_length);
  return cut;
}

}  // namespace quillmoor
