/*
 * Converts the bill, voucher and word settings to and from their 92-byte wire form. One table,
 * kWire, gives the field order to both the encoder and the decoder, so the two cannot drift apart.
 * Decoding fills a scratch set, checks it against kDrillOptionFields and only then hands it over.
 */
#include "net/drill_settings.h"

#include <algorithm>
#include <cstring>

namespace quillmoor {
namespace {

// The blocks' fields in their order on the wire; the book name sits between
// the voucher's reserved field and its start page.
struct WireField {
  int32_t* (*of)(DrillSettingsBlocks&);
  bool book_name_after = false;
};

// 19 integers of 4 bytes and the 16-byte name make the 92 of kDrillBlocksSize. A new row must
// raise that constant too, since the decoder's only length check relies on it.
constexpr WireField kWire[] = {
    {[](DrillSettingsBlocks& b) { return &b.bill.reserved; }},
    {[](DrillSettingsBlocks& b) { return &b.bill.unit_decimals; }},
    {[](DrillSettingsBlocks& b) { return &b.bill.quantity_decimals; }},
    {[](DrillSettingsBlocks& b) { return &b.bill.digits; }},
    {[](DrillSettingsBlocks& b) { return &b.bill.timing; }},
    {[](DrillSettingsBlocks& b) { return &b.bill.seconds; }},
    {[](DrillSettingsBlocks& b) { return &b.bill.count; }},
    {[](DrillSettingsBlocks& b) { return &b.bill.decimal_point; }},
    {[](DrillSettingsBlocks& b) { return &b.bill.enter_operator; }},
    {[](DrillSettingsBlocks& b) { return &b.voucher.reserved; }, true},
    {[](DrillSettingsBlocks& b) { return &b.voucher.start_page; }},
    {[](DrillSettingsBlocks& b) { return &b.voucher.start_item; }},
    {[](DrillSettingsBlocks& b) { return &b.voucher.random; }},
    {[](DrillSettingsBlocks& b) { return &b.voucher.page_count; }},
    {[](DrillSettingsBlocks& b) { return &b.word.reserved; }},
    {[](DrillSettingsBlocks& b) { return &b.word.mode; }},
    {[](DrillSettingsBlocks& b) { return &b.word.seconds; }},
    {[](DrillSettingsBlocks& b) { return &b.word.count; }},
    {[](DrillSettingsBlocks& b) { return &b.word.range; }},
};

}  // namespace

std::string_view VoucherSettings::BookName() const {
  // The bounded length keeps the view inside the array even without a NUL. It points into this
  // object and lives no longer.
  return std::string_view(book_name.data(), strnlen(book_name.data(), book_name.size()));
}

void VoucherSettings::SetBookName(std::string_view gbk) {
  // Clearing first leaves nothing of a longer old name and supplies the terminator; `gbk` must
  // therefore not view this same array.
  book_name.fill('\0');
  const size_t n = std::min(gbk.size(), kBookNameBytes - 1);
  std::memcpy(book_name.data(), gbk.data(), n);
}

std::string EncodeDrillBlocks(const DrillSettingsBlocks& blocks) {
  // The table's accessors take a non-const reference, hence the copy.
  DrillSettingsBlocks copy = blocks;
  std::string out;
  out.reserve(kDrillBlocksSize);
  for (const WireField& f : kWire) {
    const auto v = static_cast<uint32_t>(*f.of(copy));
    // 300 (0x12C) goes out as 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
    if (f.book_name_after) out.append(copy.voucher.book_name.data(), copy.voucher.book_name.size());
  }
  return out;
}

bool DecodeDrillBlocks(std::string_view bytes, DrillSettingsBlocks* blocks) {
  // Extra bytes after the first 92 are ignored.
  if (bytes.size() < kDrillBlocksSize) return false;
  DrillSettingsBlocks read;
  size_t at = 0;
  for (const WireField& f : kWire) {
    uint32_t v = 0;
    // Without the unsigned char step a byte such as 0xFF could sign-extend and overwrite the
    // higher bytes.
    for (int i = 0; i < 4; ++i) v |= uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    *f.of(read) = static_cast<int32_t>(v);
    at += 4;
    if (f.book_name_after) {
      std::memcpy(read.voucher.book_name.data(), bytes.data() + at, read.voucher.book_name.size());
      // Sixteen received bytes may hold no NUL, so the last one is forced.
      read.voucher.book_name.back() = '\0';
      at += read.voucher.book_name.size();
    }
  }
  for (const DrillOptionField& f : kDrillOptionFields) {
    // The range applies to the shown number: a stored start page of 99 shows as 100 and passes,
    // 100 shows as 101 and fails. 64 bits keep the addition from overflowing. The reserved fields
    // have no row and pass with any value.
    const int64_t shown = int64_t{*f.of(read)} + f.shown_offset;
    if (shown < f.range.low || shown > f.range.high) return false;
  }
  *blocks = read;
  return true;
}

}  // namespace quillmoor
