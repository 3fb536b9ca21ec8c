// BMP files: the header check, then the decoding and keying of what passes.
#include "fuzz/fuzz_targets.h"
#include "skin/bitmap.h"
#include "skin/bitmap_header.h"

namespace quillmoor::fuzz {

int BitmapTarget(const uint8_t* data, size_t size) {
  const std::string_view bytes = Bytes(data, size);
  const QImage image = BitmapFromBytes(bytes);
  Check(image.isNull() || PlausibleBitmap(bytes), "a picture from bytes the check refuses");
  return 0;
}

}  // namespace quillmoor::fuzz
