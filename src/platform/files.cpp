/*
 * Turns the program's GBK paths into UTF-8 paths on disk and does the file work on them: probing,
 * reading, mapping and listing. These entry points first pass their path through FileSystemPath,
 * which scans a folder only when a name is not there as written. Names are folded and compared in
 * UTF-8 and go back to GBK when a listing is returned. ShownPath and EqualsIgnoringCase work on
 * the GBK bytes without touching the disk, so they step over two-byte characters themselves.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/gbk.h"

namespace quillmoor {
namespace {

namespace fs = std::filesystem;

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// UTF-8 names: every byte of a multi-byte character is 0x80 or above, so
// folding single bytes never touches part of another character.
std::string FoldUtf8(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = FoldAscii(c);
  return out;
}

// lstat does not follow links, so a link whose target is gone still counts as present and keeps
// its name as written.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` that equals `name` without regard to ASCII case, or ""
// when there is none.
std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
  const std::string wanted = FoldUtf8(name);
  std::string best;
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string entry = it->path().filename().string();
    // A folder is read in no fixed order, so the scan runs to the end and keeps the smallest
    // matching name.
    if (FoldUtf8(entry) == wanted && (best.empty() || entry < best)) best = std::move(entry);
  }
  return best;
}

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (static_cast<unsigned char>(a[i]) >= 0x80) {
      // Lead byte and trail byte of one character: compared exactly.
      if (a[i] != b[i]) return false;
      if (++i < a.size() && a[i] != b[i]) return false;
      continue;
    }
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

std::string FileSystemPath(std::string_view gbk_path) {
  // Converted first: a GBK trail byte may be 0x5C ('\'), which must not split
  // the character; in UTF-8 no byte of a character is a separator.
  const std::string utf8 = GbkToUtf8(gbk_path);
  std::string result = !utf8.empty() && utf8[0] == '/' ? "/" : "";
  bool resolving = true;  // false once a component did not exist
  size_t start = 0;
  // After the last component `start` is one past the size, which ends the loop; for "a/" the last
  // round sees an empty component and drops it.
  while (start <= utf8.size()) {
    size_t end = utf8.find_first_of("\\/", start);
    if (end == std::string::npos) end = utf8.size();
    std::string component = utf8.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    if (!result.empty() && result.back() != '/') result += '/';
    // Once a component is missing nothing below it can be looked up, so later names skip the disk
    // and stay as written.
    if (component != ".." && resolving && !Exists(result + component)) {
      std::string found = FindIgnoringCase(result, component);
      if (found.empty()) {
        resolving = false;
      } else {
        component = std::move(found);
      }
    }
    result += component;
  }
  const char last = utf8.empty() ? '\0' : utf8.back();
  // An empty result means the current folder; adding a separator to it, as for ".\", would name
  // the root instead.
  if ((last == '\\' || last == '/') && !result.empty() && result.back() != '/') result += '/';
  return result;
}

bool CanWriteInFolder(std::string_view gbk_folder) {
  std::string probe = FileSystemPath(gbk_folder);
  if (!probe.empty() && probe.back() != '/') probe += '/';
  probe += ".quillmoor-write-check-" + std::to_string(getpid());
  // O_EXCL fails if the name is taken, so the probe never opens or removes a file that was already
  // there.
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

bool ReadWholeFile(std::string_view gbk_path, std::string* contents) {
  contents->clear();
  const std::string path = FileSystemPath(gbk_path);
  std::error_code ec;
  // Opening a folder for reading can succeed on Linux, so folders are refused before the stream is
  // made.
  if (path.empty() || fs::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size > 0) {
    in.seekg(0, std::ios::beg);
    contents->resize(static_cast<size_t>(size));
    in.read(contents->data(), size);
    // Fewer bytes than measured, as when the file shrinks in between, count as a failure, and no
    // partial text is left.
    if (in.gcount() != size) {
      contents->clear();
      return false;
    }
  }
  return !in.bad();
}

MappedFile::MappedFile(std::string_view gbk_path) {
  const std::string path = FileSystemPath(gbk_path);
  if (path.empty()) return;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    size_ = static_cast<size_t>(info.st_size);
    // mmap refuses a length of zero, so an empty file counts as open with no mapping behind it.
    if (size_ == 0) {
      open_ = true;
    } else {
      // Read whole, so the pages come in one go rather than one fault each.
      void* data = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (data != MAP_FAILED) {
        data_ = data;
        open_ = true;
      } else {
        size_ = 0;
      }
    }
  }
  ::close(fd);
}

MappedFile::~MappedFile() {
  if (data_ != nullptr) ::munmap(data_, size_);
}

std::vector<FolderEntry> ListFolder(std::string_view gbk_folder, std::string_view suffix) {
  struct Found {
    std::string folded;
    std::string utf8;
    bool is_folder;
  };
  std::vector<Found> found;
  // In UTF-8 a suffix cannot match from the middle of a character, as it could on GBK trail bytes.
  const std::string folded_suffix = FoldUtf8(GbkToUtf8(suffix));
  const std::string resolved = FileSystemPath(gbk_folder);
  const fs::path folder = resolved.empty() ? fs::path(".") : fs::path(resolved);
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::string folded = FoldUtf8(name);
    if (folded.size() < folded_suffix.size() ||
        folded.compare(folded.size() - folded_suffix.size(), folded_suffix.size(), folded_suffix) != 0) {
      continue;
    }
    // A separate error code: a failed type query lists the entry as no folder and does not end the
    // loop, which tests `ec`.
    std::error_code type_ec;
    const bool is_folder = it->is_directory(type_ec);
    found.push_back({std::move(folded), std::move(name), is_folder});
  }
  // Sorted before the conversion to GBK, which may turn different names into the same '?' text.
  // Names within one folder differ, so the byte tie-break fixes the order fully.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.folded != b.folded ? a.folded < b.folded : a.utf8 < b.utf8;
  });
  std::vector<FolderEntry> entries;
  entries.reserve(found.size());
  for (const Found& f : found) entries.push_back({Utf8ToGbk(f.utf8), f.is_folder});
  return entries;
}

std::string ShownPath(std::string_view gbk_path) {
  std::string shown(gbk_path);
  for (size_t i = 0; i < shown.size(); ++i) {
    if (static_cast<unsigned char>(shown[i]) >= 0x81) {
      ++i;  // a two-byte character: its trail byte may be 0x5C
    } else if (shown[i] == '\\') {
      shown[i] = '/';
    }
  }
  return shown;
}

}  // namespace quillmoor
