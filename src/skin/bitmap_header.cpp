/*
 * Reads BMP header fields from raw bytes and decides from them whether the scan lines fit in the
 * file. Two separate checks share one field reader: the first accepts whatever may be a bitmap,
 * the second only uncompressed 24-bit files, for which it also works out where the lines lie. Both
 * compare the line count with a quotient in 64 bits.
 */
#include "skin/bitmap_header.h"

#include <cstdint>

namespace quillmoor {
namespace {

// Builds a little-endian number from its highest byte down, on any host: 36 00 00 00 gives 54. The
// caller must have checked that at + size bytes exist.
uint32_t Field(std::string_view b, size_t at, int size) {
  uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

}  // namespace

bool PlausibleBitmap(std::string_view b) {
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return false;
  const uint32_t offset = Field(b, 10, 4);
  const uint32_t header = Field(b, 14, 4);
  int64_t width = 0, height = 0;
  uint32_t bits = 0, compression = 0;
  if (header == 12) {
    width = Field(b, 18, 2);
    height = Field(b, 20, 2);
    bits = Field(b, 24, 2);
  } else if (header >= 40 && b.size() >= 34) {
    // The signed cast keeps the mark of a top-down file: 0xFFFFFFFE becomes height -2.
    width = static_cast<int32_t>(Field(b, 18, 4));
    height = static_cast<int32_t>(Field(b, 22, 4));
    bits = Field(b, 28, 2);
    compression = Field(b, 30, 4);
  } else {
    return false;
  }
  if (offset >= b.size() || width <= 0) return false;
  if (compression != 0) return true;
  // width < 2^31 and bits < 2^16 keep the stride below 2^45; the scan lines
  // are counted against the bytes by division, never multiplied out.
  const int64_t stride = (width * bits + 31) / 32 * 4;
  const int64_t lines = height < 0 ? -height : height;
  const int64_t pixel_bytes = static_cast<int64_t>(b.size()) - offset;
  // A bit count of 0 makes the stride 0, so it is tested before the division.
  return stride == 0 || lines <= pixel_bytes / stride;
}

bool TrueColourPixelsOf(std::string_view b, TrueColourPixels* out) {
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || Field(b, 14, 4) < 40) return false;
  const int64_t offset = Field(b, 10, 4);
  const int64_t width = static_cast<int32_t>(Field(b, 18, 4));
  const int64_t height = static_cast<int32_t>(Field(b, 22, 4));
  if (Field(b, 28, 2) != 24 || Field(b, 30, 4) != 0) return false;
  // Sizes Qt's images take; beyond them the general decoder says no.
  constexpr int64_t kMaxSide = 32767;
  const int64_t lines = height < 0 ? -height : height;
  if (width <= 0 || width > kMaxSide || lines == 0 || lines > kMaxSide) return false;
  const int64_t stride = (width * 3 + 3) / 4 * 4;
  // The offset is held within the file before the subtraction. For 3x2 the stride is 12: 78 bytes
  // leave (78 - 54) / 12 = 2 lines and pass, 77 leave 1 and fail.
  if (offset < 54 || offset > static_cast<int64_t>(b.size()) ||
      lines > (static_cast<int64_t>(b.size()) - offset) / stride) {
    return false;
  }
  // Nothing is written before this point, so a refused file leaves *out as it was. A bottom-up 3x2
  // picture at 54 gets offset 66 and step -12.
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(lines);
  // Positive heights are stored bottom-up.
  out->offset = height > 0 ? offset + (lines - 1) * stride : offset;
  out->step = height > 0 ? -stride : stride;
  return true;
}

}  // namespace quillmoor
