#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmoor {

class Random;

// A radical's key: the first 3 bytes of its picture's file name (blank-padded
// when shorter), ASCII letters upper-cased. Its first byte is the letter of
// the key on which the radical lies.
std::string RadicalDrillKey(std::string_view file_name);

// One row of the key table: a key and the pictures made from its file, by the
// index the window gave them (-1: the file gave no picture).
struct RadicalKeyRow {
  std::string key;
  int picture = -1;
};

// The radicals drill's key table, sorted by key once filled. At most
// kMaxRadicals files are taken; further ones are ignored.
class RadicalKeyTable {
 public:
  static constexpr int kMaxRadicals = 333;

  // Appends the key of `file_name`; false (nothing added) once full.
  bool Add(std::string_view file_name, int picture);
  void Sort();

  // The row of `key`, or null when no picture file has it.
  const RadicalKeyRow* Find(std::string_view key) const;
  // The keys whose first byte is one of `letters`, in key order.
  std::vector<std::string> KeysStartingWith(std::string_view letters) const;

  const std::vector<RadicalKeyRow>& Rows() const { return rows_; }

 private:
  std::vector<RadicalKeyRow> rows_;
};

// The key table of the "*.bmp" files in `folder` (GBK path), folders left
// out, in listing order with pictures numbered from 0; sorted.
RadicalKeyTable ReadRadicalKeys(const std::string& folder);

// `count` keys drawn uniformly (by remainder) from the keys on the letters of
// the zones `zone_mask` selects, back to back; empty without such a key. The
// generator is used as it stands.
std::string RandomRadicalSequence(const RadicalKeyTable& keys, int zone_mask, int count, Random& random);

}  // namespace quillmoor
