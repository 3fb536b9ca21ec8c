/*
 * Turns comma-separated table text into rows of string fields and reads integers out of single
 * fields. ReadTableFile loads a file and hands its contents to ParseTableText, which trims the
 * whole text, walks it line by line and lets SplitLine append a row or drop the line. TableInt
 * stands apart from that path and works on one field at a time.
 */
#include "skin/table_file.h"

#include <climits>

#include "platform/files.h"

namespace quillmoor {
namespace {

bool IsTableSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The line must not be empty, because back() is read at once; ParseTableText passes only non-empty
// ones. With field_count 2, "a,b,c" and "a,b" both give a and b, while "a" adds no row.
void SplitLine(std::string_view line, int field_count, std::vector<TableLine>* rows) {
  std::string text(line);
  if (text.back() != ',') text.push_back(',');
  TableLine fields;
  fields.reserve(static_cast<size_t>(field_count));
  size_t start = 0;
  while (static_cast<int>(fields.size()) < field_count) {
    const size_t comma = text.find(',', start);
    if (comma == std::string::npos) return;  // too few fields: the line is skipped
    fields.emplace_back(text, start, comma - start);
    start = comma + 1;
  }
  rows->push_back(std::move(fields));
}

}  // namespace

std::vector<TableLine> ParseTableText(std::string_view text, int field_count) {
  std::vector<TableLine> rows;
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsTableSpace(text[begin])) ++begin;
  while (end > begin && IsTableSpace(text[end - 1])) --end;
  if (end - begin < 2 || field_count <= 0) return rows;
  text = text.substr(begin, end - begin);
  size_t start = 0;
  while (start < text.size()) {
    size_t stop = text.find("\r\n", start);
    if (stop == std::string_view::npos) stop = text.size();
    if (stop > start) SplitLine(text.substr(start, stop - start), field_count, &rows);
    // After the last line stop is the text size, so start lands past the end and the loop
    // finishes.
    start = stop + 2;
  }
  return rows;
}

std::vector<TableLine> ReadTableFile(std::string_view gbk_path, int field_count) {
  std::string contents;
  if (!ReadWholeFile(gbk_path, &contents)) return {};
  return ParseTableText(contents, field_count);
}

int TableInt(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && IsTableSpace(field[i])) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  long long value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10 + (field[i] - '0');
    // Holding the value at INT_MAX + 1 keeps long digit runs from overflowing and still lets a
    // minus sign reach INT_MIN: "-99999999999" stops at 2147483648 and becomes -2147483648.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace quillmoor
