// Runs the built quillmoor-data packet command on real files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/data_packet.h"
#include "platform/gbk.h"
#include "platform/temp_folder.h"

namespace quillmoor {
namespace {

namespace fs = std::filesystem;

// Replaces the file's contents. Binary mode and the explicit size keep 0 bytes and line ends as
// they are, and the stream is closed on return, so the tool started next finds the whole file.
void WriteAll(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Gives each test a fresh temporary folder and runs the built tool through the shell. SetUp finds
// the tool through an environment variable and fails the test if it is not there.
class PacketToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* folder = std::getenv("QUILLMOOR_FOLDER");
    ASSERT_NE(folder, nullptr);
    tool_ = fs::path(folder) / "quillmoor-data";
    ASSERT_TRUE(fs::exists(tool_)) << tool_;
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/quillmoor-packet-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // TearDown also runs after SetUp has failed, and then dir_ can still be empty. The error code
    // form keeps a failed removal from throwing.
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  // Runs the tool with the arguments; returns its exit status, with stdout
  // and stderr in out_ and err_.
  int Run(const std::string& args) {
    // The arguments go to the shell as they are, so paths in them have to be quoted with P().
    std::string command = "'" + tool_.string() + "' " + args + " >'" + (dir_ / "stdout").string() +
                          "' 2>'" + (dir_ / "stderr").string() + "'";
    int status = std::system(command.c_str());
    out_ = ReadTestFile(dir_ / "stdout");
    err_ = ReadTestFile(dir_ / "stderr");
    // system() returns a wait status, not an exit code. If the shell did not exit normally the
    // result is -1, which matches none of the expected codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Wraps the path in single quotes for the shell, so the name itself must not contain one.
  std::string P(const char* name) const { return "'" + (dir_ / name).string() + "'"; }

  fs::path tool_, dir_;
  std::string out_, err_;
};

// The set holds what a text form can easily lose: GBK text, a 0 byte, a byte of 255, a negative
// integer, an empty cell, and a cell with a quote, a backslash and a line break. Column 2 has no
// name, type or length set.
ByteString SamplePacket() {
  DataSet set(3);
  set.SetColumnName(0, Gbk("编码"));
  set.SetColumnName(1, "n");
  set.SetColumnType(1, kColumnInteger);
  set.SetColumnLength(0, 8);
  set.SetTableName("mb");
  set.SetKeyColumns({0});
  set.SetReturnMessage("hi");
  set.SetBlob(std::string("\0\xff", 2));
  set.SetTotalRows(2);
  DataRow row(3);
  row.SetBytes(0, Gbk("工"));
  row.SetInt(1, 258);
  row.SetBytes(2, std::string("\x01\x00\xff", 3));
  set.InsertRow(row);
  row.SetBytes(0, "a\"\\\n");
  row.SetInt(1, -7);
  row.SetBytes(2, "");
  set.InsertRow(row);
  ByteString packet;
  DataPacket::Write(set, 0x01000000, &packet);
  return packet;
}

TEST_F(PacketToolTest, DumpBuildDumpRoundTrips) {
  ByteString packet = SamplePacket();
  WriteAll(dir_ / "a.pk", packet.View());
  ASSERT_EQ(Run("packet dump " + P("a.pk")), 0) << err_;
  const std::string first = out_;
  // 0x01000000 is 16777216 in decimal, and the two bytes of "hi" are 68 and 69 in hex.
  EXPECT_NE(first.find("\"command\": 16777216"), std::string::npos) << first;
  EXPECT_NE(first.find("\"message\": \"6869\""), std::string::npos) << first;
  EXPECT_NE(first.find("{\"name\": \"编码\", \"type\": 0, \"length\": 8}"), std::string::npos);
  EXPECT_NE(first.find("[{\"text\": \"工\"}, {\"int\": 258}, {\"hex\": \"0100ff\"}]"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("\"blob\": \"00ff\""), std::string::npos) << first;

  WriteAll(dir_ / "a.json", first);
  ASSERT_EQ(Run("packet build " + P("a.json") + " " + P("b.pk")), 0) << err_;
  // The built packet has to match byte for byte, so a field the text form dropped or changed shows
  // up here even if a second dump looked the same.
  EXPECT_EQ(ReadTestFile(dir_ / "b.pk"), std::string(packet.View()));
  ASSERT_EQ(Run("packet dump " + P("b.pk")), 0) << err_;
  EXPECT_EQ(out_, first);
}

TEST_F(PacketToolTest, BadInputGivesOneLineAndStatus2) {
  ByteString packet = SamplePacket();
  // 60 bytes hold the whole 44-byte header but fewer bytes than its packet length field claims.
  WriteAll(dir_ / "short.pk", packet.Left(60).View());
  EXPECT_EQ(Run("packet dump " + P("short.pk")), 2);
  EXPECT_EQ(out_, "");
  EXPECT_NE(err_.find("-100009"), std::string::npos) << err_;
  // The first line break is also the last character, so the message is exactly one line.
  EXPECT_EQ(err_.find('\n'), err_.size() - 1) << err_;

  std::string name_256 = std::string(packet.View());
  // The message "hi" moves the table name length to offsets 50 to 53. Byte 52 counts in units of
  // 256, so setting it to 1 turns 2 into 258, over the limit of 255.
  name_256[52] = 1;  // table name length 2 -> 258
  WriteAll(dir_ / "name.pk", name_256);
  EXPECT_EQ(Run("packet dump " + P("name.pk")), 2);
  EXPECT_NE(err_.find("-100004"), std::string::npos) << err_;

  EXPECT_EQ(Run("packet dump " + P("missing.pk")), 2);
  EXPECT_NE(err_.find("missing.pk"), std::string::npos);

  // A failed build leaves an existing output file as it was.
  WriteAll(dir_ / "out.pk", "old");
  // In order: text that breaks off, a list where an object is expected, a row with no cell for its
  // one column, an integer of 2 to the power 32 that does not fit 32 bits, a hex string with a
  // letter that is no digit, and a table name one byte too long.
  const std::vector<std::string> bad_json = {
      "{\"columns\": [",
      "[1]",
      "{\"columns\": [{}], \"rows\": [[]]}",
      "{\"columns\": [{}], \"rows\": [[{\"int\": 4294967296}]]}",
      "{\"columns\": [{}], \"rows\": [[{\"hex\": \"0g\"}]]}",
      "{\"columns\": [], \"table\": \"" + std::string(256, 't') + "\"}",
  };
  for (const std::string& json : bad_json) {
    WriteAll(dir_ / "bad.json", json);
    EXPECT_EQ(Run("packet build " + P("bad.json") + " " + P("out.pk")), 2) << json;
    EXPECT_EQ(err_.find('\n'), err_.size() - 1) << err_;
    EXPECT_EQ(ReadTestFile(dir_ / "out.pk"), "old") << json;
  }
  EXPECT_EQ(Run("packet build " + P("none.json") + " " + P("out.pk")), 2);
  EXPECT_EQ(Run("packet frobnicate"), 2);
}

}  // namespace
}  // namespace quillmoor
