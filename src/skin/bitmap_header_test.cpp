#include "skin/bitmap_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quillmoor {
namespace {

// A file of the large header form with `pixel_bytes` bytes after the headers.
std::string Bmp(int32_t width, int32_t height, int bits, size_t pixel_bytes, int compression = 0) {
  std::string b(54 + pixel_bytes, '\0');
  auto put = [&](size_t at, uint32_t v, int size) {
    for (int i = 0; i < size; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, static_cast<uint32_t>(b.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, static_cast<uint32_t>(bits), 2);
  put(30, static_cast<uint32_t>(compression), 4);
  return b;
}

// Whether a file can be a bitmap at all, and whether it is the 24-bit form
// read by the program's own pass (the rest go to Qt's decoder).
TEST(PlausibleBitmap, ScanLinesMustBeInTheFile) {
  struct Case {
    const char* what;
    std::string bytes;
    bool plausible;
    bool true_colour;
  } cases[] = {
      {"3x2 at 24 bits, lines of 12 bytes", Bmp(3, 2, 24, 24), true, true},
      {"one byte short", Bmp(3, 2, 24, 23), false, false},
      {"top-down", Bmp(3, -2, 24, 24), true, true},
      {"no width", Bmp(0, 2, 24, 24), false, false},
      {"8 bits: a palette", Bmp(3, 2, 8, 16), true, false},
      {"compressed: left to the decoder", Bmp(3, 2, 8, 1, 1), true, false},
      // stride * height is 2^64 - 2^33: it wrapped round to a negative size.
      {"width and height near 2^31", Bmp(0x7fffffff, INT32_MIN, 32, 16), false, false},
      {"widest lines, one of them", Bmp(0x7fffffff, 1, 0xffff, 16), false, false},
      {"height near 2^31", Bmp(1, 0x7fffffff, 32, 16), false, false},
      {"24 bits, height near 2^31", Bmp(1, -0x7fffffff, 24, 16), false, false},
      {"not a bitmap", "BA" + Bmp(3, 2, 24, 24).substr(2), false, false},
      {"header cut", Bmp(3, 2, 24, 24).substr(0, 30), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlausibleBitmap(c.bytes), c.plausible) << c.what;
    TrueColourPixels layout;
    EXPECT_EQ(TrueColourPixelsOf(c.bytes, &layout), c.true_colour) << c.what;
  }
  TrueColourPixels bottom_up, top_down;
  ASSERT_TRUE(TrueColourPixelsOf(Bmp(3, 2, 24, 24), &bottom_up));
  ASSERT_TRUE(TrueColourPixelsOf(Bmp(3, -2, 24, 24), &top_down));
  EXPECT_EQ(bottom_up.offset, top_down.offset + 12);  // the last line of the file is the top one
  EXPECT_EQ(bottom_up.step, -12);
  EXPECT_EQ(top_down.step, 12);
}

}  // namespace
}  // namespace quillmoor
