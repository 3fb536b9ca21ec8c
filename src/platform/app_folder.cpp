/*
 * Finds the program's folders from the running executable and prepares a private runtime folder.
 * An empty string stands for an unknown folder and is passed through unchanged.
 */
#include "platform/app_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace quillmoor {

std::string ExecutableFolder() {
  char path[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n <= 0) return std::string();
  std::string exe(path, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return std::string();
  return exe.substr(0, slash + 1);
}

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string ShippedFolder(const std::string& exe_folder) {
  namespace fs = std::filesystem;
  if (exe_folder.empty()) return {};
  std::error_code ec;
  if (fs::is_regular_file(fs::path(exe_folder) / kSettingsFile, ec)) return WithSlash(exe_folder);
  const fs::path installed =
      fs::path(WithSlash(exe_folder)).parent_path().parent_path() / "share" / "quillmoor";
  if (fs::is_directory(installed, ec)) return WithSlash(installed.string());
  return WithSlash(exe_folder);
}

void EnsureRuntimeFolder() {
  if (std::getenv("XDG_RUNTIME_DIR") != nullptr) return;
  const std::string dir = "/tmp/quillmoor-runtime-" + std::to_string(getuid());
  // The result is not needed: the folder may exist from an earlier run, and the lstat check
  // decides.
  mkdir(dir.c_str(), 0700);
  struct stat st {};
  // Not a link someone else laid there: a real folder of this user's.
  if (lstat(dir.c_str(), &st) == 0 && st.st_uid == getuid() && S_ISDIR(st.st_mode)) {
    chmod(dir.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  }
}

}  // namespace quillmoor
