// GBK and UTF-8 conversion both ways over any bytes.
#include "fuzz/fuzz_targets.h"
#include "platform/gbk.h"

namespace quillmoor::fuzz {

namespace {

// Walks one character at a time: the lead byte gives the length n, or 0 for a byte that cannot
// lead, such as 0x80 to 0xC1. E4 BD A0 gives n = 3, and both later bytes must have the form
// 10xxxxxx.
bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const size_t n = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                     : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    // Tested before the inner loop, so a character cut off by the end is never read past s.
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

}  // namespace

int GbkTarget(const uint8_t* data, size_t size) {
  const std::string_view bytes = Bytes(data, size);
  const std::string utf8 = GbkToUtf8(bytes);
  Check(IsUtf8(utf8), "GBK text converted to malformed UTF-8");
  // Bytes that are not valid GBK need not come back the same.
  if (IsValidGbk(bytes)) Check(Utf8ToGbk(utf8) == bytes, "valid GBK does not come back the same");
  const std::string gbk = Utf8ToGbk(bytes);
  Check(IsValidGbk(gbk), "UTF-8 converted to invalid GBK");
  return 0;
}

}  // namespace quillmoor::fuzz
