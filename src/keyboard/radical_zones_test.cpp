#include "keyboard/radical_zones.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "keyboard/radicals_geometry.h"
#include "platform/random.h"

namespace quillmoor {
namespace {

TEST(RadicalZones, LettersInZoneOrder) {
  EXPECT_EQ(LettersOfZones(kAllZones), "GFDSAHJKLMQWERTYUIOPXCVBN");
  EXPECT_EQ(LettersOfZones(0b10100), "QWERTXCVBN");
  EXPECT_EQ(LettersOfZones(0), "");
  EXPECT_EQ(ZoneOfLetter('g'), 0);
  EXPECT_EQ(ZoneOfLetter('M'), 1);
  EXPECT_EQ(ZoneOfLetter('n'), 4);
  EXPECT_EQ(ZoneOfLetter('Z'), -1);
}

TEST(RadicalZones, CheckBoxesFollowEachOtherOneWayOnly) {
  ZoneChoice choice;
  EXPECT_EQ(choice.Mask(), kAllZones);
  choice.SetZone(2, false);  // clearing a zone clears "all"
  EXPECT_FALSE(choice.All());
  choice.SetZone(2, true);  // ticking every zone again does not tick "all"
  EXPECT_FALSE(choice.All());
  choice.SetAll(false);  // clearing "all" leaves the zones alone
  EXPECT_EQ(choice.Mask(), kAllZones);
  for (int z = 0; z < kZoneCount; ++z) choice.SetZone(z, false);
  EXPECT_EQ(choice.Mask(), 0);  // the dialogs refuse this one
  choice.SetAll(true);
  EXPECT_TRUE(choice.All());
  EXPECT_EQ(choice.Mask(), kAllZones);
}

TEST(RadicalZones, SectionsEndAtAnEmptyLineAndLoseTheirLineBreaks) {
  const std::string text = "ab\r\ncd\r\n\r\nef\r\n\r\n\r\n\r\ngh\r\n";
  const auto sections = CutZoneSections(text);
  EXPECT_EQ(sections[0], "abcd");
  EXPECT_EQ(sections[1], "ef");
  EXPECT_EQ(sections[2], "");
  EXPECT_EQ(sections[3], "gh");
  EXPECT_EQ(sections[4], "");  // the text ends before zone 5
  EXPECT_EQ(ZonePool(text, 0b01011), "abcdefgh");
  EXPECT_EQ(ZonePool("", kAllZones), "");
}

TEST(RadicalZones, TextHas400CellsAMinuteFromThePool) {
  Random random(7);
  const std::string pool = "\xB0\xA1\xB0\xA2\xB0\xA3";
  const std::string text = ZoneText(pool, 90, random);
  ASSERT_EQ(text.size(), 800u);  // 90 s is one whole minute
  std::set<std::string> seen;
  for (size_t i = 0; i < text.size(); i += 2) seen.insert(text.substr(i, 2));
  EXPECT_EQ(seen, (std::set<std::string>{"\xB0\xA1", "\xB0\xA2", "\xB0\xA3"}));
  EXPECT_EQ(ZoneText(pool, 120, random).size(), 1600u);
  EXPECT_EQ(ZoneText(pool, 59, random), "");
  EXPECT_EQ(ZoneText("", 600, random), "");
}

TEST(RadicalPictures, StrokesTakeTheTextColourAndPaperTheBackground) {
  const struct {
    uint32_t pixel;
    int32_t text, back;
    uint32_t want;
  } cases[] = {
      {0x000000, 0x00FF00, 0x202020, 0x00FF00},  // stroke
      {0xFFFFFF, 0x00FF00, 0x202020, 0x202020},  // paper
      {0x000000, 0x0000FF, -1, 0x0000FF},        // transparent: stroke in T
      {0xFFFFFF, 0x0000FF, -1, 0xFFFFFF},        // and paper stays white
      {0x808080, 0x0000FF, -1, 0x8080FF},        // grey edge: T OR p
      {0x808080, 0x00FF00, 0x0000FF, 0x007F80},  // grey edge: (B AND p) OR (T AND NOT p)
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StatusPixel(c.pixel, c.text, c.back), c.want) << std::hex << c.pixel << " " << c.back;
  }
}

}  // namespace
}  // namespace quillmoor
