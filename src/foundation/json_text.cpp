/*
 * Copies the input into a quoted literal byte by byte without checking that it is valid UTF-8, so
 * multi-byte sequences pass through whole.
 */
#include "foundation/json_text.h"

#include <cstdio>

namespace quillmoor {

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char ch : utf8) {
    // Unsigned, because bytes from 0x80 up would be negative in a signed char and pass the c <
    // 0x20 test.
    auto c = static_cast<unsigned char>(ch);
    const char* shorthand = nullptr;
    switch (c) {
      case '"': shorthand = "\\\""; break;
      case '\\': shorthand = "\\\\"; break;
      case '\b': shorthand = "\\b"; break;
      case '\t': shorthand = "\\t"; break;
      case '\n': shorthand = "\\n"; break;
      case '\f': shorthand = "\\f"; break;
      case '\r': shorthand = "\\r"; break;
      default: break;
    }
    if (shorthand != nullptr) {
      out += shorthand;
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

}  // namespace quillmoor
