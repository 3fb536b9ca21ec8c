#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace quillmoor {

// The whole file at the UTF-8 path `path`, or "" when it cannot be read.
inline std::string ReadTestFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A fresh folder under $TMPDIR (or /tmp) for a test, removed with everything in
// it when the object goes. Paths are UTF-8; path() ends with '/'.
class TempFolder {
 public:
  TempFolder() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quillmoor-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) != nullptr) path_ = std::string(name.data()) + "/";
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // "" if the folder could not be made.
  const std::string& Path() const { return path_; }

  // Writes `bytes` to the file at `relative` (UTF-8, '/' separated), making
  // the folders on the way. Returns its full path.
  std::string Write(std::string_view relative, std::string_view bytes) const {
    const std::filesystem::path file = std::filesystem::path(path_) / std::string(relative);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
  }

  // Makes the folder at `relative` and those on the way.
  std::string MakeFolder(std::string_view relative) const {
    const std::filesystem::path folder = std::filesystem::path(path_) / std::string(relative);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder.string();
  }

 private:
  std::string path_;
};

}  // namespace quillmoor
