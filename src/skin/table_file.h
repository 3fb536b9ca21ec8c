#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmoor {

// The line format of the program's comma-separated table files (skin buttons
// and positions, keyboard layouts, finger charts, bill positions): one row per
// line, each field ended by a comma.
//
// The text is trimmed of white space at both ends (fewer than 2 bytes left: no
// rows), cut at every CR LF, and empty lines are skipped. A line gets a final
// "," when it has none; its fields are the pieces before its first
// `field_count` commas, so a line with fewer commas is skipped and anything
// after the last field is ignored. Fields are not trimmed.
using TableLine = std::vector<std::string>;

std::vector<TableLine> ParseTableText(std::string_view text, int field_count);

// ParseTableText over a whole file of the program folder (a GBK program path);
// a file that cannot be read gives no rows.
std::vector<TableLine> ReadTableFile(std::string_view gbk_path, int field_count);

// A numeric field read like the C library's decimal conversion: leading white
// space skipped, an optional sign, then digits up to the first other byte; no
// digits give 0. Values beyond the int range are clamped.
int TableInt(std::string_view field);

// Pixel coordinates and sizes in the skin's tables (buttons, positions, keys,
// fingers) lie within +-kMaxSkinCoordinate, far beyond any screen; a row with
// a value outside is refused, so that the sums and differences the pages make
// of a few of them stay inside int.
inline constexpr int kMaxSkinCoordinate = 1 << 20;
inline bool IsSkinCoordinate(int value) { return value >= -kMaxSkinCoordinate && value <= kMaxSkinCoordinate; }

}  // namespace quillmoor
