// Runs the built quillmoor-data wubi and ime commands against a folder built
// from a small dictionary.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gbk.h"
#include "platform/temp_folder.h"
#include "wubi/table_builder.h"

namespace quillmoor {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder with tables freshly built from the dictionary in SetUp.
// Run starts the tool through the shell and leaves its output in out_ and err_, which the next Run
// overwrites, so a test must check them before running again.
class WubiToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = QUILLMOOR_DATA_TOOL;
    // A fatal failure in SetUp keeps the test body from running, so a missing tool is reported
    // once, by its path.
    ASSERT_TRUE(fs::exists(tool_)) << tool_;
    dir_ = temp_.Path();
    temp_.Write("dict.yaml",
                "工\ta\t99\n式\taa\t50\n工\taaaa\t99\n恭恭敬敬\taaaa\t10\n式\taadf\t50\n"
                "东\tai\t40\n东\taii\t40\n");
    // Three Chinese characters: 工 has the one-letter code a, while 式 and 东 have aa and ai as their
    // shortest. That gives the analysis one character of the first level and two of the second;
    // their longer codes add nothing.
    temp_.Write("material.txt", Gbk("工式 x\r\n东！"));
    std::string error;
    ASSERT_TRUE(BuildWubiFiles(dir_ + "dict.yaml", dir_ + "folder", &error)) << error;
  }

  // Runs the tool (the wubi command unless told) with `input` on standard
  // input; returns its exit status, with stdout and stderr in out_, err_.
  int Run(const std::string& args, const std::string& input = "", const char* command_name = "wubi") {
    // Written on every run, even when empty, so the tool meets the end of its input and cannot
    // read lines left by an earlier run.
    temp_.Write("stdin", input);
    // Only the paths added here are quoted; `args` reaches the shell as it stands, so callers
    // quote their own paths and empty arguments.
    std::string command = "'" + tool_.string() + "' " + command_name + " " + args + " <'" + dir_ +
                          "stdin' >'" + dir_ + "stdout' 2>'" + dir_ + "stderr'";
    int status = std::system(command.c_str());
    out_ = ReadTestFile(dir_ + "stdout");
    err_ = ReadTestFile(dir_ + "stderr");
    // The value from system() is a wait status, not the exit code: on Linux, exit code 2 arrives
    // as 512. An abnormal end gives -1, which matches no expected status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempFolder temp_;
  fs::path tool_;
  std::string dir_, out_, err_;
};

TEST_F(WubiToolTest, AnswersInUtf8) {
  const std::string folder = " --folder '" + dir_ + "folder'";
  struct Case {
    std::string args;
    std::string out;
  } cases[] = {
      {"code 工", "a\n"},
      {"code 恭恭敬敬", "aaaa\n"},
      {"code 人", "-1\n"},
      {"candidates aaaa", "工\n恭恭敬敬\n"},
      {"candidates zz", ""},
      {"analyse '" + dir_ + "material.txt'",
       "总字数：7\n汉字数：3\n一级简码：1\n二级简码：2\n三级简码：0\n四码：0\n"},
  };
  // Finding nothing is still a success: a character without a code prints -1 and a code without
  // entries prints nothing, both with status 0.
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args + folder), 0) << c.args << ": " << err_;
    EXPECT_EQ(out_, c.out) << c.args;
  }
}

// Capitals are refused here, although the input method itself takes them as code letters; abcde is
// one letter over the longest code.
TEST_F(WubiToolTest, BadInputGivesOneLineAndStatus2) {
  const std::string folder = " --folder '" + dir_ + "folder'";
  const std::string cases[] = {
      "code ''" + folder,
      "code 한" + folder,
      "candidates ABC" + folder,
      "candidates abcde" + folder,
      "analyse '" + dir_ + "absent.txt'" + folder,
      "code 工 --folder '" + dir_ + "'",  // no tables there
      "code 工 --folder",
      "spell 工" + folder,
      "code" + folder,
  };
  for (const std::string& args : cases) {
    EXPECT_EQ(Run(args), 2) << args;
    EXPECT_TRUE(out_.empty()) << args;
    // This check has to come first: for an empty string, find gives npos and size() - 1 wraps
    // round to the same value, so the next comparison would pass.
    ASSERT_FALSE(err_.empty()) << args;
    // The first newline must also be the last character: \"bad\\n\" gives 3 and 3, while
    // \"a\\nb\\n\" gives 1 and 3 and fails.
    EXPECT_EQ(err_.find('\n'), err_.size() - 1) << args << ": " << err_;
  }
}

// The "result" field of every output line.
std::vector<std::string> Results(const std::string& out) {
  std::vector<std::string> results;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const std::string key = "{\"result\":\"";
    size_t end = line.find("\",\"code\"");
    // A line of another shape is kept with a question mark in front, so the number of results
    // still matches the number of lines and a failure shows the text. Escapes stay as printed,
    // which is why backspace is expected as a backslash and a b.
    results.push_back(line.rfind(key, 0) == 0 && end != std::string::npos
                          ? line.substr(key.size(), end - key.size())
                          : "?" + line);
  }
  return results;
}

TEST_F(WubiToolTest, ImeTypesKeysAndPrintsTheStrip) {
  // One key or button per line, each answered by one output line. The second aa already has an
  // entry but stays pending, since a sole entry is taken by itself only on the fourth letter, at
  // aadf. The last line ends in CR LF and must still count as the key A.
  const std::string keys =
      "a\na\na\na\n2\na\na\nd\nf\nspace\nbackspace\nenter\n\"\n'\n；\n"
      "button 1004\n5\nbutton 1001\n；\nA\r\n";
  ASSERT_EQ(Run("--folder '" + dir_ + "folder'", keys, "ime"), 0) << err_;
  // Cuts the output after the line holding the first \"aaaa\", which is the fourth, so only the
  // four opening letters are compared in full.
  EXPECT_EQ(out_.substr(0, out_.find('\n', out_.find("aaaa")) + 1),
            "{\"result\":\"\",\"code\":\"a\",\"candidates\":[\"工\"],\"line\":\"1.工 \","
            "\"chinese\":1,\"full_width\":0,\"chinese_punct\":1,\"quote\":0}\n"
            "{\"result\":\"\",\"code\":\"aa\",\"candidates\":[\"式\"],\"line\":\"1.式 \","
            "\"chinese\":1,\"full_width\":0,\"chinese_punct\":1,\"quote\":0}\n"
            "{\"result\":\"\",\"code\":\"aaa\",\"candidates\":[],\"line\":\"\","
            "\"chinese\":1,\"full_width\":0,\"chinese_punct\":1,\"quote\":0}\n"
            "{\"result\":\"\",\"code\":\"aaaa\",\"candidates\":[\"工\",\"恭恭敬敬\"],"
            "\"line\":\"1.工 2.恭恭敬敬 \",\"chinese\":1,\"full_width\":0,\"chinese_punct\":1,"
            "\"quote\":0}\n");
  const std::vector<std::string> expected = {
      "", "", "", "", "恭恭敬敬", "", "", "", "式",  // one entry on the fourth letter
      " ", "\\b", "\\r", "“", "’",
      "",   // a Chinese sign is no key in Chinese mode
      "", "５", "", "；", "A"};
  EXPECT_EQ(Results(out_), expected);
  // The state after both buttons: English mode with full width still on, and the quote toggle back
  // at 0 after two quotes.
  EXPECT_NE(out_.find("\"chinese\":0,\"full_width\":1,\"chinese_punct\":1,\"quote\":0}\n"),
            std::string::npos);
}

// Covers two keys on one line, an empty line, a button past 1007, a button without a number, a
// character GBK lacks, a folder without tables, and wrong arguments.
TEST_F(WubiToolTest, ImeRefusesBadArgumentsAndLines) {
  const std::string folder = "--folder '" + dir_ + "folder'";
  struct Case {
    std::string args, input;
  } cases[] = {
      {folder, "ab\n"},          {folder, "\n"},
      {folder, "button 1008\n"}, {folder, "button\n"},
      {folder, "한\n"},          {"--folder '" + dir_ + "'", "a\n"},
      {"--folder", ""},          {folder + " extra", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args, c.input, "ime"), 2) << c.args << " / " << c.input;
    ASSERT_FALSE(err_.empty()) << c.input;
    EXPECT_EQ(err_.find('\n'), err_.size() - 1) << err_;
  }
}

}  // namespace
}  // namespace quillmoor
