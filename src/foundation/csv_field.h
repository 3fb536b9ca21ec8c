#pragma once

#include <string>
#include <string_view>

namespace quillmoor {

// `field` as it goes into a line of comma-separated values: as it is, or in
// double quotes (inner quotes doubled) when it holds a comma, a quote or a
// line break. GBK trail bytes are 0x40 or above, so they never look like one
// of these. The score export and the classroom server's downloads share it.
std::string CsvField(std::string_view field);

}  // namespace quillmoor
