#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmoor {

// An INI file read and written key by key, with the reading rules the program's
// settings depend on:
//  - lines "[section]" open a section, "key=value" lines belong to the last
//    section opened, lines starting with ';' are comments; leading and trailing
//    blanks of names and values are dropped, and a value enclosed in a matching
//    pair of '"' or '\'' loses the pair;
//  - section and key names match without regard to ASCII case; the first
//    matching section and, inside it, the first matching key count;
//  - a string is read into a buffer of kStringBufferSize bytes, so at most 299
//    bytes come back (never half of a GBK character);
//  - an integer is a signed decimal number with an optional leading '-' or '+';
//    reading stops at the first other character, so a value that is not a
//    number reads as 0; a missing key or an empty value gives the default;
//  - a file that does not exist reads as all defaults.
// Every call reads the file afresh. Texts (names, values, the path) are GBK.
class ProfileFile {
 public:
  static constexpr size_t kStringBufferSize = 300;

  // `gbk_path` is a program path (platform/files.h); the file need not exist.
  explicit ProfileFile(std::string gbk_path) : path_(std::move(gbk_path)) {}

  // The value of `key` in `section`, or `default_value` when there is none, cut
  // to fit a buffer of `buffer_size` bytes with its terminator.
  std::string GetString(std::string_view section, std::string_view key, std::string_view default_value,
                        size_t buffer_size = kStringBufferSize) const;

  int GetInt(std::string_view section, std::string_view key, int default_value) const;

  // Sets `key` in `section` to `value`. The key's line is replaced in place; a
  // new key goes after the last key of its section, a new section at the end of
  // the file, which is created when missing. Every other line (keys, comments,
  // blank lines, line endings) stays byte for byte. The file is replaced as a
  // whole (written beside it, then renamed), so a failed write leaves the old
  // file intact. Returns false when the file cannot be written, or when a name
  // or the value holds a line break (or the key an '=', the section a ']'),
  // which would change other lines of the file.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);

  // WriteString with the value formatted as "%d".
  bool WriteInt(std::string_view section, std::string_view key, int value);

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace quillmoor
