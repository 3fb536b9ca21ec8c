#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmoor::classroom {

// The names allowed into a lesson: a CSV file of contest number and name per
// line, in UTF-8 (with or without a byte-order mark) or GBK. Blank lines are
// skipped; a field may be put in '"' quotes; a line with one field names a
// learner without a contest number. Texts are held in GBK, as logins arrive.
class Roster {
 public:
  struct Entry {
    std::string login_code;  // empty: any contest number
    std::string login_id;
  };

  // Reads the file at the UTF-8 path. False with a one-line *error when it
  // cannot be read or names nobody.
  bool Load(const std::string& path, std::string* error);
  // The same from the file's bytes.
  bool Parse(std::string_view bytes, std::string* error);

  // Without a loaded roster every name is allowed. With one, the name must be
  // on it, and where its line gives a contest number the login's must match.
  bool Allows(std::string_view login_code, std::string_view login_id) const;

  bool Loaded() const { return loaded_; }
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  bool loaded_ = false;
  std::vector<Entry> entries_;
};

}  // namespace quillmoor::classroom
