#pragma once

#include <filesystem>
#include <string>

namespace quillmoor::tool {

// Draws every skin picture and writes every skin table file into the program
// folder `folder` (below "Image/1024 768/" and the other skin folders), from the
// recipes under `content_dir` (the repository's content/ folder). Writes a file
// only when its bytes change, so a second run changes nothing. Returns false with
// a one-line reason in *error on failure.
bool BuildSkin(const std::filesystem::path& folder, const std::filesystem::path& content_dir,
               std::string* error);

}  // namespace quillmoor::tool
