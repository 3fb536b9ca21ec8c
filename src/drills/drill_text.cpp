/*
 * Trims ASCII white space and splits text at CR LF by index arithmetic on views: no byte is
 * copied, so the results are valid only while the caller's text is.
 */
#include "drills/drill_text.h"

namespace quillmoor {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

std::string_view TrimSpace(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::vector<std::string_view> CrLfLines(std::string_view text) {
  std::vector<std::string_view> lines;
  if (text.size() <= 1) return lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t stop = text.find("\r\n", start);
    if (stop == std::string_view::npos) stop = text.size();
    lines.push_back(text.substr(start, stop - start));
    // After an unterminated last line this is two past the end, which ends the loop.
    start = stop + 2;
  }
  return lines;
}

}  // namespace quillmoor
