#pragma once

#include <cstdint>
#include <string_view>

namespace quillmoor {

// Whether the bytes can be a whole BMP file: the file header, an info header
// of the small form (12 bytes, 16-bit sizes) or the large form (40 or more),
// a positive width and, for uncompressed pixels, every scan line inside the
// file. A cut file is refused rather than shown half drawn; compressed forms
// are left to the decoder. Sizes are computed so that no header value, however
// large, can wrap round into a size that seems to fit.
bool PlausibleBitmap(std::string_view bytes);

// Where the pixels of an uncompressed 24-bit BMP of the large header form
// (the skin's own pictures) are: scan line y of the picture, top first, starts
// at offset + y * step bytes (step is negative for the usual bottom-up files)
// and holds width blue-green-red triples.
struct TrueColourPixels {
  int width = 0;
  int height = 0;
  int64_t offset = 0;
  int64_t step = 0;
};

// True for such a file whose every scan line lies inside the bytes, with the
// layout in *out; false for any other form, which is left to a general decoder.
bool TrueColourPixelsOf(std::string_view bytes, TrueColourPixels* out);

}  // namespace quillmoor
