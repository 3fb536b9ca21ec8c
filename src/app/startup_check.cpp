/*
 * Decides whether the program can be used with the folder it was started on, and words the answer
 * for the learner. CheckStartup runs the database checks first, then looks at the two skin tables,
 * and mentions a folder without write access last. The first problem found is the one returned, so
 * the order of the tests decides which cause is named. ReportStartupProblem runs this on the
 * program's state, shows the sentence and turns the fatal flag into go on or stop.
 */
#include "app/startup_check.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include "app/app_state.h"
#include "foundation/data_set.h"
#include "foundation/db_connection.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/profile_file.h"
#include "platform/prompter.h"
#include "skin/skin_catalogue.h"
#include "store/catalogue.h"
#include "store/settings.h"

namespace quillmoor {
namespace {

// The path as the learner should read it: the file system's, in GBK.
std::string Shown(const std::string& gbk_path) { return Utf8ToGbk(FileSystemPath(gbk_path)); }

// A folder does not count, so a DBName that names one is reported as not existing.
bool IsFile(const std::string& gbk_path) {
  struct stat st;
  return stat(FileSystemPath(gbk_path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A database that opens needs room for its write-ahead log beside it; with
// less free than this the folder's disk counts as full.
constexpr unsigned long long kFullDiskBytes = 1024 * 1024;

// Counts the blocks available to ordinary users. When the file system cannot be asked, the disk is
// taken as not full and the later checks name the cause.
bool DiskFull(const std::string& gbk_folder) {
  struct statvfs fs;
  return statvfs(FileSystemPath(gbk_folder).c_str(), &fs) == 0 &&
         static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < kFullDiskBytes;
}

// The database opened, with its catalogue and every page sound.
bool DatabaseSound(DbConnection& db) {
  if (!db.IsOpen() || ReadNode(db, 0).FID != 0) return false;
  DataSet check;
  return db.Select("PRAGMA quick_check", &check, 0, 1, 0) == 1 && check.CellAt(0, 0)->View() == "ok";
}

// The path must already be in GBK, as Shown returns it; only the text around it is converted here.
StartupProblem Fatal(std::string utf8_before, const std::string& gbk_path, std::string utf8_after) {
  return {Gbk(utf8_before) + gbk_path + Gbk(utf8_after), true};
}

StartupProblem CheckDatabase(const std::string& app_folder, DbConnection& db, bool writable) {
  const std::string ini = app_folder + std::string(kSettingsFile);
  std::string contents;
  if (!ReadWholeFile(ini, &contents)) {
    return Fatal("找不到设置文件 ", Shown(ini), "，程序不知道数据库在哪里，无法使用。");
  }
  // With "" as the default, a missing section, a missing key and an empty value all end in the
  // same message.
  const std::string name = ProfileFile(ini).GetString(kSettingsSection, "DBName", "");
  if (name.empty()) {
    return Fatal("设置文件 ", Shown(ini), " 里没有数据库名（[QUILLMOOR] 下的 DBName），程序无法使用。");
  }
  const std::string file = app_folder + name;
  if (!IsFile(file)) return Fatal("设置文件 set.ini 的 DBName 所指的数据库 ", Shown(file), " 不存在，程序无法使用。");
  // A database that cannot be opened for want of room is not damaged.
  if (!db.IsOpen() && DiskFull(app_folder)) {
    return Fatal("磁盘已满：数据库 ", Shown(file),
                 " 无法打开，程序无法使用；文件完好无损，请清理磁盘空间后再启动。");
  }
  if (!db.IsOpen() && !writable) {
    return Fatal("程序文件夹 ", Shown(app_folder), " 不能写入，数据库无法打开，程序无法使用。");
  }
  // A closed database gets here only when its file exists, the disk has room and the folder is
  // writable, which leaves the contents as the cause to name.
  if (!DatabaseSound(db)) {
    return Fatal("数据库 ", Shown(file), " 已损坏或不是本程序的数据库，程序无法使用；文件已原样保留，请交给管理员检查。");
  }
  return {};
}

}  // namespace

StartupProblem CheckStartup(const std::string& app_folder, DbConnection& db, const SkinCatalogue& skin) {
  const bool writable = CanWriteInFolder(app_folder);
  StartupProblem problem = CheckDatabase(app_folder, db, writable);
  if (problem.fatal) return problem;
  if (skin.ButtonImageTable().RowCount() == 0) {
    return Fatal("皮肤按钮表 ", Shown(skin.SkinPath("image_info.txt")), " 缺失或无法读取，程序无法显示按钮。");
  }
  if (skin.PositionTable().RowCount() == 0) {
    return Fatal("皮肤位置表 ", Shown(skin.SkinPath("image_pos.txt")), " 缺失或无法读取，程序无法摆放页面。");
  }
  // Tested after everything fatal, so that this milder message cannot hide one that stops the
  // program.
  if (!writable) {
    return {Gbk("程序文件夹 ") + Shown(app_folder) + Gbk(" 不能写入：可以练习，但成绩和设置都无法保存。"), false};
  }
  return {};
}

bool ReportStartupProblem(AppState& app, Prompter& prompter) {
  StartupProblem problem = CheckStartup(app.AppFolder(), *app.Database(), ProgramSkin());
  // A user folder that was not made is mentioned only along with another problem; alone it leaves
  // the text empty and nothing is shown.
  if (!problem.text.empty() && !app.UnmadeUserFolder().empty()) {
    problem.text = Gbk("无法建立用户文件夹 ") + Shown(app.UnmadeUserFolder()) + Gbk("，只能使用共享的程序文件夹。") +
                   problem.text;
  }
  if (!problem.text.empty()) prompter.Ask(problem.text, Prompter::Buttons::kOk);
  return !problem.fatal;
}

}  // namespace quillmoor
