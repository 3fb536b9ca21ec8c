/*
 * Splits the text at its last colon and tests host and port separately; both outputs are written
 * after the last check.
 */
#include "net/server_address.h"

#include <algorithm>

namespace quillmoor {

bool ParseServerAddress(std::string_view text, std::string* host, int* port) {
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view name = text.substr(0, colon);
  const std::string_view digits = text.substr(colon + 1);
  const auto bad_host_char = [](char c) {
    // Bytes from 0x80 up are refused too, which leaves printable ASCII for the host.
    return c == ':' || static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f;
  };
  if (std::any_of(name.begin(), name.end(), bad_host_char)) return false;
  // Five digits keep value at 99999 or less, so it cannot overflow before the range check.
  if (digits.empty() || digits.size() > 5) return false;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 65535) return false;
  *host = std::string(name);
  *port = value;
  return true;
}

}  // namespace quillmoor
