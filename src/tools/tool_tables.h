#pragma once

#include <string>

namespace quillmoor {
class CodeTable;
}

namespace quillmoor::tool {

// Loads the Wubi code tables of the program folder `folder` (UTF-8; empty:
// the folder of this executable) into *table. False, with *error set, when
// the folder cannot be found or holds none of the six table files.
bool LoadCodeTables(const std::string& folder, CodeTable* table, std::string* error);

}  // namespace quillmoor::tool
