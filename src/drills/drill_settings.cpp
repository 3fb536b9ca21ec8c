/*
 * Reads and writes the fixed-size, NUL-padded book name of the voucher settings.
 */
#include "drills/drill_settings.h"

#include <algorithm>
#include <cstring>

namespace quillmoor {

std::string_view VoucherSettings::BookName() const {
  return std::string_view(book_name.data(), strnlen(book_name.data(), book_name.size()));
}

void VoucherSettings::SetBookName(std::string_view gbk) {
  book_name.fill('\0');
  // A 20-byte name keeps 15 bytes; the fill supplies the NUL.
  const size_t n = std::min(gbk.size(), kBookNameBytes - 1);
  std::memcpy(book_name.data(), gbk.data(), n);
}

}  // namespace quillmoor
