/*
 * Maps letters to keyboard zones, keeps the ticks of a zone dialog and makes random practice text
 * from zone material. A bit mask links the parts: the ticks produce it, and it selects either
 * letters or text sections. For text, the material is cut into sections, the selected ones are
 * pooled, and two-byte cells are drawn from the pool.
 */
#include "keyboard/radical_zones.h"

#include "platform/random.h"

namespace quillmoor {
namespace {

constexpr std::string_view kZoneLetters[kZoneCount] = {"GFDSA", "HJKLM", "QWERT", "YUIOP", "XCVBN"};
constexpr std::string_view kSectionEnd = "\r\n\r\n";
constexpr int kCellsPerMinute = 400;

}  // namespace

int ZoneOfLetter(char letter) {
  const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  for (int z = 0; z < kZoneCount; ++z) {
    if (kZoneLetters[z].find(upper) != std::string_view::npos) return z;
  }
  return -1;
}

std::string LettersOfZones(int mask) {
  std::string letters;
  for (int z = 0; z < kZoneCount; ++z) {
    // Mask 0b10100 has bits 2 and 4 set and gives QWERT followed by XCVBN.
    if (mask & (1 << z)) letters += kZoneLetters[z];
  }
  return letters;
}

void ZoneChoice::SetAll(bool ticked) {
  all_ = ticked;
  if (ticked) zones_.fill(true);
}

void ZoneChoice::SetZone(int zone, bool ticked) {
  if (zone < 0 || zone >= kZoneCount) return;
  zones_[static_cast<size_t>(zone)] = ticked;
  // Ticking a zone leaves the flag alone, even when it was the last one missing.
  if (!ticked) all_ = false;
}

bool ZoneChoice::Zone(int zone) const {
  return zone >= 0 && zone < kZoneCount && zones_[static_cast<size_t>(zone)];
}

int ZoneChoice::Mask() const {
  int mask = 0;
  for (int z = 0; z < kZoneCount; ++z) {
    if (zones_[static_cast<size_t>(z)]) mask |= 1 << z;
  }
  return mask;
}

std::array<std::string, kZoneCount> CutZoneSections(std::string_view text) {
  std::array<std::string, kZoneCount> sections;
  size_t start = 0;
  for (std::string& section : sections) {
    if (start >= text.size()) break;
    size_t end = text.find(kSectionEnd, start);
    if (end == std::string_view::npos) end = text.size();
    for (size_t i = start; i < end; ++i) {
      // The bound on i + 1 keeps the pair inside this section; a lone CR or LF is kept as text.
      if (text[i] == '\r' && i + 1 < end && text[i + 1] == '\n') {
        ++i;
      } else {
        section += text[i];
      }
    }
    // For "ab\r\ncd\r\n\r\nef" the first section ends at 6 and the next starts at 10. After a
    // section that ran to the end of the text, start lies past the size and the loop stops.
    start = end + kSectionEnd.size();
  }
  return sections;
}

std::string ZonePool(std::string_view text, int mask) {
  const auto sections = CutZoneSections(text);
  std::string pool;
  for (int z = 0; z < kZoneCount; ++z) {
    if (mask & (1 << z)) pool += sections[static_cast<size_t>(z)];
  }
  return pool;
}

std::string ZoneText(std::string_view pool, int exercise_seconds, Random& random) {
  const size_t cells = pool.size() / 2;
  if (cells == 0 || exercise_seconds < 60) return std::string();
  // The division comes first and drops part minutes: 90 seconds give 1 * 400 cells, or 800 bytes.
  const int n = exercise_seconds / 60 * kCellsPerMinute;
  std::string text;
  text.reserve(static_cast<size_t>(n) * 2);
  for (int i = 0; i < n; ++i) {
    // Taking the remainder before doubling keeps the offset even, so a two-byte character is never
    // split: with 3 cells, the value 7 gives cell 1 at byte 2.
    const size_t at = static_cast<size_t>(random.Next()) % cells * 2;
    text.append(pool.substr(at, 2));
  }
  return text;
}

}  // namespace quillmoor
