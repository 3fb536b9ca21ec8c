/*
 * Runs the database writer against real SQLite files in a temporary folder and reads the results
 * back with SQL. The fixture's Query and Execute each open a connection of their own, so a test
 * sees what reached the file and holds no connection while the writer runs. The cases cover a new
 * file, a refresh over learners' rows, an incomplete or foreign file, and the empty database.
 */
#include "tools/folder_database.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/data_set.h"
#include "foundation/db_connection.h"
#include "platform/gbk.h"
#include "platform/temp_folder.h"
#include "tools/folder_files.h"

namespace quillmoor::tool {
namespace {

namespace fs = std::filesystem;

// Five sections, so five SysFunctions rows. Only 101 hangs below another listed node, and its last
// two keys are the ones that end up in FunctionParams.
constexpr const char kSource[] =
    "[0]\nName = 首页\n"
    "[1000001]\nParentId = 0\nName = 课程菜单\n"
    "[1]\nParentId = 0\nName = 英文打字\n"
    "[2]\nParentId = 0\nName = 中文打字\n"
    "[101]\nParentId = 1\nName = 基准键位练习\nMainMode = 1\nIntroduction = 练习八个基准键\n"
    "键盘 = 1\n语料模式 = 从文件生成\n";

Catalogue Parse(const std::string& source) {
  Catalogue catalogue;
  std::string error;
  EXPECT_TRUE(ParseCatalogue(source, "catalogue.ini", &catalogue, &error)) << error;
  return catalogue;
}

class FolderDatabaseTest : public ::testing::Test {
 protected:
  // The text of the first cell of a query, "" for none.
  std::string Query(const std::string& statement, const DbParams& params = {}) {
    DbConnection db;
    if (db.Open("Provider=SQLite;Data Source=" + Utf8ToGbk(file_.string())) != 1) return "(cannot open)";
    DataSet set;
    // No row and a failed statement both give "", so a test that expects text fails either way.
    if (db.Select(statement, params, &set) < 1) return "";
    return GbkToUtf8(set.CellAt(0, 0)->View());
  }
  bool Execute(const std::string& statement) {
    DbConnection db;
    return db.Open("Provider=SQLite;Data Source=" + Utf8ToGbk(file_.string())) == 1 && db.Execute(statement) == 1;
  }

  // dir_ must stay above file_: members are initialised in order of declaration, and file_ takes
  // its path from dir_.
  TempFolder dir_;
  fs::path file_ = fs::path(dir_.Path()) / "quillmoor.db";
};

TEST_F(FolderDatabaseTest, NewDatabaseHoldsTheCatalogue) {
  bool changed = false;
  std::string error;
  ASSERT_TRUE(WriteCatalogueDatabase(file_, Parse(kSource), &changed, &error)) << error;
  EXPECT_TRUE(changed);
  EXPECT_FALSE(fs::exists(fs::path(file_.string() + ".part")));
  // The source gives 101 no ShortName, RootId or Flag: the name stands in for the first, parent 1
  // is the root, and the flag comes out as 1.
  EXPECT_EQ(Query("SELECT [Name] || '|' || [ShortName] || '|' || [RootId] || '|' || [Flag] || '|' || "
                  "[Introduction] FROM [SysFunctions] WHERE [FID]=101"),
            "基准键位练习|基准键位练习|1|1|练习八个基准键");
  // The inner ORDER BY fixes the order of the joined text, where 语料模式 comes before 键盘 by its UTF-8
  // bytes.
  EXPECT_EQ(Query("SELECT group_concat([ParamName] || '=' || [ParamValue], ';') FROM "
                  "(SELECT * FROM [FunctionParams] WHERE [FuncId]=? ORDER BY [ParamName])",
                  {101}),
            "语料模式=从文件生成;键盘=1");
  // The || '' turns the count into text, the form in which Query reads a cell.
  EXPECT_EQ(Query("SELECT COUNT(*) || '' FROM [SysFunctions]"), "5");
}

// A rebuild over a database in use: learners' rows stay, the catalogue is
// replaced, and an unchanged catalogue leaves the file's bytes alone.
TEST_F(FolderDatabaseTest, RefreshKeepsLearnersDataAndSkipsUnchangedCatalogue) {
  bool changed = false;
  std::string error;
  ASSERT_TRUE(WriteCatalogueDatabase(file_, Parse(kSource), &changed, &error)) << error;
  ASSERT_TRUE(Execute("INSERT INTO [ScoreInfo] ([ScoreId],[LoginId],[FuncId]) VALUES (4,'ann',101)"));
  ASSERT_TRUE(Execute("INSERT INTO [LoginHistory] ([LoginCode],[LoginId],[LoginCount]) VALUES ('2006',"
                      "'ann',3)"));
  ASSERT_TRUE(Execute("INSERT INTO [UserFuncPos] ([UserId],[FuncId],[Pos]) VALUES ('ann',101,77)"));

  std::string before, after;
  ASSERT_TRUE(ReadFileBytes(file_, &before));
  // Equal bytes alone would not show a rewrite with the same content, so the time stamp is
  // compared as well.
  const auto stamp = fs::last_write_time(file_);
  ASSERT_TRUE(WriteCatalogueDatabase(file_, Parse(kSource), &changed, &error)) << error;
  EXPECT_FALSE(changed);
  ASSERT_TRUE(ReadFileBytes(file_, &after));
  EXPECT_EQ(before, after);
  EXPECT_EQ(fs::last_write_time(file_), stamp);

  std::string edited = kSource;
  // The 10 counts bytes: two characters of three bytes each in UTF-8, plus the four of " = 1".
  edited.replace(edited.find("键盘 = 1"), 10, "键盘 = 3");
  edited += "[102]\nParentId = 1\nName = 新练习\nMainMode = 1\n";
  ASSERT_TRUE(WriteCatalogueDatabase(file_, Parse(edited), &changed, &error)) << error;
  EXPECT_TRUE(changed);
  EXPECT_EQ(Query("SELECT [ParamValue] FROM [FunctionParams] WHERE [FuncId]=101 AND [ParamName]=?", {Gbk("键盘")}),
            "3");
  EXPECT_EQ(Query("SELECT [Name] FROM [SysFunctions] WHERE [FID]=102"), "新练习");
  EXPECT_EQ(Query("SELECT [LoginId] FROM [ScoreInfo] WHERE [ScoreId]=4"), "ann");
  EXPECT_EQ(Query("SELECT [LoginCount] || '' FROM [LoginHistory]"), "3");
  EXPECT_EQ(Query("SELECT [Pos] || '' FROM [UserFuncPos]"), "77");
}

// An old database that lacks a table gets it; one that is not a database is
// not touched.
TEST_F(FolderDatabaseTest, RepairsMissingTablesAndRefusesForeignFiles) {
  ASSERT_EQ(CreateDatabaseFile(Utf8ToGbk(file_.string())), 1);
  // This succeeds only if the new file has no UserFuncPos yet, so the table and its row are there
  // before the schema step runs.
  ASSERT_TRUE(Execute("CREATE TABLE [UserFuncPos] ([UserId] TEXT, [FuncId] INTEGER, [Pos] INTEGER)"));
  ASSERT_TRUE(Execute("INSERT INTO [UserFuncPos] VALUES ('ann',101,5)"));
  bool changed = false;
  std::string error;
  ASSERT_TRUE(WriteCatalogueDatabase(file_, Parse(kSource), &changed, &error)) << error;
  EXPECT_EQ(Query("SELECT [UserId] FROM [UserFuncPos]"), "ann");
  EXPECT_EQ(Query("SELECT COUNT(*) || '' FROM [SysFunctions]"), "5");
  EXPECT_EQ(Query("SELECT COUNT(*) || '' FROM sqlite_master WHERE type='table'"), "6");

  const fs::path foreign = fs::path(dir_.Path()) / "notes.db";
  std::string ignored;
  // An SQLite file starts with a fixed header, which 4096 bytes of x lack, so the refresh must
  // fail and leave them alone.
  ASSERT_TRUE(WriteFileIfChanged(foreign, std::string(4096, 'x'), nullptr, &ignored));
  EXPECT_FALSE(WriteCatalogueDatabase(foreign, Parse(kSource), &changed, &error));
  EXPECT_NE(error.find("notes.db"), std::string::npos) << error;
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(foreign, &bytes));
  EXPECT_EQ(bytes, std::string(4096, 'x'));
}

TEST_F(FolderDatabaseTest, InitDbMakesAnEmptyDatabaseAndRefusesAnExistingFile) {
  std::string error;
  ASSERT_TRUE(CreateEmptyDatabase(file_, &error)) << error;
  EXPECT_EQ(Query("SELECT COUNT(*) || '' FROM sqlite_master WHERE type='table'"), "6");
  EXPECT_EQ(Query("SELECT COUNT(*) || '' FROM [SysFunctions]"), "0");
  // The row marks the file: if the refused call had rebuilt it, the last count would be 0.
  ASSERT_TRUE(Execute("INSERT INTO [ScoreInfo] ([ScoreId]) VALUES (1)"));
  EXPECT_FALSE(CreateEmptyDatabase(file_, &error));
  EXPECT_NE(error.find("exists already"), std::string::npos);
  EXPECT_EQ(Query("SELECT COUNT(*) || '' FROM [ScoreInfo]"), "1");
}

}  // namespace
}  // namespace quillmoor::tool
