#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quillmoor {

class Random;

// The five zones of the Wubi keyboard, in zone order (bit 0 to bit 4 of a
// zone mask): 横 G F D S A, 竖 H J K L M, 撇 Q W E R T, 捺 Y U I O P,
// 折 X C V B N.
inline constexpr int kZoneCount = 5;
inline constexpr int kAllZones = (1 << kZoneCount) - 1;
// Their names as the zone dialogs show them (UTF-8).
inline constexpr const char* kZoneNames[kZoneCount] = {"一区（横）", "二区（竖）", "三区（撇）", "四区（捺）",
                                                       "五区（折）"};

// The zone (0..4) of a letter of either case, -1 for anything else.
int ZoneOfLetter(char letter);
// The letters of the zones a mask selects, in zone order.
std::string LettersOfZones(int mask);

// The check boxes of a zone dialog: "全字根练习" and one per zone, all ticked
// at first. Ticking the first ticks every zone; clearing a zone clears the
// first; nothing else follows by itself.
class ZoneChoice {
 public:
  void SetAll(bool ticked);
  void SetZone(int zone, bool ticked);
  bool All() const { return all_; }
  bool Zone(int zone) const;
  // Bit z for every ticked zone z.
  int Mask() const;

 private:
  bool all_ = true;
  std::array<bool, kZoneCount> zones_{true, true, true, true, true};
};

// The refusal of an empty choice (UTF-8).
inline constexpr const char kNoZoneMessage[] = "请选择练习区域";

// Zone text material from a GBK file of five sections, zone 1 to zone 5, each
// ending at the next CR LF CR LF (the last at the end of the text) and with
// its own CR LFs removed. Sections the text does not reach are empty.
std::array<std::string, kZoneCount> CutZoneSections(std::string_view text);
// The sections of the selected zones joined in zone order.
std::string ZonePool(std::string_view text, int mask);
// (seconds / 60) × 400 cells drawn from the pool's 2-byte cells, each at
// (random value mod cells) × 2; an empty pool gives no text. The generator is
// used as it stands (seed it first).
std::string ZoneText(std::string_view pool, int exercise_seconds, Random& random);

}  // namespace quillmoor
