#pragma once

#include <string>
#include <string_view>

namespace quillmoor {

// `utf8` as a JSON string literal, quotes included: " and \ escaped, control
// characters as \b \t \n \f \r or \u00XX; every other byte as it is.
std::string JsonString(std::string_view utf8);

}  // namespace quillmoor
