#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "drills/voucher_drill.h"

namespace quillmoor {

// A voucher book as it is printed for learners without one: page by page,
// each with its five items, from the same answer files the drill checks.
struct PrintedVoucherBook {
  static constexpr int kItems = 5;
  VoucherBook book;
  // pages[p][k]: the answer of item k + 1 on page p + 1 (GBK); empty where an
  // answer file is missing or shorter.
  std::vector<std::array<std::string, kItems>> pages;
};

// Row `row` (0-based) of the book table below `folder` (program folder, GBK,
// trailing separator) with its answers; as many pages as the longest answer
// file has lines. False when the table has no such row.
bool ReadPrintedVoucherBook(const std::string& folder, int row, PrintedVoucherBook* out);

// An answer as a voucher prints it: the integer digits grouped in threes with
// "," ("1234567.50" → "1,234,567.50"). Text that is not digits with at most
// one point is printed as it stands.
std::string VoucherPrintedAmount(std::string_view answer);

}  // namespace quillmoor
