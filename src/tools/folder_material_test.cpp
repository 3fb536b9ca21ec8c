/*
 * Checks text conversion on strings and the copy on temporary folders, including a second run that
 * must write nothing.
 */
#include "tools/folder_material.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gbk.h"
#include "platform/temp_folder.h"

namespace quillmoor::tool {
namespace {

namespace fs = std::filesystem;

TEST(ConvertAuthoredTextTest, GivesGbkWithCrLf) {
  struct Case {
    std::string utf8;
    std::string gbk;
  };
  const Case cases[] = {
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\r\nb", "a\r\nb"},                      // CR LF kept, no break added at the end
      {"\xEF\xBB\xBF" "中文\n\n", Gbk("中文") + "\r\n\r\n"},  // byte-order mark dropped, empty lines kept
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string gbk, error;
    ASSERT_TRUE(ConvertAuthoredText(c.utf8, &gbk, &error)) << error;
    EXPECT_EQ(gbk, c.gbk);
  }
  std::string gbk, error;
  EXPECT_FALSE(ConvertAuthoredText("ok\nstill ok\nnot 😀 ok\n", &gbk, &error));
  EXPECT_EQ(error, "line 3 holds a character GBK cannot hold");
}

TEST(CopyMaterialTest, ConvertsTextsLeavesToolsAndRewritesNothingTheSecondTime) {
  TempFolder src, dst;
  src.Write("article/chinese/秋天的雨.txt", "秋天的雨\n");
  src.Write("keys/home.txt", "asdf\njkl;\n");
  src.Write("tools/check.txt", "not for the program\n");
  src.Write("README.md", "notes\n");
  WriteCount first, second;
  std::string error;
  ASSERT_TRUE(CopyMaterial(src.Path(), dst.Path(), &first, &error)) << error;
  // Only the two .txt files outside tools count; check.txt is skipped by its folder and README.md
  // by its extension.
  EXPECT_EQ(first.written, 2);
  std::string bytes;
  // The name on disk stays UTF-8 although the content is now GBK.
  ASSERT_TRUE(ReadFileBytes(fs::path(dst.Path()) / "article/chinese/秋天的雨.txt", &bytes));
  EXPECT_EQ(bytes, Gbk("秋天的雨") + "\r\n");
  EXPECT_FALSE(fs::exists(fs::path(dst.Path()) / "README.md"));
  EXPECT_FALSE(fs::exists(fs::path(dst.Path()) / "tools"));

  const auto stamp = fs::last_write_time(fs::path(dst.Path()) / "keys/home.txt");
  ASSERT_TRUE(CopyMaterial(src.Path(), dst.Path(), &second, &error)) << error;
  EXPECT_EQ(second.written, 0);
  // second started at zero, so the 2 are the same files, found equal by their converted bytes and
  // not by the authored ones.
  EXPECT_EQ(second.unchanged, 2);
  EXPECT_EQ(fs::last_write_time(fs::path(dst.Path()) / "keys/home.txt"), stamp);
}

TEST(CopyMaterialTest, RefusesWhatTheProgramCouldNotRead) {
  TempFolder src, dst;
  src.Write("a/😀.txt", "x\n");
  std::string error;
  // The name is checked before the content is read, and a null count is allowed.
  EXPECT_FALSE(CopyMaterial(src.Path(), dst.Path(), nullptr, &error));
  EXPECT_NE(error.find("the name holds a character GBK cannot hold"), std::string::npos) << error;

  // A fresh source is needed: a/😀.txt sorts before b.txt and would be reported first.
  TempFolder src2;
  src2.Write("b.txt", "x\n😀\n");
  EXPECT_FALSE(CopyMaterial(src2.Path(), dst.Path(), nullptr, &error));
  EXPECT_NE(error.find("b.txt: line 2 holds a character GBK cannot hold"), std::string::npos) << error;
}

}  // namespace
}  // namespace quillmoor::tool
