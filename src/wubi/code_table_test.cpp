#include "wubi/code_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "foundation/data_packet.h"
#include "platform/gbk.h"
#include "platform/temp_folder.h"
#include "typing/cells.h"
#include "wubi/code_table_loader.h"
#include "wubi/table_packet.h"

namespace quillmoor {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

class CodeTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.Path().empty());
    folder_ = temp_.Path();
    std::filesystem::create_directories(folder_ / "material");
  }

  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(folder_ / "material" / name, std::ios::binary);
    out << bytes;
  }
  // Rows are written as given; texts in UTF-8 are converted to GBK here.
  void WriteTable(const std::string& name, const Rows& utf8_rows) {
    Rows rows;
    for (const auto& [key, value] : utf8_rows) rows.emplace_back(Gbk(key), Gbk(value));
    WriteFile(name, TablePacket(rows, "Key", "Value"));
  }

  // The usual folder: 工 with a one-letter short code and its full code, 式
  // in short-code table 2 and the full table, a word only in the full table.
  void WriteSmallTables() {
    WriteTable("mb_j1.dat", {{"工", "a"}, {"了", "b"}});
    WriteTable("mb_j2.dat", {{"式", "aa"}});
    WriteTable("mb_j3.dat", {{"七", "agn"}});
    WriteTable("mb_j4.dat", {{"戒", "aahty"}});  // a code longer than 4 is cut
    WriteTable("mb2.dat", {{"工", "aaaa"}, {"式", "aad"}, {"七", "agn"}, {"工人", "aawu"}});
    WriteTable("mb.dat", {{"aaaa", "工"}, {"aaaa", "恭恭敬敬"}, {"aaaa", "菜"},
                          {"a", "工"}, {"aa", "式"}, {"aawu", "工人"}});
  }

  TempFolder temp_;
  std::filesystem::path folder_;
};

TEST_F(CodeTableTest, CodeOfPrefersShortCodesInTableOrder) {
  WriteSmallTables();
  CodeTable table;
  table.Load(folder_.string());
  struct Case {
    const char* text;
    int length;
    const char* code;
  } cases[] = {
      {"工", 1, "a"},     // in short table 1 and the full table
      {"式", 2, "aa"},    // in short table 2 and the full table: the short code
      {"七", 3, "agn"},
      {"戒", 4, "aaht"},  // cut to 4 bytes
      {"工人", 4, "aawu"},  // a word: full table only
      {"人", -1, ""},     // nowhere
      {"", -1, ""},
  };
  for (const Case& c : cases) {
    std::string code = "stale";
    EXPECT_EQ(table.CodeOf(Gbk(c.text), &code), c.length) << c.text;
    EXPECT_EQ(code, c.code) << c.text;
  }
}

TEST_F(CodeTableTest, CandidatesComeInFileOrderAndAppend) {
  WriteSmallTables();
  CodeTable table;
  table.Load(folder_.string());
  std::vector<std::string> list = {"kept"};
  EXPECT_EQ(table.Candidates("aaaa", &list), 4);
  EXPECT_EQ(list, (std::vector<std::string>{"kept", Gbk("工"), Gbk("恭恭敬敬"), Gbk("菜")}));
  EXPECT_EQ(table.Candidates("aaa", &list), 4);   // prefix of a code: nothing
  EXPECT_EQ(table.Candidates("zzzz", &list), 4);  // beyond the last row
  EXPECT_EQ(table.Candidates("", &list), 4);
}

// Many rows under one code, mixed with other codes: an unstable sort by code
// alone does not keep them in the order the file gives.
TEST_F(CodeTableTest, LongCandidateListsKeepFileOrder) {
  Rows rows;
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i) {
    std::string text = "w" + std::to_string(i);
    rows.emplace_back(i % 3 == 0 ? "ab" : (i % 3 == 1 ? "yy" : "cd"), text);
    if (i % 3 == 0) expected.push_back(text);
  }
  WriteFile("mb.dat", TablePacket(rows, "Code", "Text"));
  CodeTable table;
  table.Load(folder_.string());
  std::vector<std::string> list;
  EXPECT_EQ(table.Candidates("ab", &list), 100);
  EXPECT_EQ(list, expected);
}

// An order column that does not match the rows' places (a table edited by
// hand) gives way to the file's order.
TEST_F(CodeTableTest, FileOrderWinsOverAStaleOrderColumn) {
  DataSet set(3);
  set.SetColumnName(2, kOrderColumn);
  DataRow row(3);
  const char* texts[] = {"first", "second", "third"};
  for (int i = 0; i < 3; ++i) {
    row.SetBytes(0, "ab");
    row.SetBytes(1, texts[i]);
    row.SetBytes(2, OrderBytes(2 - i));
    set.InsertRow(row);
  }
  ByteString bytes;
  DataPacket::Write(set, 0, &bytes);
  WriteFile("mb.dat", std::string(bytes.View()));
  CodeTable table;
  table.Load(folder_.string());
  std::vector<std::string> list;
  table.Candidates("ab", &list);
  EXPECT_EQ(list, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(CodeTableTest, CandidateTextsAreCutTo199Bytes) {
  WriteFile("mb.dat", TablePacket({{"aa", std::string(250, 'x')}}, "Code", "Text"));
  CodeTable table;
  table.Load(folder_.string());
  std::vector<std::string> list;
  ASSERT_EQ(table.Candidates("aa", &list), 1);
  EXPECT_EQ(list[0], std::string(199, 'x'));
}

TEST_F(CodeTableTest, MissingOrBrokenFilesLeaveTablesEmpty) {
  WriteSmallTables();
  std::string packet = TablePacket({{"aa", "x"}}, "Code", "Text");
  WriteFile("mb.dat", packet.substr(0, packet.size() - 3));  // shorter than it says
  std::filesystem::remove(folder_ / "material" / "mb_j1.dat");
  WriteFile("mb_j2.dat", "not a packet");
  CodeTable table;
  table.Load(folder_.string());
  EXPECT_EQ(table.InputRows(), 0);
  EXPECT_EQ(table.ShortRows(1), 0);
  EXPECT_EQ(table.ShortRows(2), 0);
  std::string code;
  EXPECT_EQ(table.CodeOf(Gbk("工"), &code), 4);  // falls back to the full code
  EXPECT_EQ(code, "aaaa");
  std::vector<std::string> list;
  EXPECT_EQ(table.Candidates("aa", &list), 0);

  CodeTable nothing;
  nothing.Load((folder_ / "absent").string());
  EXPECT_EQ(nothing.CodeOf(Gbk("工"), &code), -1);
}

TEST_F(CodeTableTest, AnalyseMaterialCountsByCodeLength) {
  WriteSmallTables();
  CodeTable table;
  table.Load(folder_.string());
  struct Case {
    const char* text;
    MaterialAnalysis counts;
  } cases[] = {
      {"", {0, 0, 0, 0, 0, 0}},
      {"工式七戒", {4, 4, 1, 1, 1, 1}},
      {"工a\r\n人，式", {6, 2, 1, 1, 0, 0}},  // ASCII, line break, unknown, punctuation
      {"式式", {2, 2, 0, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table.AnalyseMaterial(EncodeCells(ByteString(Gbk(c.text))).View()), c.counts) << c.text;
  }
}

// A waiter that comes while the tables load is held until the load is whole:
// the load is stopped in its completion callback, after the tables are read,
// and nobody may be released before that callback returns.
TEST_F(CodeTableTest, WaitersAreHeldUntilTheBackgroundLoadIsWhole) {
  WriteSmallTables();
  CodeTableLoader loader;
  EXPECT_EQ(loader.Wait().InputRows(), 0);  // nothing started: empty, no wait
  std::promise<void> let_finish;
  std::shared_future<void> finish = let_finish.get_future().share();
  std::atomic<bool> done_ran{false};
  loader.StartLoad(folder_.string(), [&] {
    finish.wait();
    done_ran = true;
  });
  std::string seen_code;
  bool done_before_release = false;
  std::thread waiter([&] {
    const CodeTable& table = loader.Wait();
    done_before_release = done_ran;
    table.CodeOf(Gbk("式"), &seen_code);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(loader.Loaded());
  let_finish.set_value();
  waiter.join();
  EXPECT_TRUE(done_before_release);
  EXPECT_EQ(seen_code, "aa");
  EXPECT_TRUE(loader.Loaded());
  loader.StartLoad((folder_ / "absent").string());  // a second load does nothing
  loader.LoadNow((folder_ / "absent").string());
  EXPECT_EQ(loader.Wait().InputRows(), 6);
}

}  // namespace
}  // namespace quillmoor
