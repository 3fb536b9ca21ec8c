#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillmoor::tool {

// How many files a folder build wrote and how many it found already up to date.
struct WriteCount {
  int written = 0;
  int unchanged = 0;
};

// Reads a whole file as raw bytes. Returns false (and leaves *bytes empty) when
// it cannot be read or is not a regular file.
bool ReadFileBytes(const std::filesystem::path& path, std::string* bytes);

// Makes `path` hold exactly `bytes`. A file that already holds them is not
// touched (its time stamp stays), so a second build changes nothing. Otherwise
// the missing folders are created and the bytes are written beside the file and
// renamed over it, so a failed write never leaves half a file. `count` may be
// null. Returns false with a one-line reason in *error.
bool WriteFileIfChanged(const std::filesystem::path& path, std::string_view bytes, WriteCount* count,
                        std::string* error);

}  // namespace quillmoor::tool
