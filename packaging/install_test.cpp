// Installs the build into a temporary DESTDIR, as a package would, and runs
// the installed program from there on the offscreen platform: it must find its
// shipped files, make the user's own program folder and keep the user's data
// there across starts and a reinstall, without ever writing the installed tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "foundation/data_set.h"
#include "foundation/db_connection.h"
#include "platform/gbk.h"
#include "platform/profile_file.h"
#include "platform/temp_folder.h"
#include "store/score_store.h"

namespace quillmoor {
namespace {

namespace fs = std::filesystem;

// Every entry below `root` with what a write would change.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  // Keys are paths relative to `root`, so two snapshots of the same tree compare equal entry by
  // entry. Type and permissions come from the entry itself, without following a link.
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    const fs::file_status st = e.symlink_status();
    std::string what = std::to_string(static_cast<int>(st.type())) + " " +
                       std::to_string(static_cast<int>(st.permissions()));
    // is_regular_file follows links, so links are ruled out separately; otherwise the size and
    // time of a link's target would be recorded as the link's own.
    if (e.is_regular_file() && !e.is_symlink()) {
      what += " " + std::to_string(e.file_size()) + " " +
              std::to_string(e.last_write_time().time_since_epoch().count());
    }
    entries[fs::relative(e.path(), root).string()] = what;
  }
  return entries;
}

std::string Connection(const fs::path& db) { return "Provider=SQLite;Data Source=\"" + Utf8ToGbk(db.string()) + "\""; }

// Gives the first column of the first row as UTF-8. A failure gives a marker text instead of a
// value, so a failing comparison shows which stage went wrong.
std::string Cell(const fs::path& db_file, const std::string& statement) {
  DbConnection db;
  if (db.Open(Connection(db_file)) != 1) return "<not open>";
  DataSet set;
  if (db.Select(statement, &set, 0, -1, 0) != 1) return "<no row>";
  return GbkToUtf8(set.CellAt(0, 0)->View());
}

int Shell(const std::string& command) { return WEXITSTATUS(std::system(command.c_str())); }

// Each test gets an installation of its own below temp_: root_ stands for the system's root folder
// and home_ for the user's home. SetUp only names home_ and does not create it, so whatever
// appears there was made by the started program or by the test.
class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(temp_.Path()) / "root";
    home_ = fs::path(temp_.Path()) / "home";
    shared_ = root_ / "usr/share/quillmoor";
    user_ = home_ / ".local/share/quillmoor";
    ASSERT_EQ(Install(), 0) << ReadTestFile(fs::path(temp_.Path()) / "install.log");
  }
  // The tests take write permission off the tree, and entries of a read-only folder cannot be
  // removed by an ordinary user, so it is given back before temp_ goes.
  void TearDown() override { Shell("chmod -R u+w '" + root_.string() + "' 2>/dev/null"); }
  // DESTDIR is put in front of the prefix, so /usr/bin lands in root_/usr/bin. Returns the exit
  // code, 0 for success; the output goes to the log that SetUp prints on failure.
  int Install() {
    return Shell("DESTDIR='" + root_.string() +
                 "' '" QUILLMOOR_CMAKE "' --install '" QUILLMOOR_BUILD_DIR "' --prefix /usr >'" +
                 temp_.Path() + "install.log' 2>&1");
  }
  // Starts the installed program until its first screen is up; true when it
  // got there and ended by itself.
  bool Start(const std::string& options = "") {
    const std::string log = temp_.Path() + "start.log";
    // XDG_DATA_HOME is removed so that the data folder follows from HOME; a value inherited from
    // the tester's session would lead the program away from user_. A program that hangs is ended
    // after 120 seconds, and timeout then gives exit code 124, which counts as a failure.
    const int code = Shell("env -u XDG_DATA_HOME HOME='" + home_.string() +
                         "' QT_QPA_PLATFORM=offscreen:configfile=" QUILLMOOR_SCREEN_FILE " timeout 120 '" +
                         (root_ / "usr/bin/quillmoor").string() + "' --startup-timing " + options + " >'" + log +
                         "' 2>&1");
    const std::string said = ReadTestFile(log);
    EXPECT_EQ(code, 0) << said;
    return code == 0 && said.find("login dialog shown") != std::string::npos;
  }
  // Writes straight into the user's database, so it needs a Start before it that made the file. A
  // failed ASSERT here leaves only this helper, not the calling test.
  void SaveScoreOf(const std::string& login) {
    DbConnection db;
    ASSERT_EQ(db.Open(Connection(user_ / "quillmoor.db")), 1);
    ScoreRecord record;
    record.LoginId = login;
    record.Function.FID = 111;
    record.Stats.Correct = 42;
    ASSERT_EQ(SaveScore(db, record), 1);
  }
  // All rows are joined with commas, so one saved score reads "pupil:42", and a lost or doubled
  // row changes the text.
  std::string Scores() { return Cell(user_ / "quillmoor.db", "SELECT group_concat([LoginId] || ':' || [Correct]) FROM [ScoreInfo]"); }
  // What a package upgrade does: the shipped files replaced, here by a
  // catalogue whose first practice function has a new name and a new article.
  void ReinstallWithChangedCatalogue() {
    // The test made the tree read-only before this, and the new files could not replace the old
    // ones without write permission.
    ASSERT_EQ(Shell("chmod -R u+w '" + root_.string() + "'"), 0);
    ASSERT_EQ(Install(), 0);
    const fs::path changed = fs::path(temp_.Path()) / "changed.db";
    fs::copy_file(shared_ / "quillmoor.db", changed);
    {
      // The block ends the connection's life before the file is copied back, and editing a copy
      // keeps the database's side files out of the installed tree.
      DbConnection db;
      ASSERT_EQ(db.Open(Connection(changed)), 1);
      // Exactly one row must change. The test reads the name back with the same subquery, so both
      // have to pick the same function.
      ASSERT_EQ(db.Execute("UPDATE [SysFunctions] SET [Name]=? WHERE [FID]=(SELECT min([FID]) FROM [SysFunctions] "
                           "WHERE [MainMode]<>0)",
                           {Gbk("新版练习")}),
                1);
    }
    fs::copy_file(changed, shared_ / "quillmoor.db", fs::copy_options::overwrite_existing);
    std::ofstream(shared_ / "material/article/new-article.txt") << "new";
  }

  TempFolder temp_;
  fs::path root_, home_, shared_, user_;
};

TEST_F(InstallTest, TheUsersFolderIsMadeAndKeptAndTheInstalledTreeIsNeverWritten) {
  ASSERT_TRUE(fs::is_regular_file(shared_ / "set.ini"));
  ASSERT_FALSE(fs::exists(shared_ / "quillmoor"));
  // Done before the snapshot, since permissions are part of it. Where permissions do not bind, as
  // for root, comparing snapshots still shows a write.
  ASSERT_EQ(Shell("chmod -R a-w '" + root_.string() + "'"), 0);
  auto installed = Snapshot(root_);

  ASSERT_TRUE(Start());
  // symlink_status does not follow links, so a link to the shipped file would fail here: the
  // user's database and settings must be real files, while pictures may stay links.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(user_ / "quillmoor.db")));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(user_ / "set.ini")));
  EXPECT_EQ(fs::read_symlink(user_ / "Image"), shared_ / "Image");
  EXPECT_TRUE(fs::is_symlink(user_ / "material/mb.dat"));
  SaveScoreOf("pupil");
  // A value the user's own file now holds; it has to outlast the reinstall below, unlike an
  // address left alone, which follows the central file.
  ProfileFile(Utf8ToGbk((user_ / "set.ini").string())).WriteString("QUILLMOOR", "ServerIP", "127.0.0.9");
  std::ofstream(user_ / "material/article/teachers-own.txt") << "mine";

  ASSERT_TRUE(Start());
  EXPECT_EQ(Scores(), "pupil:42");
  EXPECT_EQ(Snapshot(root_), installed);

  ReinstallWithChangedCatalogue();
  ASSERT_EQ(Shell("chmod -R a-w '" + root_.string() + "'"), 0);
  // Taken again because the reinstall replaced files and added an article, so the first snapshot
  // no longer describes the tree.
  installed = Snapshot(root_);
  ASSERT_TRUE(Start());
  EXPECT_EQ(Scores(), "pupil:42");
  // The new name must arrive in the same database that still holds the old score, so replacing the
  // user's file with the shipped one would not pass.
  EXPECT_EQ(Cell(user_ / "quillmoor.db", "SELECT [Name] FROM [SysFunctions] WHERE [FID]=(SELECT min([FID]) "
                                         "FROM [SysFunctions] WHERE [MainMode]<>0)"),
            "新版练习");
  EXPECT_EQ(ProfileFile(Utf8ToGbk((user_ / "set.ini").string())).GetString("QUILLMOOR", "ServerIP", ""), "127.0.0.9");
  EXPECT_EQ(ReadTestFile(user_ / "material/article/new-article.txt"), "new");
  EXPECT_EQ(ReadTestFile(user_ / "material/article/teachers-own.txt"), "mine");
  EXPECT_EQ(Snapshot(root_), installed);
}

// A school's IT person edits /etc/quillmoor/set.ini: an account started
// afterwards takes the edited value, and the classroom address follows every
// edit for accounts that left it alone.
TEST_F(InstallTest, CentralSettingsInEtcReachEveryAccount) {
  const fs::path central = root_ / "etc/quillmoor/set.ini";
  ASSERT_TRUE(fs::is_regular_file(central));
  ProfileFile school(Utf8ToGbk(central.string()));
  ASSERT_TRUE(school.WriteString("QUILLMOOR", "ExerciseTime", "420"));
  ASSERT_TRUE(school.WriteString("QUILLMOOR", "ServerIP", "127.0.0.7"));
  ASSERT_TRUE(Start());
  // The same object is read again after the second start, so the last check relies on GetString
  // seeing what the program has since written to the file.
  const ProfileFile mine(Utf8ToGbk((user_ / "set.ini").string()));
  EXPECT_EQ(mine.GetString("QUILLMOOR", "ExerciseTime", ""), "420");
  EXPECT_EQ(mine.GetString("QUILLMOOR", "ServerIP", ""), "127.0.0.7");
  ASSERT_TRUE(school.WriteString("QUILLMOOR", "ServerIP", "127.0.0.8"));
  ASSERT_TRUE(Start());
  EXPECT_EQ(mine.GetString("QUILLMOOR", "ServerIP", ""), "127.0.0.8");
}

// What a person without a desktop (or reading the manual) gets.
TEST_F(InstallTest, HelpVersionAndManualPagesNeedNoDisplay) {
  for (const char* page : {"quillmoor", "quillmoor-data", "quillmoor-classroom"}) {
    EXPECT_TRUE(fs::is_regular_file(root_ / "usr/share/man/man1" / (std::string(page) + ".1.gz"))) << page;
  }
  const std::string out = temp_.Path() + "out";
  // With no display and no platform named, opening a window system connection would fail, so both
  // options must be answered without one.
  const std::string program = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                              (root_ / "usr/bin/quillmoor").string() + "' ";
  EXPECT_EQ(Shell(program + "--version >'" + out + "' 2>&1"), 0);
  // The whole output is compared, error stream included, so even one extra warning line fails the
  // test.
  EXPECT_EQ(ReadTestFile(out), "quillmoor " QUILLMOOR_VERSION "\n");
  EXPECT_EQ(Shell(program + "--help >'" + out + "' 2>&1"), 0);
  // rfind with position 0 can match only at the very start, which makes this a test for a prefix.
  EXPECT_EQ(ReadTestFile(out).rfind("Usage: quillmoor", 0), 0u) << ReadTestFile(out);
}

// The copy lies outside the installed tree. That user_ does not exist afterwards shows that the
// option bypasses making the user's own folder.
TEST_F(InstallTest, FolderOptionRunsFromTheGivenFolderAsItIs) {
  const fs::path copy = fs::path(temp_.Path()) / "copy";
  fs::copy(shared_, copy, fs::copy_options::recursive);
  ASSERT_TRUE(Start("--folder '" + copy.string() + "'"));
  EXPECT_FALSE(fs::exists(user_));
}

}  // namespace
}  // namespace quillmoor
