/*
 * Runs BuildFolder on the real content folder, or on a small made-up one, and looks at what is
 * left on disk. The tests build into a temporary folder, compare file snapshots or query the
 * database between builds, and so check that a rebuild rewrites nothing needlessly and loses no
 * learner data. The fixture holds the paths and the last error message, which the assertions
 * print.
 */
#include "tools/folder_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "foundation/data_set.h"
#include "foundation/db_connection.h"
#include "platform/gbk.h"
#include "platform/profile_file.h"
#include "platform/temp_folder.h"
#include "tools/folder_files.h"

namespace quillmoor::tool {
namespace {

namespace fs = std::filesystem;

// The write time is compared along with the bytes, so a file rewritten with the same content still
// counts as changed.
struct FileState {
  fs::file_time_type time;
  std::string bytes;
  bool operator==(const FileState&) const = default;
};

// Keys are paths relative to `folder`, such as "material/mb.dat"; directories are left out.
std::map<std::string, FileState> Snapshot(const fs::path& folder) {
  std::map<std::string, FileState> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    FileState state{entry.last_write_time(), {}};
    ReadFileBytes(entry.path(), &state.bytes);
    files[entry.path().lexically_relative(folder).string()] = std::move(state);
  }
  return files;
}

// GoogleTest makes a new fixture object for each test, so builds of different tests never share a
// folder.
class FolderBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override { sources_.content_dir = QUILLMOOR_CONTENT_DIR; }
  bool Build() {
    std::string summary;
    error_.clear();
    return BuildFolder(folder_, sources_, &summary, &error_);
  }
  // Returns the first cell of the first row as UTF-8. "?" means the database did not open and ""
  // that no row came back, so the two read differently in a failed assertion.
  std::string Query(const std::string& statement) {
    DbConnection db;
    if (db.Open("Provider=SQLite;Data Source=" + Utf8ToGbk((folder_ / "quillmoor.db").string())) != 1) return "?";
    DataSet set;
    if (db.Select(statement, &set, 0, -1, 0) < 1) return "";
    return GbkToUtf8(set.CellAt(0, 0)->View());
  }

  TempFolder dir_;
  // Names a folder that does not exist yet, which lets a test see whether the build created it. It
  // must stay declared after dir_, because members are initialized in declaration order.
  fs::path folder_ = fs::path(dir_.Path()) / "Quillmoor";
  FolderSources sources_;
  std::string error_;
};

TEST_F(FolderBuilderTest, SecondBuildChangesNothing) {
  ASSERT_TRUE(Build()) << error_;
  const auto first = Snapshot(folder_);
  EXPECT_TRUE(first.count("set.ini"));
  EXPECT_TRUE(first.count("quillmoor.db"));
  EXPECT_TRUE(first.count("material/mb.dat"));
  ASSERT_TRUE(Build()) << error_;
  const auto second = Snapshot(folder_);
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [name, state] : first) {
    auto it = second.find(name);
    ASSERT_NE(it, second.end()) << name;
    EXPECT_TRUE(it->second == state) << name << " was rewritten";
  }
}

TEST_F(FolderBuilderTest, RebuildKeepsScoresLoginsPositionsAndSettings) {
  ASSERT_TRUE(Build()) << error_;
  {
    // The inner scope destroys this connection before the second build works on the same database
    // file.
    DbConnection db;
    ASSERT_EQ(db.Open("Provider=SQLite;Data Source=" + Utf8ToGbk((folder_ / "quillmoor.db").string())), 1);
    ASSERT_EQ(db.Execute("INSERT INTO [ScoreInfo] ([ScoreId],[LoginId],[FuncId]) VALUES (0,'ann',101)"), 1);
    ASSERT_EQ(db.Execute("INSERT INTO [LoginHistory] ([LoginCode],[LoginId],[LoginCount]) VALUES ('2006','ann',2)"), 1);
    ASSERT_EQ(db.Execute("INSERT INTO [UserFuncPos] ([UserId],[FuncId],[Pos]) VALUES ('ann',101,40)"), 1);
    // As if the catalogue had been edited since.
    ASSERT_EQ(db.Execute("UPDATE [SysFunctions] SET [Name]='old' WHERE [FID]=1"), 1);
  }
  ProfileFile settings(Utf8ToGbk((folder_ / "set.ini").string()));
  ASSERT_TRUE(settings.WriteInt("QUILLMOOR", "ExerciseTime", 600));
  ASSERT_TRUE(settings.WriteInt("QUILLMOOR", "TextErrorColor", 12345));

  ASSERT_TRUE(Build()) << error_;
  EXPECT_EQ(Query("SELECT [LoginId] FROM [ScoreInfo] WHERE [ScoreId]=0"), "ann");
  // Joining with '' makes SQLite return the number as text, which Query can then compare as a
  // string.
  EXPECT_EQ(Query("SELECT [LoginCount] || '' FROM [LoginHistory]"), "2");
  EXPECT_EQ(Query("SELECT [Pos] || '' FROM [UserFuncPos]"), "40");
  EXPECT_EQ(Query("SELECT [Name] FROM [SysFunctions] WHERE [FID]=1"), "英文打字");
  EXPECT_EQ(settings.GetInt("QUILLMOOR", "ExerciseTime", 0), 600);
  EXPECT_EQ(settings.GetInt("QUILLMOOR", "TextErrorColor", 0), 12345);
}

// A catalogue fault stops the build before anything is written.
TEST_F(FolderBuilderTest, BadCatalogueStopsTheBuild) {
  TempFolder content;
  std::string settings;
  ASSERT_TRUE(ReadFileBytes(sources_.content_dir / "set.ini", &settings));
  content.Write("set.ini", settings);
  // Node 5 has no parent 9, but the source also lacks node 1, and CheckTree looks for the reserved
  // nodes first. The message is therefore about node 1, and the test asks only for the source
  // prefix.
  content.Write("catalogue.ini", "[0]\nName = 首页\n[5]\nParentId = 9\nName = 孤儿\n");
  sources_.content_dir = content.Path();
  EXPECT_FALSE(Build());
  EXPECT_NE(error_.find("catalogue.ini:"), std::string::npos) << error_;
  // The catalogue is parsed before create_directories, so a refused one leaves no folder behind.
  EXPECT_FALSE(fs::exists(folder_));
}

}  // namespace
}  // namespace quillmoor::tool
