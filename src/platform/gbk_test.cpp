#include "platform/gbk.h"

#include <gtest/gtest.h>

namespace quillmoor {
namespace {

TEST(Gbk, RoundTripsChineseAndAscii) {
  const std::string utf8 = "练习 typing，成绩！";
  const std::string gbk = Utf8ToGbk(utf8);
  EXPECT_EQ(gbk.substr(0, 4), "\xC1\xB7\xCF\xB0");  // 练习
  EXPECT_TRUE(IsValidGbk(gbk));
  EXPECT_EQ(GbkToUtf8(gbk), utf8);
}

TEST(Gbk, BadBytesGiveDefinedResults) {
  struct Case {
    std::string gbk;
    std::string utf8;
  } cases[] = {
      {"\xC1", "\xEF\xBF\xBD"},                     // lone lead byte at the end
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},           // byte that starts nothing
      {"\xC1\xB7\xC1", "练\xEF\xBF\xBD"},           // valid character, then a cut one
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << "input of " << c.gbk.size() << " bytes";
    EXPECT_FALSE(c.gbk.empty() ? false : IsValidGbk(c.gbk));
  }
  // Characters GBK cannot hold, and broken UTF-8, become '?'.
  EXPECT_EQ(Utf8ToGbk("a😀b"), "a?b");
  EXPECT_EQ(Utf8ToGbk("a\xE7" "b"), "a?b");
}

TEST(Gbk, TellsUtf8FromGbk) {
  struct Case {
    std::string text;
    bool utf8;
  } cases[] = {
      {"", true},
      {"abc,123", true},
      {"张三,练习😀", true},
      {Utf8ToGbk("张三,李四"), false},
      {"\xC0\xAF", false},          // overlong '/'
      {"\xED\xA0\x80", false},     // surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xE7\xBB", false},          // cut at the end
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.utf8) << GbkToUtf8(c.text);
}

}  // namespace
}  // namespace quillmoor
