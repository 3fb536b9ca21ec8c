// End to end: quillmoor-data replay on small material and key files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/gbk.h"

namespace quillmoor {
namespace {

namespace fs = std::filesystem;

// Fixture that runs the quillmoor-data binary as a child process on files it writes itself. File
// puts the inputs into a folder that belongs to one test, Run passes their quoted paths through
// the shell and separates stdout from stderr, and TearDown deletes the folder.
class ReplayToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* folder = std::getenv("QUILLMOOR_FOLDER");
    tool_ = folder ? fs::path(folder) / "quillmoor-data" : fs::path(QUILLMOOR_DATA_TOOL);
    // Skipping returns from SetUp here, so the test body does not run and dir_ stays empty.
    if (tool_.empty() || !fs::exists(tool_)) GTEST_SKIP() << "quillmoor-data not built";
    // Process id plus test name keep tests that run in parallel out of each other's files.
    dir_ = fs::temp_directory_path() /
           ("quillmoor-replay-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // TearDown also runs after a skip, hence the check for an empty dir_. With the error code a
    // failed removal does not throw.
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  std::string File(const std::string& name, const std::string& bytes) {
    fs::path p = dir_ / name;
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the tool starts.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  // Runs the tool; stdout in `out`, stderr in `err`, exit status returned.
  int Run(const std::string& args, std::string& out, std::string& err) {
    std::string err_file = (dir_ / "stderr.txt").string();
    // popen carries stdout only, so stderr goes through a file that each run overwrites.
    std::string command = "'" + tool_.string() + "' replay " + args + " 2>'" + err_file + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    out.clear();
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    int status = ::pclose(pipe);
    std::ifstream in(err_file);
    err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // -1 stands for a tool ended by a signal and cannot be confused with an exit status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path tool_;
  fs::path dir_;
};

TEST_F(ReplayToolTest, PrintsResultsAndFinalState) {
  std::string m = File("m.txt", "ab cd\r\nef");
  std::string k = File("k.txt", "ab x\bc\rex");
  std::string out, err;
  ASSERT_EQ(Run("--time-ms 30000 '" + m + "' '" + k + "'", out, err), 0) << err;
  // Enter at "d" skips that cell and the line break, hence -2. Wrong is 3, not 4, because the
  // backspace takes back the first "x": 2 skipped cells plus the last "x". Accuracy is 5 / 8 =
  // 62.50%, and 5 correct cells in 30 s give 10 a minute.
  EXPECT_EQ(out,
            "{\"code\":\"0x6100\",\"delta\":1}\n"
            "{\"code\":\"0x6200\",\"delta\":1}\n"
            "{\"code\":\"0x2000\",\"delta\":1}\n"
            "{\"code\":\"0x7800\",\"delta\":-1}\n"
            "{\"code\":\"0x0800\",\"delta\":0}\n"
            "{\"code\":\"0x6300\",\"delta\":1}\n"
            "{\"code\":\"0x0A0D\",\"delta\":-2}\n"
            "{\"code\":\"0x6500\",\"delta\":1}\n"
            "{\"code\":\"0x7800\",\"delta\":-1}\n"
            "{\"Correct\":5,\"Wrong\":3,\"current_line\":1,\"expected\":\"\",\"finished\":true,"
            "\"lines\":[[0,6],[6,2]],\"typed_lines\":[[0,5],[5,2]],\"slot_lines\":[0,1,2,3,4,5],"
            "\"panel\":{\"speed\":\"10字/分\",\"accuracy\":\"62.50%\",\"correct\":\"5\","
            "\"wrong\":\"3\",\"time\":\"00:30\",\"progress\":\"100.00%\"},"
            "\"result\":{\"correct\":\"5\",\"wrong\":\"3\",\"time\":\"30秒\","
            "\"accuracy\":\"62.50%\",\"speed\":\"10.00字/分\"}}\n");
}

TEST_F(ReplayToolTest, IgnoredSpacesAndScrolling) {
  std::string m = File("m.txt", Gbk("中文 abc，你好。\r\n第二行"));
  std::string k = File("k.txt", Gbk("中文abc，你好。"));
  std::string out, err;
  ASSERT_EQ(Run("--ignore 空格 --layout 4 --scroll 1 --width 120 '" + m + "' '" + k + "'", out,
                err),
            0)
      << err;
  // The key file has no space, yet a result for 0x2000 follows the second character: the ignored
  // space is credited by itself. Codes hold the cell's first byte in the low half, so bytes CE C4
  // print as 0xC4CE.
  EXPECT_NE(out.find("{\"code\":\"0xC4CE\",\"delta\":1}\n{\"code\":\"0x2000\",\"delta\":1}\n"),
            std::string::npos);
  EXPECT_NE(out.find("\"Correct\":10,\"Wrong\":0,\"current_line\":1,\"expected\":\"0x0A0D\","
                     "\"finished\":false,\"lines\":[[0,7],[7,4],[11,3]],"
                     "\"typed_lines\":[[0,7],[7,3]],"
                     "\"slot_lines\":[0,1,2,3,4,5,6,7,8,-1,-1,-1,-1,-1,-1,-1]"),
            std::string::npos)
      << out;
}

TEST_F(ReplayToolTest, BadInputExitsWithOneLine) {
  std::string m = File("m.txt", "ab");
  std::string k = File("k.txt", "ab");
  // In order: layout out of range, unknown ignore name, width that is no number, no key file
  // argument, key file that does not exist, folder given as material.
  const std::string cases[] = {
      "--layout 9 '" + m + "' '" + k + "'",
      "--ignore tab '" + m + "' '" + k + "'",
      "--width wide '" + m + "' '" + k + "'",
      "'" + m + "'",
      "'" + m + "' '" + (dir_ / "missing.txt").string() + "'",
      "'" + dir_.string() + "' '" + k + "'",
  };
  for (const std::string& args : cases) {
    std::string out, err;
    EXPECT_EQ(Run(args, out, err), 2) << args;
    EXPECT_TRUE(out.empty()) << args;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << args << ": " << err;
  }
}

}  // namespace
}  // namespace quillmoor
