/*
 * Parses the text of a number field and picks the message to show, checking the form before the
 * range.
 */
#include "store/number_field.h"

#include <cerrno>
#include <cstdlib>

#include "platform/gbk.h"

namespace quillmoor {

bool ParseWholeNumber(const std::string& text, long* value) {
  const char* begin = text.c_str();
  while (*begin == ' ' || *begin == '\t') ++begin;
  if (*begin == '\0') return false;
  char* end = nullptr;
  errno = 0;
  *value = std::strtol(begin, &end, 10);
  // The first test catches text without digits, such as "abc" or a lone sign. strtol reports
  // overflow only through errno, which is why it is cleared before the call.
  if (end == begin || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0';
}

std::string NumberFieldMessage(const std::string& text, int low, int high, long* value) {
  if (!ParseWholeNumber(text, value)) return Gbk("请键入一个整数。");
  if (*value < low || *value > high) {
    return Gbk("“请填入一个在") + std::to_string(low) + Gbk("和") + std::to_string(high) + Gbk("之间的整数。”");
  }
  return std::string();
}

}  // namespace quillmoor
