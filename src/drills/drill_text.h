#pragma once

#include <string_view>
#include <vector>

namespace quillmoor {

// Text helpers of the drills' files (GBK bytes; only ASCII white space and
// CR LF matter here, so two-byte characters pass untouched).

// `text` without white space (space, tab, CR, LF, VT, FF) at either end.
std::string_view TrimSpace(std::string_view text);

// The lines of a text of more than one byte, each ended by CR LF, a last line
// without one included; empty lines are kept. A text of at most one byte has
// no lines. The views point into `text`.
std::vector<std::string_view> CrLfLines(std::string_view text);

}  // namespace quillmoor
