/*
 * Builds a table that maps short keys, cut from picture file names, to picture numbers, and draws
 * random drill sequences from it. Files are added in listing order and the table is then sorted;
 * lookups rely on that order. The drawing step filters the table by zone letters and joins the
 * picks into one string.
 */
#include "keyboard/radical_keys.h"

#include <algorithm>

#include "keyboard/radical_zones.h"
#include "platform/files.h"
#include "platform/random.h"
#include "skin/screen_layout.h"

namespace quillmoor {

std::string RadicalDrillKey(std::string_view file_name) {
  std::string key = RadicalKey(file_name);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

// Rows go at the end, so Sort must run after the last Add and before Find.
bool RadicalKeyTable::Add(std::string_view file_name, int picture) {
  if (static_cast<int>(rows_.size()) >= kMaxRadicals) return false;
  rows_.push_back({RadicalDrillKey(file_name), picture});
  return true;
}

// Stability keeps files that share a key in the order they were added, so Find returns the first
// of them.
void RadicalKeyTable::Sort() {
  std::stable_sort(rows_.begin(), rows_.end(),
                   [](const RadicalKeyRow& a, const RadicalKeyRow& b) { return a.key < b.key; });
}

const RadicalKeyRow* RadicalKeyTable::Find(std::string_view key) const {
  // The search stops at the first row not below the key, which may be a different one: G02 among
  // A01, G01 and H01 lands on H01, so equality is tested too.
  auto it = std::lower_bound(rows_.begin(), rows_.end(), key,
                             [](const RadicalKeyRow& row, std::string_view k) { return row.key < k; });
  return it != rows_.end() && it->key == key ? &*it : nullptr;
}

std::vector<std::string> RadicalKeyTable::KeysStartingWith(std::string_view letters) const {
  std::vector<std::string> keys;
  for (const RadicalKeyRow& row : rows_) {
    // Files sharing a key each contribute an entry, which makes that key likelier to be drawn.
    if (letters.find(row.key[0]) != std::string_view::npos) keys.push_back(row.key);
  }
  return keys;
}

RadicalKeyTable ReadRadicalKeys(const std::string& folder) {
  RadicalKeyTable keys;
  int picture = 0;
  for (const FolderEntry& entry : ListFolder(folder, ".bmp")) {
    if (!entry.is_folder) keys.Add(entry.name, picture++);
  }
  keys.Sort();
  return keys;
}

std::string RandomRadicalSequence(const RadicalKeyTable& keys, int zone_mask, int count, Random& random) {
  const std::vector<std::string> candidates = keys.KeysStartingWith(LettersOfZones(zone_mask));
  std::string sequence;
  // Leaving here also keeps the remainder below from dividing by zero.
  if (candidates.empty()) return sequence;
  sequence.reserve(static_cast<size_t>(count) * 3);
  for (int i = 0; i < count; ++i)
    sequence += candidates[static_cast<size_t>(random.Next()) % candidates.size()];
  return sequence;
}

}  // namespace quillmoor
