#pragma once

#include <string_view>

namespace quillmoor {

// Whether the bytes can be a whole BMP file: the file header, an info header
// of the small form (12 bytes, 16-bit sizes) or the large form (40 or more),
// a positive width and, for uncompressed pixels, every scan line inside the
// file. A cut file is refused rather than shown half drawn; compressed forms
// are left to the decoder. Sizes are computed so that no header value, however
// large, can wrap round into a size that seems to fit.
bool PlausibleBitmap(std::string_view bytes);

}  // namespace quillmoor
