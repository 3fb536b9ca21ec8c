#pragma once

// The byte-level pieces of the data packet form, shared by the readers that
// fill a DataSet and a PackedTable: 32-bit integers most significant byte
// first and a reader that never passes the end of its bytes.

namespace quillmoor::packet_wire {

inline void PutInt(char* out, int value) {
  auto v = static_cast<unsigned int>(value);
  out[0] = static_cast<char>(v >> 24);
  out[1] = static_cast<char>(v >> 16);
  out[2] = static_cast<char>(v >> 8);
  out[3] = static_cast<char>(v);
}

inline int GetInt(const char* in) {
  auto b = reinterpret_cast<const unsigned char*>(in);
  return static_cast<int>((static_cast<unsigned int>(b[0]) << 24) |
                          (static_cast<unsigned int>(b[1]) << 16) |
                          (static_cast<unsigned int>(b[2]) << 8) | static_cast<unsigned int>(b[3]));
}

// Sequential reader over [pos, end) that refuses to pass the end.
class Reader {
 public:
  Reader(const char* bytes, long long pos, long long end) : bytes_(bytes), pos_(pos), end_(end) {}
  bool Int(int* value) {
    if (end_ - pos_ < 4) return false;
    *value = GetInt(bytes_ + pos_);
    pos_ += 4;
    return true;
  }
  bool Bytes(int n, const char** out) {
    if (n < 0 || end_ - pos_ < n) return false;
    *out = bytes_ + pos_;
    pos_ += n;
    return true;
  }
  // A section of count, byte length and that many bytes; *section reads them.
  bool Section(int* count, Reader* section) {
    int byte_length;
    const char* body;
    if (!Int(count) || !Int(&byte_length) || *count < 0 || !Bytes(byte_length, &body)) return false;
    *section = Reader(body, 0, byte_length);
    return true;
  }
  // One (4, value) pair.
  bool Pair(int* value) {
    int size;
    return Int(&size) && size == 4 && Int(value);
  }
  long long Pos() const { return pos_; }
  long long remaining() const { return end_ - pos_; }

 private:
  const char* bytes_;
  long long pos_;
  long long end_;
};

// The rows of a packet one by one, with the limits every reader keeps: a row
// that runs past the bytes ends the reading, and so does a row once the rows
// so far claim more cells than the bytes could carry (a well-formed row takes
// at least 4 bytes per cell, so more can only come from rows whose bodies lie
// about their cells; stopping there keeps a small packet from making a huge
// table).
class RowCursor {
 public:
  RowCursor(const char* bytes, int rows_start, int length, int columns)
      : reader_(bytes, rows_start, length), cell_budget_(length / 4), columns_(columns) {}
  // The next row's body; false when the reading ends.
  bool Next(const char** body, int* body_length) {
    if (!reader_.Int(body_length) || !reader_.Bytes(*body_length, body)) return false;
    cell_budget_ -= columns_;
    return cell_budget_ >= 0;
  }

 private:
  Reader reader_;
  long long cell_budget_;
  int columns_;
};

}  // namespace quillmoor::packet_wire
