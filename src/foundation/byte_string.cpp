/*
 * Implements a byte array that owns its buffer and keeps a terminating 0 behind the last byte.
 * Content is added through Append(), which calls Reserve() when the bytes and the terminator no
 * longer fit. Buffers are replaced rather than extended, so a pointer taken from Data() goes stale
 * after a call that grows the string. Sources that lie inside the string's own buffer are copied
 * before anything is changed.
 */
#include "foundation/byte_string.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quillmoor {

namespace {

constexpr int kMaxSize = 0x7fffffff;

int TextLength(const char* text) {
  return text == nullptr ? 0 : static_cast<int>(std::strlen(text));
}

}  // namespace

ByteString::ByteString()
    : data_(new char[kQuantum]), capacity_(kQuantum), length_(0), quantum_(kQuantum) {
  data_[0] = 0;
}

ByteString::ByteString(const char* bytes, int count) : ByteString() {
  if (bytes != nullptr && count > 0) Assign(bytes, count);
}

ByteString::ByteString(const char* text) : ByteString(text, TextLength(text)) {}

ByteString::ByteString(std::string_view bytes)
    : ByteString(bytes.data(), static_cast<int>(bytes.size())) {}

ByteString::ByteString(const ByteString& other)
    : data_(new char[other.capacity_]),
      capacity_(other.capacity_),
      length_(other.length_),
      quantum_(other.quantum_) {
  std::memcpy(data_, other.data_, static_cast<size_t>(length_) + 1);
}

// The moved-from string keeps a buffer of its own, so that it stays usable.
ByteString::ByteString(ByteString&& other) : ByteString() { *this = std::move(other); }

ByteString::~ByteString() { delete[] data_; }

ByteString& ByteString::operator=(const char* text) {
  // Clearing the string writes a 0 at data_[0], which would wipe a text that starts there, so a
  // text inside this buffer is copied first.
  if (text >= data_ && text < data_ + capacity_) {
    ByteString copy(text);
    return *this = std::move(copy);
  }
  length_ = 0;
  data_[0] = 0;
  Assign(text, TextLength(text));
  return *this;
}

ByteString& ByteString::operator=(const ByteString& other) {
  if (this == &other) return *this;
  quantum_ = other.quantum_;
  // With the length at 0, Reserve() carries no old bytes over to the new buffer.
  length_ = 0;
  Reserve(other.capacity_);
  std::memcpy(data_, other.data_, static_cast<size_t>(other.length_) + 1);
  length_ = other.length_;
  return *this;
}

// The source receives this string's old buffer, so both remain usable and nothing is allocated.
ByteString& ByteString::operator=(ByteString&& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(capacity_, other.capacity_);
  std::swap(length_, other.length_);
  std::swap(quantum_, other.quantum_);
  return *this;
}

// Called on an empty string: growing to count + 1 bytes is Reserve(count + 1).
void ByteString::Assign(const char* bytes, int count) { Append(bytes, count); }

int ByteString::Reserve(int n) {
  if (n <= 0) n = quantum_;
  // Rounds up in 64 bits so that the sum cannot overflow: n = 150 gives (150 + 99) / 100 * 100 =
  // 200.
  long long rounded = (static_cast<long long>(n) + quantum_ - 1) / quantum_ * quantum_;
  if (rounded > kMaxSize) rounded = kMaxSize / quantum_ * quantum_;
  int size = static_cast<int>(rounded);
  // Allocated before the old buffer is freed, so a failed allocation leaves the string as it was.
  char* fresh = new char[size];
  // One byte is held back for the terminator: 300 bytes cut to a size of 100 keep 99.
  int keep = std::min(length_, size - 1);
  std::memcpy(fresh, data_, static_cast<size_t>(keep));
  fresh[keep] = 0;
  delete[] data_;
  data_ = fresh;
  capacity_ = size;
  length_ = keep;
  return capacity_;
}

unsigned char ByteString::GetAt(int position) const {
  if (position < 0 || position > length_) return 0;
  return static_cast<unsigned char>(data_[position]);
}

int ByteString::Compare(const ByteString& other) const {
  int common = std::min(length_, other.length_);
  int c = std::memcmp(data_, other.data_, static_cast<size_t>(common));
  if (c != 0) return c < 0 ? -1 : 1;
  if (length_ == other.length_) return 0;
  return length_ < other.length_ ? -1 : 1;
}

bool ByteString::operator==(const char* text) const {
  int n = TextLength(text);
  return n == length_ && std::memcmp(data_, text, static_cast<size_t>(n)) == 0;
}

ByteString ByteString::Left(int n) const {
  if (n < 0) return ByteString();
  return ByteString(data_, std::min(n, length_));
}

ByteString ByteString::Right(int n) const {
  if (n < 0) return ByteString();
  n = std::min(n, length_);
  return ByteString(data_ + length_ - n, n);
}

ByteString ByteString::Mid(int position, int count) const {
  // Clamping the position does not shorten the count, so Mid(-2, 3) of "abc" is "abc" and not "a".
  position = std::clamp(position, 0, length_);
  count = std::clamp(count, 0, length_ - position);
  return ByteString(data_ + position, count);
}

ByteString& ByteString::Append(const char* bytes, int count) {
  if (bytes == nullptr || count <= 0 || count > kMaxSize - 1 - length_) return *this;
  // The source may lie inside this buffer, which growing replaces.
  if (bytes >= data_ && bytes < data_ + capacity_) {
    ByteString copy(bytes, count);
    return Append(copy.data_, copy.length_);
  }
  // The extra byte is the terminator: 99 bytes fit in a capacity of 100, while 100 bytes need 200.
  if (length_ + count + 1 > capacity_) Reserve(length_ + count + 1);
  std::memcpy(data_ + length_, bytes, static_cast<size_t>(count));
  length_ += count;
  data_[length_] = 0;
  return *this;
}

ByteString& ByteString::operator+=(const char* text) { return Append(text, TextLength(text)); }

ByteString& ByteString::operator+=(const ByteString& other) {
  return Append(other.data_, other.length_);
}

ByteString operator+(const ByteString& a, const ByteString& b) {
  ByteString result(a);
  result += b;
  return result;
}

int ByteString::Find(int start, int range, const ByteString& needle) const {
  if (start >= length_) return -1;
  if (start < 0) start = 0;
  if (range <= 0 || range > length_ - start) range = length_;
  // Searching "abcabc" for "abc" from 4 gives last = 4 + 6 = 10, cut to 6 - 3 = 3, which lies
  // below start and so returns -1.
  int last = start + range;
  if (last + needle.length_ > length_) last = length_ - needle.length_;
  if (last < start) return -1;
  for (int p = start; p <= last; ++p) {
    if (std::memcmp(data_ + p, needle.data_, static_cast<size_t>(needle.length_)) == 0) return p;
  }
  return -1;
}

}  // namespace quillmoor
