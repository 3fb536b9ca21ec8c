// Runs the built quillmoor-data drill voucher|bill|word against a small
// program folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gbk.h"
#include "platform/temp_folder.h"

namespace quillmoor {
namespace {

// Each test gets its own TempFolder, and each Run replaces the stdin, stdout and stderr files in
// it, so out_ and err_ describe the latest run only.
class DrillToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three books of name, second field and file prefix. The first has answers for item 1 on three
    // pages, the second for item 2 on one page, the third none; the expected values below rest on
    // this.
    temp_.Write("folder/material/CP/info.txt", Gbk("甲簿,甲,a_,\r\n乙簿,乙,b_,\r\n丙簿,丙,c_,\r\n"));
    temp_.Write("folder/material/CP/a_1.txt", "1.00\r\n2.00\r\n3.00\r\n");
    temp_.Write("folder/material/CP/b_2.txt", "7.50\r\n");
    temp_.Write("folder/material/word/B.txt", Gbk("bee n. 蜜蜂\r\n 一种昆虫\r\n"));
  }

  // The tool's exit status; stdout and stderr in out_ and err_.
  int Run(const std::string& args, const std::string& input, const char* command_name = "drill") {
    const std::string dir = temp_.Path();
    temp_.Write("stdin", input);
    // The shell splits `args`, so a caller quotes paths itself, as Folder() does.
    const std::string command = std::string("'") + QUILLMOOR_DATA_TOOL + "' " + command_name + " " + args +
                                " <'" + dir + "stdin' >'" + dir + "stdout' 2>'" + dir + "stderr'";
    const int status = std::system(command.c_str());
    out_ = ReadTestFile(dir + "stdout");
    err_ = ReadTestFile(dir + "stderr");
    // A tool ended by a signal has no exit status; -1 keeps it apart from both 0 and 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Folder() const { return "--folder '" + temp_.Path() + "folder'"; }

  // The last JSON line printed.
  std::string Last() const {
    // Relies on the output ending in a newline: the search for the line's start begins just before
    // it, and npos there means that only one line was printed.
    const size_t end = out_.find_last_of('\n');
    const size_t begin = out_.find_last_of('\n', end - 1);
    return out_.substr(begin == std::string::npos ? 0 : begin + 1, end - (begin == std::string::npos ? 0 : begin + 1));
  }

  TempFolder temp_;
  std::string out_, err_;
};

TEST_F(DrillToolTest, VoucherCountsPagesAndStops) {
  // 1.00 matches page 1. The tick adds 1000 to TotalTime, then 9 is wrong against 2.00. That
  // second answer reaches pages=2 and ends the run without moving on, so current_page stays 1 and
  // the status loses its numbers.
  ASSERT_EQ(Run("voucher " + Folder() + " --set random=0 --set pages=2",
                "start\nkey 1\nkey .\nkey kp0\nkey 0\nkey enter\ntick\nkey 9\nkey enter\n"),
            0)
      << err_;
  EXPECT_EQ(Last(),
            "{\"Correct\":1,\"Wrong\":1,\"TotalTime\":1000,\"stopped\":true,\"timer_state\":0,"
            "\"current_page\":1,\"typed\":\"\",\"status\":\"当前题目：      ，已完成/总题数：\"}");
  // start_item counts from 0, so 1 reads b_2.txt and shows as item 2. The book has one page, so
  // the page after it wraps to page 1 again.
  ASSERT_EQ(Run("voucher " + Folder() + " --set random=0 --set start_item=1 --set book=乙簿",
                "start\nkey 7\nkey .\nkey 5\nkey 0\nkey enter\n"),
            0)
      << err_;
  EXPECT_NE(Last().find("\"Correct\":1,"), std::string::npos) << Last();
  EXPECT_NE(Last().find("当前题目：1页2条，已完成/总题数：1/20"), std::string::npos) << Last();
}

TEST_F(DrillToolTest, BillTakesTextAndGivenBills) {
  // The bill's amounts carry no point: 12300*4550 is answered by 123* as the first factor, shown
  // as 123.00*, and the keys 4550 closed by +. `current` then stands at 1, the second amount.
  ASSERT_EQ(Run("bill " + Folder() + " --set type=4 --set decimal_point=0",
                "start\nbill 12300*4550,100*100\ntext 123*\nkey 4\nkey 5\nkey 5\nkey 0\nkey +\n"),
            0)
      << err_;
  EXPECT_NE(out_.find("\"first_factor\":\"123.00*\""), std::string::npos) << out_;
  EXPECT_NE(Last().find("\"Correct\":1,\"Wrong\":0,"), std::string::npos) << Last();
  EXPECT_NE(Last().find("\"current\":1,"), std::string::npos) << Last();
  EXPECT_NE(Last().find("\"amounts\":[\"12300*4550\",\"100*100\"]"), std::string::npos) << Last();
}

TEST_F(DrillToolTest, WordJudgesAndShowsMeanings) {
  // No start command is needed here, and count=1 ends the run with the first word. The meaning's
  // second line loses its leading space.
  ASSERT_EQ(Run("word " + Folder() + " --set range=2 --set count=1", "key b\nkey e\nkey e\nkey enter\n"), 0)
      << err_;
  EXPECT_EQ(Last(),
            "{\"Correct\":1,\"Wrong\":0,\"TotalTime\":0,\"stopped\":true,\"state\":0,\"word\":\"bee\","
            "\"meaning\":\"n. 蜜蜂\\r\\n一种昆虫\",\"typed\":\"\",\"rows\":1}");
}

TEST_F(DrillToolTest, BadArgumentsAndCommands) {
  struct Case {
    std::string args;
    std::string input;
  } cases[] = {
      {"", ""},
      {"voucher --folder", ""},
      {"voucher " + Folder() + " --set pages=many", ""},
      {"voucher " + Folder() + " --set colour=1", ""},
      {"voucher " + Folder() + " --set book=丁簿", ""},
      {"bill " + Folder() + " --set type=6", ""},
      {"bill " + Folder(), "bill 12,3x\n"},
      {"word --folder '" + temp_.Path() + "none'", ""},
      {"word " + Folder(), "key ctrl\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args, c.input), 2) << c.args;
    // The first newline must also be the last byte, so a message of several lines fails.
    EXPECT_EQ(err_.find('\n'), err_.size() - 1) << c.args << ": " << err_;
  }
}

TEST_F(DrillToolTest, VoucherBookIsAnA5PdfWithAPagePerVoucherPage) {
  const std::string pdf = temp_.Path() + "book.pdf";
  // The tool counts book rows from 1, while ReadPrintedVoucherBook counts from 0. Row 1 has three
  // answers for its only item, hence three pages. The checks need pdfinfo and pdftotext on the
  // machine.
  ASSERT_EQ(Run(Folder() + " 1 '" + pdf + "'", "", "voucher-book"), 0) << err_;
  ASSERT_EQ(std::system(("pdfinfo '" + pdf + "' >'" + temp_.Path() + "info' 2>&1").c_str()), 0);
  const std::string info = ReadTestFile(temp_.Path() + "info");
  EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
  EXPECT_NE(info.find("(A5)"), std::string::npos) << info;
  ASSERT_EQ(std::system(("pdftotext -f 2 -l 2 '" + pdf + "' '" + temp_.Path() + "page.txt'").c_str()), 0);
  const std::string page = ReadTestFile(temp_.Path() + "page.txt");
  EXPECT_NE(page.find("第 2 页"), std::string::npos) << page;
  EXPECT_NE(page.find("¥ 2.00"), std::string::npos) << page;

  // Row 4 is past the table, row 0 before it, and the last two lack arguments.
  for (const std::string& args : {Folder() + " 4 '" + pdf + ".x'", Folder() + " 0 '" + pdf + ".x'",
                                  Folder() + " 3 '" + pdf + ".x'",  // no answer files
                                  Folder(), Folder() + " 1"}) {
    EXPECT_EQ(Run(args, "", "voucher-book"), 2) << args;
    EXPECT_EQ(err_.find('\n'), err_.size() - 1) << args << ": " << err_;
  }
  // One check serves all the failed runs, as those that name an output share this path.
  EXPECT_FALSE(std::filesystem::exists(pdf + ".x"));

  // Without --folder the tool reads the program folder it belongs to.
  ASSERT_EQ(Run("1 '" + pdf + ".own'", "", "voucher-book"), 0) << err_;
  EXPECT_TRUE(std::filesystem::exists(pdf + ".own"));
  EXPECT_EQ(Run("--help", "", "voucher-book"), 0);
  EXPECT_NE(out_.find("Usage: quillmoor-data voucher-book [--folder DIR] BOOKROW OUT.pdf"), std::string::npos)
      << out_;
}

}  // namespace
}  // namespace quillmoor
