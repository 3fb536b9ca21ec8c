#include "app/startup_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/screen_control.h"
#include "app/test_prompter.h"
#include "foundation/db_connection.h"
#include "platform/gbk.h"
#include "platform/temp_folder.h"
#include "platform/tiny_disk.h"
#include "store/schema.h"

namespace quillmoor {
namespace {

class FullScreen : public ScreenControl {
 public:
  int Width() const override { return 1024; }
  int Height() const override { return 768; }
  bool SwitchTo1024x768() override { return true; }
};

// A small program folder that starts cleanly: set.ini, a database with the
// home page's catalogue entry, one button and one position in the skin.
class ProgramFolder {
 public:
  ProgramFolder() {
    folder.Write("set.ini", "[QUILLMOOR]\r\nDBName=quillmoor.db\r\n");
    const std::string db_path = Utf8ToGbk(folder.Path() + "quillmoor.db");
    CreateDatabaseFile(db_path);
    DbConnection db;
    db.Open("Provider=SQLite;Data Source=" + db_path);
    CreateSchema(db);
    db.Execute("INSERT INTO [SysFunctions] ([FID],[Name]) VALUES (0, 'home')");
    folder.Write("Image/1024 768/image_info.txt", "0,1,a.bmp,b.bmp,c.bmp,0,0,9,9,0,0,9,9,0,0,9,9,0,0,9,9\r\n");
    folder.Write("Image/1024 768/image_pos.txt", "LOGO,10,10,\r\n");
  }

  // Starts the program on the folder and returns what it told the learner
  // ("" for nothing) and whether it went on.
  std::pair<std::string, bool> Start(const std::string& unmade_user_folder = "") const {
    AppState app;
    app.SetAppFolder(Utf8ToGbk(folder.Path()));
    app.SetUnmadeUserFolder(Utf8ToGbk(unmade_user_folder));
    FullScreen screen;
    ScriptedPrompter prompter;
    if (!app.Init(screen, prompter)) return {"screen", false};
    const bool goes_on = ReportStartupProblem(app, prompter);
    EXPECT_LE(prompter.asked.size(), 1u);
    return {prompter.asked.empty() ? std::string() : GbkToUtf8(prompter.asked[0]), goes_on};
  }

  TempFolder folder;
};

TEST(StartupCheck, SaysWhatIsWrongAndWhichFile) {
  struct Case {
    const char* what;
    std::function<void(const TempFolder&)> spoil;
    const char* named;  // in the sentence
  } cases[] = {
      {"missing set.ini", [](const TempFolder& f) { unlink((f.Path() + "set.ini").c_str()); }, "set.ini"},
      {"garbage set.ini", [](const TempFolder& f) { f.Write("set.ini", "\x89PNG\r\n\x1a\n\xff\xfe junk"); },
       "DBName"},
      {"DBName naming no file",
       [](const TempFolder& f) { f.Write("set.ini", "[QUILLMOOR]\nDBName=gone.db\n"); }, "gone.db"},
      {"missing button table",
       [](const TempFolder& f) { unlink((f.Path() + "Image/1024 768/image_info.txt").c_str()); },
       "image_info.txt"},
      {"garbage position table",
       [](const TempFolder& f) { f.Write("Image/1024 768/image_pos.txt", "\xff\xfe\x00"); }, "image_pos.txt"},
  };
  for (const Case& c : cases) {
    ProgramFolder program;
    EXPECT_EQ(program.Start(), (std::pair<std::string, bool>{"", true})) << c.what;
    c.spoil(program.folder);
    const auto [told, goes_on] = program.Start();
    EXPECT_FALSE(goes_on) << c.what;
    EXPECT_NE(told.find(c.named), std::string::npos) << c.what << ": " << told;
  }
}

// A damaged database is named and kept byte for byte, never repaired or
// replaced.
TEST(StartupCheck, ADamagedDatabaseIsNamedAndKeptAsItIs) {
  ProgramFolder program;
  const std::string path = program.folder.Path() + "quillmoor.db";
  std::string bytes = ReadTestFile(path);
  ASSERT_GT(bytes.size(), 4096u);
  for (const std::string& damaged : {std::string("not a database at all"), bytes.substr(0, bytes.size() / 2),
                                     bytes.substr(0, 100) + std::string(bytes.size() - 100, '\x5a')}) {
    program.folder.Write("quillmoor.db", damaged);
    const auto [told, goes_on] = program.Start();
    EXPECT_FALSE(goes_on);
    EXPECT_NE(told.find("quillmoor.db"), std::string::npos) << told;
    EXPECT_NE(told.find("原样保留"), std::string::npos) << told;
    EXPECT_EQ(ReadTestFile(path), damaged);
  }
}

// A database on a disk too full for its write-ahead log is named, kept, and
// not called damaged.
TEST(StartupCheck, AFullDiskIsSaidAndIsNoDamage) {
  ProgramFolder program;
  const std::filesystem::path root = program.folder.Path();
  std::vector<std::pair<std::filesystem::path, std::string>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.emplace_back(entry.path(), ReadTestFile(entry.path().string()));
  }
  // The same folder, moved onto a small disk of its own.
  TinyDisk disk(program.folder.Path(), "size=4m");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
  for (const auto& [path, bytes] : files) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ASSERT_EQ(program.Start(), (std::pair<std::string, bool>{"", true}));
  const std::string db = program.folder.Path() + "quillmoor.db";
  const std::string before = ReadTestFile(db);
  disk.Fill();
  const auto [told, goes_on] = program.Start();
  EXPECT_FALSE(goes_on);
  EXPECT_NE(told.find("磁盘已满"), std::string::npos) << told;
  EXPECT_NE(told.find("quillmoor.db"), std::string::npos) << told;
  EXPECT_EQ(told.find("损坏或不是"), std::string::npos) << told;
  EXPECT_EQ(ReadTestFile(db), before);
}

// An installed copy whose user folder could not be made runs from the shipped
// folder; what goes wrong there is said after the folder that was not made.
TEST(StartupCheck, AUserFolderThatCouldNotBeMadeLeadsTheSentence) {
  ProgramFolder program;
  unlink((program.folder.Path() + "Image/1024 768/image_info.txt").c_str());
  const auto [told, goes_on] = program.Start("/home/pupil/.local/share/quillmoor/");
  EXPECT_EQ(told.find("无法建立用户文件夹 /home/pupil/.local/share/quillmoor/"), 0u) << told;
  EXPECT_NE(told.find("image_info.txt"), std::string::npos) << told;
  EXPECT_FALSE(goes_on);
  // Where the shipped folder serves (it can be written), there is nothing to say.
  ProgramFolder sound;
  EXPECT_EQ(sound.Start("/home/pupil/.local/share/quillmoor/"), (std::pair<std::string, bool>{"", true}));
}

// A program folder the learner may not write in: the database cannot be
// opened for writing there (its journal lives beside it), so the folder is
// named and the program ends. Run as an unprivileged user, since the
// administrator may write anywhere.
TEST(StartupCheck, AFolderThatCannotBeWrittenIsNamed) {
  ProgramFolder program;
  for (const char* path : {"", "set.ini", "quillmoor.db", "quillmoor.db-wal", "quillmoor.db-shm", "Image",
                           "Image/1024 768", "Image/1024 768/image_info.txt", "Image/1024 768/image_pos.txt"}) {
    chmod((program.folder.Path() + path).c_str(),
          std::string(path).find('.') == std::string::npos ? 0755 : 0644);
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 ? setgid(65534) != 0 || setuid(65534) != 0
                       : chmod(program.folder.Path().c_str(), 0555) != 0) {
      _exit(3);
    }
    const auto [told, goes_on] = program.Start();
    _exit(told.find("不能写入") != std::string::npos && told.find(program.folder.Path()) != std::string::npos
              ? (goes_on ? 1 : 0)
              : 2);
  }
  int status = 0;
  waitpid(child, &status, 0);
  chmod(program.folder.Path().c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: went on, 2: not said, 3: could not drop privileges";
}

}  // namespace
}  // namespace quillmoor
