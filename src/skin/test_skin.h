#pragma once

// For tests: small hand-made skins. Writes BMP files (both header forms) and
// the two table files into a temporary program folder.

#include <QColor>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/gbk.h"
#include "platform/temp_folder.h"

namespace quillmoor {

// A 24-bit bottom-up BMP of w x h whose pixel (x, y) has colour(x, y). The
// small header form (12 bytes, 16-bit sizes) when `small_header`.
inline std::string BmpBytes(int w, int h, const std::function<QColor(int, int)>& colour,
                            bool small_header = false) {
  const int header = small_header ? 12 : 40;
  const int stride = (w * 3 + 3) / 4 * 4;
  const int offset = 14 + header;
  std::string b(static_cast<size_t>(offset + stride * h), '\0');
  auto put16 = [&](int at, int v) {
    b[static_cast<size_t>(at)] = static_cast<char>(v & 0xFF);
    b[static_cast<size_t>(at + 1)] = static_cast<char>((v >> 8) & 0xFF);
  };
  auto put32 = [&](int at, int v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, (v >> 16) & 0xFFFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<int>(b.size()));
  put32(10, offset);
  put32(14, header);
  if (small_header) {
    put16(18, w);
    put16(20, h);
    put16(22, 1);
    put16(24, 24);
  } else {
    put32(18, w);
    put32(22, h);
    put16(26, 1);
    put16(28, 24);
  }
  for (int y = 0; y < h; ++y) {
    const int row = offset + (h - 1 - y) * stride;
    for (int x = 0; x < w; ++x) {
      const QColor c = colour(x, y);
      b[static_cast<size_t>(row + 3 * x)] = static_cast<char>(c.blue());
      b[static_cast<size_t>(row + 3 * x + 1)] = static_cast<char>(c.green());
      b[static_cast<size_t>(row + 3 * x + 2)] = static_cast<char>(c.red());
    }
  }
  return b;
}

inline std::string SolidBmp(int w, int h, QColor c) {
  return BmpBytes(w, h, [c](int, int) { return c; });
}

// A program folder with a 1024x768 skin. Names are UTF-8 and relative to the
// skin folder; AppFolder() is the GBK folder to give the catalogue.
class TestSkin {
 public:
  void Picture(std::string_view name, const std::string& bytes) const {
    folder_.Write("Image/1024 768/" + std::string(name), bytes);
  }
  void Picture(std::string_view name, int w, int h, QColor c) const { Picture(name, SolidBmp(w, h, c)); }
  void Positions(std::string_view text) const { folder_.Write("Image/1024 768/image_pos.txt", text); }
  void Buttons(std::string_view text) const { folder_.Write("Image/1024 768/image_info.txt", text); }
  std::string AppFolder() const { return Utf8ToGbk(folder_.Path()); }
  const TempFolder& Folder() const { return folder_; }

 private:
  TempFolder folder_;
};

}  // namespace quillmoor
