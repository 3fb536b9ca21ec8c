// Runs the built quillmoor-data drill radicals command on a folder of a few
// radical picture names.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/temp_folder.h"

namespace quillmoor {
namespace {

// Each test gets its own temporary folder, which holds the pictures as well as the tool's input
// and output files.
class RadicalsToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(QUILLMOOR_DATA_TOOL));
    // The files are empty, so these tests rest on the names alone. One name has a lower-case g,
    // though the sequences below write G02, and notes.txt is no picture.
    for (const char* name : {"G01-王.bmp", "g02-一.bmp", "H01-目.bmp", "notes.txt"}) {
      temp_.Write(std::string("folder/Image/1024 768/字根图/") + name, "");
    }
  }

  // Runs the tool with `input` on standard input; the exit status, with the
  // output lines in lines_ and standard error in err_.
  int Run(const std::string& args, const std::string& input) {
    const std::string& dir = temp_.Path();
    temp_.Write("input", input);
    // The single quotes keep spaces in the paths from splitting the shell command; a path with a
    // single quote in it would break it.
    const std::string command = std::string("'") + QUILLMOOR_DATA_TOOL + "' drill " + args + " <'" + dir +
                                "input' >'" + dir + "stdout' 2>'" + dir + "stderr'";
    const int status = std::system(command.c_str());
    lines_.clear();
    const std::string out = ReadTestFile(dir + "stdout");
    // Only text ended by a newline becomes a line; an unfinished last piece is left out.
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
      lines_.push_back(out.substr(start, end - start));
    }
    err_ = ReadTestFile(dir + "stderr");
    // A tool that did not exit normally gives -1, which matches neither of the statuses the tests
    // expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Folder() const { return "radicals --folder '" + temp_.Path() + "folder'"; }

  TempFolder temp_;
  std::vector<std::string> lines_;
  std::string err_;
};

// The number after `"name":` in a JSON line.
int Field(const std::string& line, const std::string& name) {
  // The opening quote is part of the search, so "page" does not match inside "per_page". The 3
  // skips both quotes and the colon.
  const size_t at = line.find("\"" + name + "\":");
  // -1000 marks a missing field and lies outside the values expected here.
  return at == std::string::npos ? -1000 : std::atoi(line.c_str() + at + name.size() + 3);
}

TEST_F(RadicalsToolTest, DrivesTheDrillPageByPage) {
  // The first run only learns how many cells a page has, since that depends on the layout.
  ASSERT_EQ(Run(Folder(), "sequence G01\n"), 0) << err_;
  ASSERT_EQ(lines_.size(), 1u);
  const int per_page = Field(lines_[0], "per_page");
  ASSERT_GT(per_page, 0);

  std::string input = "limit 2\nsequence ";
  // One radical more than a page holds, so that the sequence runs on to a second page.
  for (int i = 0; i <= per_page; ++i) input += i % 2 ? "H01" : "G02";
  input += "\n";
  for (int i = 0; i <= per_page; ++i) input += "key G\n";  // the last one refused
  input += "key enter\nkey backspace\nkey backspace\ntick\ntick\n";
  ASSERT_EQ(Run(Folder(), input), 0) << err_;
  // One line per command: limit, sequence, per_page + 1 letters, enter, two backspaces and two
  // ticks make per_page + 8. The letters' lines start at index 2, so the refused one is at
  // per_page + 2.
  ASSERT_EQ(static_cast<int>(lines_.size()), per_page + 8);
  EXPECT_EQ(lines_[1].find("{\"state\":1,\"total\":" + std::to_string(per_page + 1) + ",\"position\":-1,"),
            0u);
  const std::string& refused = lines_[static_cast<size_t>(per_page) + 2];
  EXPECT_EQ(Field(refused, "position"), per_page - 1);
  // The sequence mixes G and H while only G is typed, so the sum is checked: the refused key must
  // count as neither right nor wrong.
  EXPECT_EQ(Field(refused, "Correct") + Field(refused, "Wrong"), per_page);
  EXPECT_EQ(Field(lines_[static_cast<size_t>(per_page) + 3], "page"), 1);
  // The first backspace only turns back to the full page; the second takes back a letter.
  EXPECT_EQ(Field(lines_[static_cast<size_t>(per_page) + 4], "page"), 0);
  EXPECT_EQ(Field(lines_[static_cast<size_t>(per_page) + 5], "position"), per_page - 2);
  EXPECT_NE(lines_[static_cast<size_t>(per_page) + 6].find("\"TotalTime\":1000,\"stopped\":false"),
            std::string::npos);
  // Each tick adds 1000 ms, so the second one reaches the limit of 2 seconds and ends the
  // exercise.
  EXPECT_NE(lines_.back().find("\"state\":3,"), std::string::npos);
  EXPECT_NE(lines_.back().find("\"TotalTime\":2000,\"stopped\":true,\"hint\":\"\"}"), std::string::npos);
}

TEST_F(RadicalsToolTest, StartDrawsFromTheChosenZones) {
  // The folder has a single H picture, so the first hint and the result of typing H do not depend
  // on the random draw.
  ASSERT_EQ(Run(Folder() + " --zones 2", "start\nkey H\n"), 0) << err_;
  ASSERT_EQ(lines_.size(), 2u);
  EXPECT_NE(lines_[0].find("\"total\":12000,"), std::string::npos);
  EXPECT_NE(lines_[0].find("\"hint\":\"H\""), std::string::npos);
  EXPECT_NE(lines_[1].find("\"typed\":\"H\",\"Correct\":1,\"Wrong\":0"), std::string::npos);
}

TEST_F(RadicalsToolTest, BadArgumentsAndInputExitWithOneLine) {
  const struct {
    std::string args, input;
  } cases[] = {
      {Folder() + " --zones 32", ""},
      {Folder() + " --zones x", ""},
      {"radicals --folder '" + temp_.Path() + "'", ""},
      {"radicals --bogus", ""},
      {"voltmeter", ""},
      {Folder(), "key 5\n"},
      {Folder(), "limit soon\n"},
      {Folder(), "dance\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args, c.input), 2) << c.args << " / " << c.input;
    EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
    EXPECT_TRUE(lines_.empty()) << c.args;
  }
}

}  // namespace
}  // namespace quillmoor
