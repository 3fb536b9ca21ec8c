/*
 * Turns a book's answer files, one per item with a line per page, into pages holding all items,
 * and formats single answers for print.
 */
#include "drills/voucher_book.h"

#include <algorithm>

#include "platform/files.h"

namespace quillmoor {

bool ReadPrintedVoucherBook(const std::string& folder, int row, PrintedVoucherBook* out) {
  const std::vector<VoucherBook> books = ReadVoucherBooks(folder);
  if (row < 0 || row >= static_cast<int>(books.size())) return false;
  out->book = books[static_cast<size_t>(row)];
  out->pages.clear();
  for (int item = 0; item < PrintedVoucherBook::kItems; ++item) {
    std::string text;
    // A missing file is no failure: its item stays empty on every page.
    if (!ReadWholeFile(VoucherAnswerPath(folder, out->book, item), &text)) continue;
    const std::vector<std::string> answers = ParseVoucherAnswers(text);
    // Only ever grows: files of 3 and 5 lines give 5 pages, the shorter item empty on the last
    // two.
    if (out->pages.size() < answers.size()) out->pages.resize(answers.size());
    for (size_t p = 0; p < answers.size(); ++p) out->pages[p][static_cast<size_t>(item)] = answers[p];
  }
  return true;
}

std::string VoucherPrintedAmount(std::string_view answer) {
  // Without a point, npos becomes the size and `rest` is empty.
  const size_t point = std::min(answer.find('.'), answer.size());
  const std::string_view whole = answer.substr(0, point);
  const std::string_view rest = answer.substr(point);
  const bool digits = !whole.empty() && whole.find_first_not_of("0123456789") == std::string_view::npos &&
                      rest.substr(std::min<size_t>(1, rest.size())).find_first_not_of("0123456789") ==
                          std::string_view::npos;
  if (!digits) return std::string(answer);
  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    // In 1234567 a comma goes before the 2 and the 5, with 6 and 3 digits left.
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  return grouped + std::string(rest);
}

}  // namespace quillmoor
