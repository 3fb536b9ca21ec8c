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

// A teacher's file saved as UTF-8 (with or without a BOM) reads as the same
// text as one saved as GBK; a file that is neither is refused.
TEST(GbkTest, TextFilesAreReadAsUtf8OrGbk) {
  struct Case {
    std::string bytes;
    bool ok;
    std::string gbk;
  };
  const std::string chinese = Utf8ToGbk("春眠不觉晓，处处闻啼鸟。");
  const std::vector<Case> cases = {
      {"plain ascii\r\n", true, "plain ascii\r\n"},
      {"\xEF\xBB\xBFhello", true, "hello"},
      {"春眠不觉晓，处处闻啼鸟。", true, chinese},
      {"\xEF\xBB\xBF春眠不觉晓，处处闻啼鸟。", true, chinese},
      {chinese, true, chinese},
      {"\xFF\xFE" "a", false, "\xFF\xFE" "a"},  // UTF-16
  };
  for (const Case& c : cases) {
    std::string gbk;
    EXPECT_EQ(TextFileToGbk(c.bytes, &gbk), c.ok) << GbkToUtf8(c.bytes);
    EXPECT_EQ(gbk, c.gbk) << GbkToUtf8(c.bytes);
  }
}

}  // namespace
}  // namespace quillmoor
