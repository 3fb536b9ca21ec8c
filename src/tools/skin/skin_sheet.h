#pragma once

#include <filesystem>
#include <string>

namespace quillmoor::tool {

// Draws one PNG contact sheet of every *.bmp below `skin_folder` (sorted by
// path), each with its file name and size; pixels of the transparent key
// colour are shown as a grey checkerboard. Returns false with a reason.
bool BuildContactSheet(const std::filesystem::path& skin_folder,
                       const std::filesystem::path& out_png, std::string* error);

}  // namespace quillmoor::tool
