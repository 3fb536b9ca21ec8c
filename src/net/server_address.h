#pragma once

#include <string>
#include <string_view>

namespace quillmoor {

// A classroom server's address as a teacher writes it: HOST:PORT, a host name
// or dotted address without blanks or colons, a decimal port 1..65535. False,
// with nothing changed, for anything else.
bool ParseServerAddress(std::string_view text, std::string* host, int* port);

}  // namespace quillmoor
