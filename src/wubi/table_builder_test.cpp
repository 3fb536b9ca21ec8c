/*
 * Checks the dictionary build from parsing to the files on disk. The fixture writes a small
 * dictionary into a temporary folder, and most tests build it into the "out" subfolder, then look
 * at the result either through CodeTable or as raw bytes. Expected values follow from the weights
 * and codes in kDictionary, so changing a line there can shift counts, indexes and orders in
 * several tests.
 */
#include "wubi/table_builder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gbk.h"
#include "platform/temp_folder.h"
#include "wubi/code_table.h"

namespace quillmoor {
namespace {

// A dictionary in the layout of the packaged one: comment block, YAML header,
// then text/code/weight/stem lines, with a character's short codes before its
// full code, commented-out alternatives, texts GBK cannot hold, symbols under
// z codes and a few malformed lines.
constexpr char kDictionary[] =
    "# test dictionary\n"
    "---\n"
    "name: test\n"
    "columns:\n"
    "  - text\n"
    "...\n"
    "\n"
    "工\ta\t99454797\taa\n"
    "#子\tb\t1477224451\n"
    "了\tb\t1477224452\tbn\n"
    "式\taa\t71453053\n"
    "在\td\t1133790406\tdh\n"
    "工\taaa\t551000000\n"
    "恭恭敬敬\taaaa\t672000\n"
    "한\taaaa\t900000000\n"
    "工\taaaa\t551000000\r\n"
    "㠭\taaaa\t6160\n"
    "式\taad\t71453053\n"
    "了\tbnh\t1477224452\n"
    "在\tdhfd\t2000000000\n"
    "地\tfb\t476035359\n"
    "地\tfbn\t476035359\n"
    "地\tfbnn\t476035359\n"
    "恭\tawnu\t5000000\n"
    "恭敬\tawaq\t900000\n"
    "北\tux\t800000000\n"
    "北\tuxn\t800000000\n"
    "北\tuxnn\t800000000\n"
    "頁\tdmu\t9000000000\n"
    "⒈\tzzd\t1000\n"
    "没有代码\n"
    "坏\tAB1\t5\n"
    "在座\tdhy\n"
    "不\ti\t1435362894\tgi\n"
    "不\tgii\t1435362894\n";

// Gives each test its own folder and a fresh copy of kDictionary. Tests that need another
// dictionary overwrite dict_ before building.
class TableBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.Path().empty());
    folder_ = temp_.Path();
    dict_ = (folder_ / "test.dict.yaml").string();
    // The unnamed stream is destroyed at the end of the statement, which closes the file before a
    // test reads it.
    std::ofstream(dict_, std::ios::binary) << kDictionary;
  }

  // Returns the raw bytes of a built file. A missing file reads as an empty string, so comparisons
  // against real content also catch absence.
  std::string Read(const std::string& relative) {
    std::ifstream in(folder_ / "out" / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  TempFolder temp_;
  std::filesystem::path folder_;
  std::string dict_;
};

TEST_F(TableBuilderTest, ParsingSkipsHeaderCommentsAndWhatGbkCannotHold) {
  std::ifstream in(dict_, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<WubiEntry> entries = ParseWubiDictionary(text);
  std::vector<std::string> texts;
  for (const WubiEntry& e : entries) texts.push_back(GbkToUtf8(e.text) + " " + e.code);
  // Five dictionary lines are absent: 子 is commented out, 한 and 㠭 have no GBK form, 没有代码 has no
  // code column, and the code AB1 is not lower-case letters.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "工 a", "了 b", "式 aa", "在 d", "工 aaa", "恭恭敬敬 aaaa", "工 aaaa",
                       "式 aad", "了 bnh", "在 dhfd", "地 fb", "地 fbn", "地 fbnn", "恭 awnu",
                       "恭敬 awaq", "北 ux", "北 uxn", "北 uxnn", "頁 dmu", "⒈ zzd", "在座 dhy", "不 i",
                       "不 gii"}));
  EXPECT_EQ(entries[0].weight, 99454797);
  EXPECT_EQ(entries[20].weight, 0);  // no weight column
  EXPECT_TRUE(entries[0].hanzi);
  // 恭恭敬敬 is four characters, and only a single one can be a hanzi candidate.
  EXPECT_FALSE(entries[5].hanzi);
  EXPECT_FALSE(entries[18].hanzi);  // traditional form
  EXPECT_FALSE(entries[19].hanzi);  // symbol
}

TEST_F(TableBuilderTest, BuiltTablesAnswerCodeAndCandidateQuestions) {
  std::string error;
  ASSERT_TRUE(BuildWubiFiles(dict_, folder_ / "out", &error)) << error;
  CodeTable table;
  table.Load((folder_ / "out").string());
  EXPECT_EQ(table.ShortRows(1), 4);  // 工 了 在 不
  EXPECT_EQ(table.ShortRows(2), 3);  // 式 地 北
  EXPECT_EQ(table.ShortRows(3), 1);  // 頁
  EXPECT_EQ(table.ShortRows(4), 1);  // 恭
  EXPECT_EQ(table.FullRows(), 12);   // 9 characters, 3 words; no z-coded symbol
  // The input table keeps all 23 parsed entries, including repeated characters and the z code.
  EXPECT_EQ(table.InputRows(), 23);

  struct Case {
    const char* text;
    const char* code;
  } codes[] = {{"工", "a"},       {"式", "aa"},   {"地", "fb"},     {"恭", "awnu"},
               {"恭敬", "awaq"},  {"在座", "dhy"}, {"恭恭敬敬", "aaaa"}, {"子", ""},
               {"⒈", ""}};
  // With the short tables present, the shortest code answers: 工 gives a, not aaaa. Words come from
  // the full table. 子 was never parsed and ⒈ has only a z code, so both give an empty code and
  // length -1.
  for (const Case& c : codes) {
    std::string code;
    int length = table.CodeOf(Gbk(c.text), &code);
    EXPECT_EQ(code, c.code) << c.text;
    EXPECT_EQ(length, code.empty() ? -1 : static_cast<int>(code.size())) << c.text;
  }

  // Candidates of one code by descending weight, whatever the file order.
  std::vector<std::string> list;
  table.Candidates("aaaa", &list);
  // 恭恭敬敬 comes first in the file, but 工 has weight 551000000 against 672000.
  EXPECT_EQ(list, (std::vector<std::string>{Gbk("工"), Gbk("恭恭敬敬")}));
  list.clear();
  table.Candidates("zzd", &list);
  // Symbols have no code to look up, yet typing their z code still finds them.
  EXPECT_EQ(list, std::vector<std::string>{Gbk("⒈")});
}

TEST_F(TableBuilderTest, FullTableHoldsTheLongestCode) {
  ASSERT_TRUE(BuildWubiFiles(dict_, folder_ / "out", nullptr));
  // Without the short tables the full code answers.
  for (int level = 1; level <= 4; ++level) {
    // Removing mb_j1 to mb_j4 leaves mb2.dat as the only source for CodeOf, which exposes the
    // codes stored there.
    std::filesystem::remove(folder_ / "out" / "material" / ("mb_j" + std::to_string(level) + ".dat"));
  }
  CodeTable table;
  table.Load((folder_ / "out").string());
  struct Case {
    const char* text;
    const char* code;
  } codes[] = {{"工", "aaaa"}, {"了", "bnh"}, {"在", "dhfd"}, {"不", "gii"}, {"北", "uxnn"}};
  for (const Case& c : codes) {
    std::string code;
    table.CodeOf(Gbk(c.text), &code);
    EXPECT_EQ(code, c.code) << c.text;
  }
}

TEST_F(TableBuilderTest, RangeAndZoneFilesHoldCharactersByFrequency) {
  ASSERT_TRUE(BuildWubiFiles(dict_, folder_ / "out", nullptr));
  // Highest weight of any of a character's codes; simplified characters only.
  const std::string by_frequency = Gbk("在了不北工地式恭");
  for (const char* name : {"42", "100", "300", "500", "1000", "1500"}) {
    // Eight characters are fewer than the smallest range, so all six files are equal.
    EXPECT_EQ(Read(std::string("material/hanzi/") + name + ".txt"), by_frequency) << name;
  }
  // Zones GFDSA, HJKLM, TREWQ, YUIOP, NBVCX by the first code letter.
  EXPECT_EQ(Read("material/hanzi/zone.txt"),
            Gbk("在不工地式恭\r\n\r\n\r\n\r\n\r\n\r\n北\r\n\r\n了\r\n"));
}

TEST_F(TableBuilderTest, ZoneSectionsWrapLongLines) {
  std::string dict;
  const std::string chars = "丁七万丈三上下不与丐丑专且丕世丘丙业丛东丝丞丢两严丧个丫中丰串临丸丹为主丽举乃久么义之乌乍乎乏乐乒乓乔乖乘乙";
  // Each character takes three bytes in UTF-8, hence the step. Weights fall from 1000 by 3 each
  // time, so the frequency order equals the order in chars, and the shared code gggg puts them all
  // in the first zone.
  for (size_t i = 0; i < chars.size(); i += 3) dict += chars.substr(i, 3) + "\tgggg\t" + std::to_string(1000 - i) + "\n";
  std::ofstream(dict_, std::ios::binary) << dict;
  ASSERT_TRUE(BuildWubiFiles(dict_, folder_ / "out", nullptr));
  std::string zone = Read("material/hanzi/zone.txt");
  std::string gbk = Gbk(chars);
  ASSERT_GT(gbk.size(), 80u);
  // 80 bytes are 40 GBK characters, one full line. The nine line ends at the close are four
  // separators of two each, around empty zones, plus the final one.
  EXPECT_EQ(zone, gbk.substr(0, 80) + "\r\n" + gbk.substr(80) + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST_F(TableBuilderTest, SecondBuildLeavesFilesAlone) {
  ASSERT_TRUE(BuildWubiFiles(dict_, folder_ / "out", nullptr));
  // Setting the times back a day makes a rewrite visible even where file times are coarse.
  const auto old_time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  std::vector<std::filesystem::path> files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder_ / "out")) {
    if (item.is_regular_file()) {
      files.push_back(item.path());
      std::filesystem::last_write_time(item.path(), old_time);
    }
  }
  // Two main tables, four short tables, six ranges and the zone file make 13, which also shows
  // that no temporary file remains.
  EXPECT_EQ(files.size(), 13u);
  ASSERT_TRUE(BuildWubiFiles(dict_, folder_ / "out", nullptr));
  for (const auto& file : files) EXPECT_EQ(std::filesystem::last_write_time(file), old_time) << file;

  // A changed file is written again.
  std::ofstream(folder_ / "out" / "material" / "mb.dat", std::ios::binary) << "x";
  ASSERT_TRUE(BuildWubiFiles(dict_, folder_ / "out", nullptr));
  // The planted file was one byte long, so a larger size proves it was replaced.
  EXPECT_GT(Read("material/mb.dat").size(), 1u);
}

TEST_F(TableBuilderTest, UnusableDictionaryFails) {
  std::string error;
  EXPECT_FALSE(BuildWubiFiles((folder_ / "absent.yaml").string(), folder_ / "out", &error));
  EXPECT_NE(error.find("absent.yaml"), std::string::npos);
  // This file can be read but yields no entry, which is a separate failure from the missing file
  // above.
  std::ofstream(dict_, std::ios::binary) << "# only comments\n---\nname: x\n...\n";
  error.clear();
  EXPECT_FALSE(BuildWubiFiles(dict_, folder_ / "out", &error));
  EXPECT_FALSE(error.empty());
  // Both failures happen before the first write, so no table may exist.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out" / "material" / "mb.dat"));
}

}  // namespace
}  // namespace quillmoor
