#pragma once

#include <filesystem>
#include <string>

namespace quillmoor::tool {

// What build-folder reads: the repository's content/ folder and the Wubi 86
// dictionary the code tables are made from.
struct FolderSources {
  std::filesystem::path content_dir;
  std::string wubi_dictionary = "/usr/share/rime-data/wubi86.dict.yaml";
};

// Assembles a complete program folder in `folder` (created when missing):
// material converted to GBK, Wubi code tables and the files generated with
// them, the skin, set.ini and the database with the catalogue. Every step
// writes a file only when its bytes change, so building again changes nothing.
//
// The program folder is also where the program keeps the learners' data, so a
// rebuild keeps it: set.ini only gains missing keys, and an existing database
// only has its catalogue tables refreshed (scores, logins and reading positions
// stay). The catalogue is validated first and its material paths are checked
// once the material is in place; any fault stops the build before the database
// is touched. Returns false with one message in *error; *summary tells what
// was done.
bool BuildFolder(const std::filesystem::path& folder, const FolderSources& sources, std::string* summary,
                 std::string* error);

}  // namespace quillmoor::tool
