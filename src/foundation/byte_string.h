#pragma once

#include <string_view>

namespace quillmoor {

// The program's own string: a growable array of bytes with an explicit length
// and a terminating 0 after the last byte. It knows nothing of characters; a
// GBK Chinese character is simply two bytes. Used for file contents, material
// texts, column values, socket buffers and composed names.
//
// The buffer is owned and always exists (an empty string owns one quantum).
// Its size is always a multiple of the quantum (100 bytes), and
// 0 <= Length() < Capacity(). Growth is in steps of the quantum; Reserve
// always allocates a new buffer, so a caller that knows the final size
// reserves it first.
class ByteString {
 public:
  static constexpr int kQuantum = 100;

  ByteString();
  // `count` bytes from `bytes` (a negative count or null pointer: empty).
  ByteString(const char* bytes, int count);
  // A NUL-terminated text (null: empty).
  ByteString(const char* text);  // NOLINT: implicit by design
  explicit ByteString(std::string_view bytes);
  ByteString(const ByteString& other);
  ByteString(ByteString&& other);
  virtual ~ByteString();

  ByteString& operator=(const char* text);
  ByteString& operator=(const ByteString& other);
  ByteString& operator=(ByteString&& other) noexcept;

  // Replaces the buffer with one of n bytes rounded up to the quantum (n <= 0:
  // one quantum), also when that is smaller than now. At most Capacity() - 1
  // bytes of the old content survive. Returns the new capacity.
  int Reserve(int n);

  int Length() const { return length_; }
  bool IsEmpty() const { return length_ == 0; }
  int Capacity() const { return capacity_; }
  int Quantum() const { return quantum_; }
  // The bytes, terminated by a 0 at index Length().
  const char* Data() const { return data_; }
  std::string_view View() const { return std::string_view(data_, static_cast<size_t>(length_)); }

  // Guarded read: the byte at 0 <= position <= Length() (the terminating 0 at
  // Length()), 0 for any other position.
  unsigned char GetAt(int position) const;
  // Unguarded read and write; the caller guarantees 0 <= position < Length().
  unsigned char operator[](int position) const {
    return static_cast<unsigned char>(data_[position]);
  }
  unsigned char& operator[](int position) {
    return reinterpret_cast<unsigned char&>(data_[position]);
  }
  void SetAt(int position, unsigned char byte) { data_[position] = static_cast<char>(byte); }

  // Unsigned byte-wise comparison over the shorter length; on an equal prefix
  // the longer string is greater. Returns -1, 0 or 1.
  int Compare(const ByteString& other) const;
  bool operator==(const ByteString& other) const { return Compare(other) == 0; }
  bool operator==(const char* text) const;
  bool operator!=(const ByteString& other) const { return Compare(other) != 0; }
  bool operator!=(const char* text) const { return !(*this == text); }
  bool operator<(const ByteString& other) const { return Compare(other) < 0; }

  // The first min(n, Length()) bytes; n < 0 gives the empty string.
  ByteString Left(int n) const;
  // The last min(n, Length()) bytes; n < 0 gives the empty string.
  ByteString Right(int n) const;
  // count bytes from position, both clamped to the string.
  ByteString Mid(int position, int count) const;

  // Appending grows the buffer to hold Length() + added + 1 bytes when the
  // current one is too small. Bytes that would take the length past the
  // largest int are not appended.
  ByteString& operator+=(const char* text);
  ByteString& operator+=(const ByteString& other);
  ByteString& Append(const char* bytes, int count);
  ByteString& Append(std::string_view bytes) {
    return Append(bytes.data(), static_cast<int>(bytes.size()));
  }

  // First position p >= start (and p <= start + range, clamped so the needle
  // fits) where the needle occurs, or -1. start < 0 counts as 0; range <= 0
  // or running past the end searches to the end. An empty needle is found at
  // start (when start < Length()).
  int Find(int start, int range, const ByteString& needle) const;
  int Find(const ByteString& needle) const { return Find(-1, -1, needle); }
  int Find(int start, const ByteString& needle) const { return Find(start, -1, needle); }

 private:
  void Assign(const char* bytes, int count);

  char* data_;
  int capacity_;
  int length_;
  int quantum_;
};

ByteString operator+(const ByteString& a, const ByteString& b);

}  // namespace quillmoor
