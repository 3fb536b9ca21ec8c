#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quillmoor {

// Name of the input table's optional third column: each row's position in the
// file as 4 bytes, most significant first, so that comparing the cells byte by
// byte orders rows as the file does.
inline constexpr char kOrderColumn[] = "Order";
std::string OrderBytes(int position);

// The bytes of a code-table file: one data packet (command 0, all sections) of
// two text columns named column0 and column1, one row per pair in the given
// order; with_order adds the kOrderColumn column.
std::string TablePacket(const std::vector<std::pair<std::string, std::string>>& rows,
                        const char* column0, const char* column1, bool with_order = false);

}  // namespace quillmoor
