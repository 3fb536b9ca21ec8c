/*
 * These tests prepare a user's program folder from a shipped one, all inside a temporary folder,
 * and look at the files, links, database rows and settings that result. The fixture builds a small
 * shipped folder, and Prepare runs one program start against it. A later start is played by
 * editing the shipped, central or user files and calling Prepare again, so the order of steps
 * within a test is part of what it checks. The two path tests stand apart from the fixture and
 * compare the computed paths.
 */
#include "app/user_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/data_set.h"
#include "foundation/db_connection.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/profile_file.h"
#include "platform/temp_folder.h"
#include "store/schema.h"

namespace quillmoor {
namespace {

namespace fs = std::filesystem;

// The parent folders come first because an ofstream does not create them and would fail without a
// word. A second write replaces the file's whole content, and binary mode keeps the \r\n line ends
// of the ini texts as given.
void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string Open(DbConnection& db, const fs::path& file) {
  db.Open("Provider=SQLite;Data Source=\"" + Utf8ToGbk(file.string()) + "\"");
  return db.IsOpen() ? "open" : "closed";
}

// Gives the first cell of the first row. Any result of Select other than 1 becomes "<no rows>", so
// a failed comparison prints that and no missing cell is touched. The text is copied out because
// the data set ends with the function.
std::string Query(const fs::path& file, const std::string& statement) {
  DbConnection db;
  Open(db, file);
  DataSet set;
  if (db.Select(statement, &set, 0, -1, 0) != 1) return "<no rows>";
  return std::string(set.CellAt(0, 0)->View());
}

// A shipped folder: set.ini, a database whose catalogue has one node named
// `root`, a skin folder and material with a subfolder.
class UserFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shipped_ = fs::path(temp_.Path()) / "shipped";
    // The user's folder is only named here, not made, so the first Prepare of a test is a first
    // start.
    user_ = fs::path(temp_.Path()) / "home/.local/share/quillmoor";
    Write(shipped_ / "set.ini", "[QUILLMOOR]\r\nDBName=q.db\r\nUserName=shipped\r\n");
    Write(shipped_ / "Image/logo.bmp", "BM");
    Write(shipped_ / "material/mb.dat", "tables");
    Write(shipped_ / "material/article/one.txt", "one");
    // The file must bear the name that DBName gives in set.ini above, and must be there before
    // SetRoot fills it.
    CreateDatabaseFile(Utf8ToGbk((shipped_ / "q.db").string()));
    SetRoot("root");
  }
  // Also called in mid-test to play a new release: emptying the table first leaves exactly one
  // node, with the new name, whatever the catalogue held before.
  void SetRoot(const std::string& name) {
    DbConnection db;
    Open(db, shipped_ / "q.db");
    CreateSchema(db);
    db.Execute("DELETE FROM [SysFunctions]");
    db.Execute("INSERT INTO [SysFunctions] ([FID],[Name],[ShortName],[ParentId],[RootId],[Flag],[MainMode],"
               "[SubMode],[Param],[Introduction]) VALUES (0,?,'s',-1,0,0,0,0,'','')",
               {name});
  }
  // A message in `error` fails the test even when the call succeeds. The result is still returned,
  // so that the caller's ASSERT_TRUE can stop a test whose folder was not prepared.
  bool Prepare() {
    std::string error;
    const bool ok =
        PrepareUserFolder(shipped_.string() + "/", user_.string() + "/", central_.string(), &error);
    EXPECT_EQ(error, "");
    return ok;
  }

  std::string UserKey(const char* key) {
    return ProfileFile(Utf8ToGbk((user_ / "set.ini").string())).GetString("QUILLMOOR", key, "<none>");
  }

  TempFolder temp_;
  fs::path shipped_, user_;
  fs::path central_;  // none unless a test writes one
};

TEST_F(UserFolderTest, FirstStartCopiesOwnFilesAndLinksTheShippedOnes) {
  ASSERT_TRUE(Prepare());
  // The settings and the database are written for each user, so they must be real copies: a write
  // through a link would land in the shipped folder.
  EXPECT_FALSE(fs::is_symlink(user_ / "set.ini"));
  EXPECT_FALSE(fs::is_symlink(user_ / "q.db"));
  EXPECT_EQ(Query(user_ / "q.db", "SELECT [Name] FROM [SysFunctions]"), "root");
  EXPECT_EQ(fs::read_symlink(user_ / "Image"), shipped_ / "Image");
  // Image is linked as a whole, but material is a real folder with links inside it, which lets the
  // user's own files stand beside the shipped ones.
  EXPECT_FALSE(fs::is_symlink(user_ / "material"));
  EXPECT_EQ(fs::read_symlink(user_ / "material/mb.dat"), shipped_ / "material/mb.dat");
  EXPECT_EQ(ReadTestFile(user_ / "material/article/one.txt"), "one");
}

TEST_F(UserFolderTest, UpgradeBringsTheCatalogueAndMaterialAndKeepsTheUsersOwn) {
  ASSERT_TRUE(Prepare());
  {
    // The block closes this connection before Prepare works on the same database file.
    DbConnection db;
    Open(db, user_ / "q.db");
    ASSERT_EQ(db.Execute("INSERT INTO [ScoreInfo] ([ScoreId],[LoginId],[FuncId]) VALUES (1,'pupil',0)"), 1);
  }
  ProfileFile(Utf8ToGbk((user_ / "set.ini").string())).WriteString("QUILLMOOR", "UserName", "pupil");
  Write(user_ / "material/article/mine.txt", "the teacher's");
  // Opening a link for writing would follow it and change the shipped one.txt. Removing the name
  // first gives the user a separate file, and the last check of this test confirms that the
  // shipped text is still "one".
  fs::remove(user_ / "material/article/one.txt");
  Write(user_ / "material/article/one.txt", "the teacher's own one");

  SetRoot("root 2");
  Write(shipped_ / "set.ini", "[QUILLMOOR]\r\nDBName=q.db\r\nUserName=shipped\r\nNewKey=7\r\n");
  Write(shipped_ / "material/article/two.txt", "two");
  // The user's mb.dat is now a link to nothing, which the next start has to clear away.
  fs::remove(shipped_ / "material/mb.dat");
  ASSERT_TRUE(Prepare());

  // The two queries belong together: the catalogue table follows the shipped database while the
  // score row written above survives in the same file.
  EXPECT_EQ(Query(user_ / "q.db", "SELECT [Name] FROM [SysFunctions]"), "root 2");
  EXPECT_EQ(Query(user_ / "q.db", "SELECT [LoginId] FROM [ScoreInfo]"), "pupil");
  const ProfileFile ini(Utf8ToGbk((user_ / "set.ini").string()));
  EXPECT_EQ(ini.GetString("QUILLMOOR", "UserName", ""), "pupil");
  EXPECT_EQ(ini.GetString("QUILLMOOR", "NewKey", ""), "7");
  EXPECT_EQ(ReadTestFile(user_ / "material/article/two.txt"), "two");
  EXPECT_EQ(ReadTestFile(user_ / "material/article/mine.txt"), "the teacher's");
  EXPECT_EQ(ReadTestFile(user_ / "material/article/one.txt"), "the teacher's own one");
  // Asks about the link itself. Plain exists() follows links, so it would also be false for a
  // dangling link left behind.
  EXPECT_FALSE(fs::exists(fs::symlink_status(user_ / "material/mb.dat")));
  // The program lists the user's material as one folder: linked and own files alike.
  std::string listed;
  for (const FolderEntry& e : ListFolder(Utf8ToGbk((user_ / "material/article").string()), ".txt")) {
    listed += e.name + (e.is_folder ? "/ " : " ");
  }
  EXPECT_EQ(listed, "mine.txt one.txt two.txt ");
  EXPECT_EQ(ReadTestFile(shipped_ / "material/article/one.txt"), "one");
}

// The school's central set.ini: a new account takes every key of it; the
// classroom keys follow each edit of it at every start, unless the account
// set its own value.
TEST_F(UserFolderTest, CentralSettingsSeedNewAccountsAndKeepTheClassroomKeysCurrent) {
  central_ = fs::path(temp_.Path()) / "etc/quillmoor/set.ini";
  Write(central_,
        "[QUILLMOOR]\r\nUserName=school\r\nConnectMode=1\r\nServerIP=127.0.0.5\r\nServerPort=12377\r\n");
  ASSERT_TRUE(Prepare());
  EXPECT_EQ(UserKey("UserName"), "school");
  EXPECT_EQ(UserKey("DBName"), "q.db");  // the shipped keys the central file leaves out
  EXPECT_EQ(UserKey("ServerIP"), "127.0.0.5");

  // The account changes its own port and name; the school moves the server.
  ProfileFile(Utf8ToGbk((user_ / "set.ini").string())).WriteString("QUILLMOOR", "ServerPort", "4000");
  ProfileFile(Utf8ToGbk((user_ / "set.ini").string())).WriteString("QUILLMOOR", "UserName", "pupil");
  Write(central_,
        "[QUILLMOOR]\r\nUserName=school 2\r\nConnectMode=2\r\nServerIP=127.0.0.6\r\nServerPort=5000\r\n");
  ASSERT_TRUE(Prepare());
  EXPECT_EQ(UserKey("ServerIP"), "127.0.0.6");
  EXPECT_EQ(UserKey("ConnectMode"), "2");
  EXPECT_EQ(UserKey("ServerPort"), "4000");
  EXPECT_EQ(UserKey("UserName"), "pupil");  // only a first start takes the other keys

  // Without the central file (removed by the school) nothing changes.
  fs::remove(central_);
  ASSERT_TRUE(Prepare());
  EXPECT_EQ(UserKey("ServerIP"), "127.0.0.6");
}

// An install under usr looks in the etc beside usr, while one under opt/q looks in its own
// opt/q/etc. The build folder has set.ini next to the program and gets no central path. No etc
// folder is made here, so the path is returned whether or not the file exists, and with or without
// a slash after the program's folder.
TEST(CentralSettingsPathTest, ConfigurationFolderOfTheInstallPrefix) {
  TempFolder temp;
  const fs::path root(temp.Path());
  for (const char* prefix : {"usr", "opt/q"}) fs::create_directories(root / prefix / "share/quillmoor");
  fs::create_directories(root / "build");
  Write(root / "build/set.ini", "[QUILLMOOR]\r\n");
  EXPECT_EQ(CentralSettingsPath((root / "usr/bin").string() + "/"),
            (root / "etc/quillmoor/set.ini").string());
  EXPECT_EQ(CentralSettingsPath((root / "opt/q/bin").string()),
            (root / "opt/q/etc/quillmoor/set.ini").string());
  EXPECT_EQ(CentralSettingsPath((root / "build").string() + "/"), "");
}

TEST_F(UserFolderTest, AFolderThatCannotBeMadeIsReportedAndTheShippedOneRuns) {
  // A plain file in the place of a parent folder makes creation fail for any account, which
  // withdrawn permissions would not do for root.
  Write(fs::path(temp_.Path()) / "home/.local/share", "a file where the folder should be");
  std::string error;
  const std::string exe = (fs::path(temp_.Path()) / "usr/bin").string() + "/";
  fs::create_directories(exe);
  const std::string home = (fs::path(temp_.Path()) / "home").string();
  // An executable without data beside it, with the shipped folder as an installed copy's.
  fs::create_directories(fs::path(temp_.Path()) / "usr/share");
  fs::create_directory_symlink(shipped_, fs::path(temp_.Path()) / "usr/share/quillmoor");
  // The result is the path through the link, not the link's target, and it ends in a slash. The
  // error is filled although a usable folder comes back.
  EXPECT_EQ(ChooseProgramFolder(exe, nullptr, home.c_str(), &error),
            (fs::path(temp_.Path()) / "usr/bin/../../usr/share/quillmoor").lexically_normal().string() + "/");
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

// An XDG folder counts only when it is absolute; otherwise the home folder is used, and without an
// absolute home the answer is empty. A slash at the end of either input is not doubled.
TEST(UserFolderPathTest, FollowsTheBaseDirectoryRules) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string want;
  } cases[] = {
      {"/x/data", "/home/a", "/x/data/quillmoor/"},
      {"/x/data/", "/home/a", "/x/data/quillmoor/"},
      {"relative", "/home/a", "/home/a/.local/share/quillmoor/"},
      {"", "/home/a", "/home/a/.local/share/quillmoor/"},
      {nullptr, "/home/a/", "/home/a/.local/share/quillmoor/"},
      {nullptr, nullptr, ""},
      {nullptr, "relative", ""},
  };
  for (const Case& c : cases) {
    // Streaming a null char pointer is undefined, hence the word "null" in its place.
    EXPECT_EQ(UserFolderPath(c.xdg, c.home), c.want) << (c.xdg ? c.xdg : "null") << " " << (c.home ? c.home : "null");
  }
}

}  // namespace
}  // namespace quillmoor
