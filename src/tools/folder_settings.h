#pragma once

#include <filesystem>
#include <string>

#include "tools/folder_files.h"

namespace quillmoor::tool {

// Puts set.ini into the program folder from the authored source (UTF-8).
// The program writes the learner's settings back into this file, so a file
// that exists is never replaced: only the keys of the source it lacks are
// added (with the source's values); every key that is present keeps its value.
// A folder without set.ini gets the source converted to GBK with CR LF line
// ends. On success *db_name is the DBName the program will use (GBK).
bool InstallSettings(const std::filesystem::path& folder, const std::string& source_utf8, WriteCount* count,
                     std::string* db_name, std::string* error);

}  // namespace quillmoor::tool
