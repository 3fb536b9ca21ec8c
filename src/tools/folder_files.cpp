/*
 * Reads whole files and replaces them only when their bytes differ. WriteFileIfChanged compares
 * through ReadFileBytes first, then writes a .part file beside the target and renames it into
 * place.
 */
#include "tools/folder_files.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace quillmoor::tool {

namespace fs = std::filesystem;

bool ReadFileBytes(const fs::path& path, std::string* bytes) {
  bytes->clear();
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    bytes->clear();
    return false;
  }
  return true;
}

bool WriteFileIfChanged(const fs::path& path, std::string_view bytes, WriteCount* count,
                        std::string* error) {
  std::string old;
  // A missing file fails the read and so goes on to be written, even when bytes is empty.
  if (ReadFileBytes(path, &old) && old == bytes) {
    if (count) ++count->unchanged;
    return true;
  }
  std::error_code ec;
  // A bare file name has no parent path; ec then stays clear and the check below passes.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  if (ec) {
    *error = "cannot create folder " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  fs::path temp = path;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the one test below catches a failed open, write or flush.
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      *error = "cannot write " + path.string();
      return false;
    }
  }
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    *error = "cannot replace " + path.string() + ": " + ec.message();
    return false;
  }
  if (count) ++count->written;
  return true;
}

}  // namespace quillmoor::tool
