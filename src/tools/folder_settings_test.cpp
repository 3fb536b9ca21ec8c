/*
 * Checks the installed set.ini in a temporary folder, first with no file there and then over a
 * learner's file.
 */
#include "tools/folder_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gbk.h"
#include "platform/temp_folder.h"

namespace quillmoor::tool {
namespace {

namespace fs = std::filesystem;

constexpr const char kSource[] =
    "; 设置\n[QUILLMOOR]\nDBName=quillmoor.db\nServerIP=\nExerciseTime=300\nTextErrorBackColor=-1\n";

TEST(InstallSettingsTest, NewFolderGetsTheSourceInGbk) {
  TempFolder dir;
  WriteCount count;
  std::string db_name, error, bytes;
  ASSERT_TRUE(InstallSettings(dir.Path(), kSource, &count, &db_name, &error)) << error;
  EXPECT_EQ(db_name, "quillmoor.db");
  ASSERT_TRUE(ReadFileBytes(fs::path(dir.Path()) / "set.ini", &bytes));
  EXPECT_EQ(bytes, Gbk("; 设置") + "\r\n[QUILLMOOR]\r\nDBName=quillmoor.db\r\nServerIP=\r\nExerciseTime=300\r\n"
                                   "TextErrorBackColor=-1\r\n");
}

// The learner's file keeps every value it has; only missing keys come in.
TEST(InstallSettingsTest, ExistingFileKeepsItsValuesAndGainsMissingKeys) {
  TempFolder dir;
  // The lower-case exercisetime must count as the source's ExerciseTime, and ServerIP is present
  // with an empty value; only TextErrorBackColor is missing.
  const std::string mine = "[QUILLMOOR]\r\nexercisetime=600\r\nDBName=scores.db\r\nServerIP=\r\n";
  dir.Write("set.ini", mine);
  WriteCount count;
  std::string db_name, error, bytes;
  ASSERT_TRUE(InstallSettings(dir.Path(), kSource, &count, &db_name, &error)) << error;
  EXPECT_EQ(db_name, "scores.db");
  ASSERT_TRUE(ReadFileBytes(fs::path(dir.Path()) / "set.ini", &bytes));
  // rfind from position 0 can match only at the start, so this says the old text is an unbroken
  // prefix.
  EXPECT_EQ(bytes.rfind(mine, 0), 0u) << bytes;  // every line as it was
  EXPECT_NE(bytes.find("TextErrorBackColor=-1"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("ExerciseTime=300"), std::string::npos) << bytes;
  // Equal first and last positions mean that ServerIP occurs just once.
  EXPECT_EQ(bytes.find("ServerIP"), bytes.rfind("ServerIP")) << "an empty value is a value: " << bytes;
  EXPECT_EQ(count.written, 1);

  const auto stamp = fs::last_write_time(fs::path(dir.Path()) / "set.ini");
  // No key is missing now, so a separate counter must stay at zero written and the file must keep
  // its time stamp.
  WriteCount again;
  ASSERT_TRUE(InstallSettings(dir.Path(), kSource, &again, &db_name, &error)) << error;
  EXPECT_EQ(again.written, 0);
  EXPECT_EQ(fs::last_write_time(fs::path(dir.Path()) / "set.ini"), stamp);
}

}  // namespace
}  // namespace quillmoor::tool
