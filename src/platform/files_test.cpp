/*
 * Checks path resolution, whole-file reading, mapping, folder listing and case-blind comparison.
 * The FilesTest cases run against real files that SetUp puts in a temporary folder. Program paths
 * are built by joining GBK names straight onto that folder's path, which therefore has to end in a
 * separator. The comparison test needs no disk.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include "platform/gbk.h"
#include "platform/temp_folder.h"

namespace quillmoor {
namespace {

// Each test gets a fixture object of its own, and SetUp fills its folder before the test body
// runs.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, which with an empty path would look for its files
    // from the current folder.
    ASSERT_FALSE(dir_.Path().empty());
    dir_.Write("image/1024 768/kb_wb/1.BMP", "bmp");
    dir_.Write("image/1024 768/image_info.txt", "info");
    // Data and data have to exist side by side, so the temporary folder must be on a
    // case-sensitive file system.
    dir_.Write("Data/a.txt", "upper");
    dir_.Write("data/a.txt", "lower");
    dir_.Write("奬状/说明.TXT", "gbk");  // 奬 has the trail byte 0x5C, a '\' in GBK
  }
  TempFolder dir_;
};

TEST_F(FilesTest, ResolvesEachComponentWithoutRegardToCase) {
  const std::string& root = dir_.Path();
  struct Case {
    std::string program_path;  // GBK, below the temp folder
    std::string expected;      // UTF-8, below the temp folder
  } cases[] = {
      {"Image\\1024 768\\KB_WB\\1.bmp", "image/1024 768/kb_wb/1.BMP"},
      {"image/1024 768/kb_wb/1.BMP", "image/1024 768/kb_wb/1.BMP"},
      {"IMAGE\\\\1024 768\\.\\Image_Info.TXT", "image/1024 768/image_info.txt"},
      {"IMAGE\\1024 768\\", "image/1024 768/"},
      // An exact match wins; otherwise the first of several in byte order.
      {"data\\a.txt", "data/a.txt"},
      {"DATA\\A.TXT", "Data/a.txt"},
      // What does not exist is kept as written, and everything after it.
      {"Image\\Missing\\KB_WB\\New.Txt", "image/Missing/KB_WB/New.Txt"},
      {"image\\1024 768\\..\\1024 768\\IMAGE_INFO.txt", "image/1024 768/../1024 768/image_info.txt"},
      {Gbk("奬状\\说明.txt"), "奬状/说明.TXT"},
  };
  // DATA\A.TXT matches neither folder exactly; Data comes first since 'D' (0x44) is below 'd'
  // (0x64), and A.TXT then finds a.txt inside it.
  for (const Case& c : cases) {
    EXPECT_EQ(FileSystemPath(root + c.program_path), root + c.expected) << GbkToUtf8(c.program_path);
  }
}

TEST_F(FilesTest, ReadsWholeFilesThroughProgramPaths) {
  // The length is given because the text holds a zero byte, which would otherwise end it: a, 0, b,
  // CR, LF and the two bytes of one GBK character make 7.
  const std::string bytes("a\0b\r\n\xC1\xB7", 7);
  dir_.Write("material/One.txt", bytes);
  dir_.Write("material/empty.txt", "");
  std::string contents = "stale";
  EXPECT_TRUE(ReadWholeFile(dir_.Path() + "MATERIAL\\one.TXT", &contents));
  EXPECT_EQ(contents, bytes);
  EXPECT_TRUE(ReadWholeFile(dir_.Path() + "material\\empty.txt", &contents));
  EXPECT_EQ(contents, "");
  EXPECT_TRUE(ReadWholeFile(dir_.Path() + Gbk("奬状\\说明.txt"), &contents));
  EXPECT_EQ(contents, "gbk");

  // Refilled so that the empty result shows the failed read cleared it.
  contents = "stale";
  EXPECT_FALSE(ReadWholeFile(dir_.Path() + "material\\none.txt", &contents));
  EXPECT_EQ(contents, "");
  EXPECT_FALSE(ReadWholeFile(dir_.Path() + "material", &contents));
  EXPECT_FALSE(ReadWholeFile("", &contents));

  // A mapped file gives the same bytes and the same refusals.
  struct Case {
    std::string path;
    bool open;
    std::string bytes;
  } cases[] = {{dir_.Path() + "MATERIAL\\one.TXT", true, bytes},
               {dir_.Path() + "material\\empty.txt", true, ""},
               {dir_.Path() + "material\\none.txt", false, ""},
               {dir_.Path() + "material", false, ""},
               {"", false, ""}};
  for (const Case& c : cases) {
    const MappedFile file(c.path);
    EXPECT_EQ(file.IsOpen(), c.open) << c.path;
    EXPECT_EQ(file.Bytes(), c.bytes) << c.path;
  }
}

TEST_F(FilesTest, ListsAFolderInAStableOrderWithGbkNames) {
  dir_.Write("radicals/b.bmp", "");
  dir_.Write("radicals/A.BMP", "");
  dir_.Write("radicals/金.bmp", "");
  dir_.Write("radicals/notes.txt", "");
  // A folder whose name ends in .bmp shows that the suffix filter goes by name alone: it is one of
  // the four pictures below.
  dir_.MakeFolder("radicals/sub.bmp");

  std::vector<FolderEntry> all = ListFolder(dir_.Path() + "Radicals\\");
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0].name, "A.BMP");
  EXPECT_EQ(all[1].name, "b.bmp");
  EXPECT_EQ(all[2].name, "notes.txt");
  EXPECT_EQ(all[3].name, "sub.bmp");
  EXPECT_TRUE(all[3].is_folder);
  // In UTF-8 the lead byte of 金 is above 0x80, so it sorts after the ASCII names.
  EXPECT_EQ(all[4].name, Gbk("金.bmp"));
  EXPECT_FALSE(all[4].is_folder);

  std::vector<FolderEntry> pictures = ListFolder(dir_.Path() + "radicals", ".Bmp");
  ASSERT_EQ(pictures.size(), 4u);
  EXPECT_EQ(pictures[3].name, Gbk("金.bmp"));
  EXPECT_EQ(ListFolder(dir_.Path() + "radicals", Gbk("金.bmp")).size(), 1u);

  EXPECT_TRUE(ListFolder(dir_.Path() + "no such folder").empty());
  EXPECT_TRUE(ListFolder(dir_.Path() + "radicals\\notes.txt").empty());
}

TEST(EqualsIgnoringCase, FoldsAsciiOnlyAndKeepsGbkCharactersApart) {
  EXPECT_TRUE(EqualsIgnoringCase("ConnectMode", "CONNECTMODE"));
  EXPECT_FALSE(EqualsIgnoringCase("ConnectMode", "ConnectModes"));
  // 0x81 0x61 and 0x81 0x41 are two different characters whose trail bytes
  // look like 'a' and 'A'.
  EXPECT_FALSE(EqualsIgnoringCase("\x81\x61", "\x81\x41"));
  // After the two two-byte characters the comparison is back on single bytes, so x and X match.
  EXPECT_TRUE(EqualsIgnoringCase(Gbk("设置x"), Gbk("设置X")));
}

}  // namespace
}  // namespace quillmoor
