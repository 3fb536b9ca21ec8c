#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmoor {

// Files of the program folder as the program names them: GBK text with '\'
// (or '/') between the components, e.g. AppFolder + "Image\1024 768\KB_WB\1.bmp".
// Names on disk are UTF-8, and their case need not match the name the program
// holds, so every component is looked up in its folder without regard to ASCII
// case. Nothing here throws.

// The UTF-8 file-system path for a program path. A path that starts with '/' is
// absolute, any other is relative to the current folder. Empty and "."
// components are dropped, ".." is kept as it stands. Each component is taken as
// written when it exists; otherwise the folder's entry that equals it without
// regard to ASCII case (the first in byte order if several do). A component
// that matches nothing is kept as written, and so is everything after it, so the
// result can name a file about to be created. A trailing separator is kept.
std::string FileSystemPath(std::string_view gbk_path);

// Whether a file can be made in the folder named by the program path (tried
// with a file that is removed again): permissions alone do not tell, for a
// read-only mount or a folder that is not there.
bool CanWriteInFolder(std::string_view gbk_folder);

// Reads the whole file named by the program path into `contents` (bytes as
// stored). Returns false, with `contents` empty, when it cannot be read or is a
// folder.
bool ReadWholeFile(std::string_view gbk_path, std::string* contents);

// A file named by a program path, mapped into memory read-only: for large
// files read once (the code tables), whose bytes then need no copy on the
// heap. The mapping goes with the object.
class MappedFile {
 public:
  explicit MappedFile(std::string_view gbk_path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // False when the file cannot be read or is a folder (Bytes() is empty).
  bool IsOpen() const { return open_; }
  std::string_view Bytes() const { return {static_cast<const char*>(data_), size_}; }

 private:
  bool open_ = false;
  void* data_ = nullptr;
  size_t size_ = 0;
};

// One entry of a folder listing: its name converted to GBK (a character GBK
// cannot hold becomes '?') and whether it is a folder.
struct FolderEntry {
  std::string name;
  bool is_folder = false;
};

// The entries of the folder named by the program path, without "." and "..",
// ordered by name without regard to ASCII case (then by bytes), so that every
// listing of the same folder comes in the same order. With a non-empty `suffix`
// (GBK, e.g. ".bmp") only entries whose name ends with it, ignoring ASCII case,
// are listed. A folder that cannot be read lists nothing.
std::vector<FolderEntry> ListFolder(std::string_view gbk_folder, std::string_view suffix = {});

// A program path as the learner sees it: one separator style ('/') throughout.
std::string ShownPath(std::string_view gbk_path);

// Compares GBK text without regard to ASCII case. The trail byte of a two-byte
// character is compared as it stands, so distinct characters never match.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace quillmoor
