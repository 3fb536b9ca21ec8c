#pragma once

#include <filesystem>
#include <string>

#include "tools/folder_files.h"

namespace quillmoor::tool {

// Converts one authored text (UTF-8, LF or CR LF line ends, optional byte-order
// mark) into the GBK bytes the program reads, with CR LF line ends. Returns
// false with the line number in *error when a character has no GBK form.
bool ConvertAuthoredText(const std::string& utf8, std::string* gbk, std::string* error);

// Copies every authored text (*.txt) below `source` (content/material) to the
// same place below `target` (the program folder's material folder) through
// ConvertAuthoredText. The authors' notes and the scripts in source/tools stay
// behind. Names stay UTF-8 on disk (the program converts its GBK names when it
// opens a file), but every name must have a GBK form, or the program could not
// name it. Files of `target` that have no source are left alone: other steps
// of the build write there too. Returns false with one message at the first fault.
bool CopyMaterial(const std::filesystem::path& source, const std::filesystem::path& target, WriteCount* count,
                  std::string* error);

}  // namespace quillmoor::tool
