/*
 * Decides which folder the program runs from and, when that is the user's own, brings it up to
 * date with the shipped one. ChooseProgramFolder calls PrepareUserFolder, which settles set.ini
 * first, then the database that set.ini names, then the central settings and last the links. A
 * stamp of the shipped files lets later starts skip the first two steps. Paths are UTF-8 here and
 * are turned into GBK where the program's own file, profile and database helpers take them.
 */
#include "app/user_folder.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "foundation/db_connection.h"
#include "platform/app_folder.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/profile_file.h"
#include "store/catalogue_rows.h"
#include "store/schema.h"
#include "store/settings.h"
#include "store/settings_defaults.h"

namespace quillmoor {
namespace {

namespace fs = std::filesystem;

constexpr const char kMaterialFolder[] = "material";

// The name is turned from GBK into UTF-8 so that it can be joined to the paths here; a missing key
// gives an empty name.
std::string DbName(const fs::path& ini) {
  return GbkToUtf8(ProfileFile(Utf8ToGbk(ini.string())).GetString(kSettingsSection, "DBName", ""));
}

// Keeps a DBName inside its folder: "q.db" passes, while "data/q.db", "..", "c:q.db" and an empty
// name do not.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos;
}

// Copies beside the place and renames, so a failed copy leaves no half file.
bool CopyInto(const fs::path& from, const fs::path& to, std::string* error) {
  // The part file lies in the target's own folder, so the rename stays within one file system and
  // replaces the target in one step.
  fs::path part = to;
  part += ".part";
  std::error_code ec;
  fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
  // copy_file takes over the source's mode, and a shipped file may be read-only; the user's copy
  // has to be writable.
  if (!ec) fs::permissions(part, fs::perms::owner_read | fs::perms::owner_write, ec);
  if (!ec) fs::rename(part, to, ec);
  if (ec) {
    fs::remove(part, ec);
    *error = "cannot copy " + from.string() + " to " + to.string();
    return false;
  }
  return true;
}

bool OpenDb(DbConnection& db, const fs::path& file) {
  return db.Open("Provider=SQLite;Data Source=\"" + Utf8ToGbk(file.string()) + "\"") == 1;
}

// The shipped catalogue is read from a copy: opening a database writes beside
// it, and the shipped folder is never written.
bool ReadShippedCatalogue(const fs::path& shipped_db, const fs::path& user, CatalogueRows* rows,
                          std::string* error) {
  const fs::path copy = user / ".shipped-catalogue.db";
  if (!CopyInto(shipped_db, copy, error)) return false;
  bool ok;
  {
    // The inner block ends the connection's life before the copy under it is removed.
    DbConnection db;
    ok = OpenDb(db, copy) && ReadCatalogueRows(db, rows);
  }
  std::error_code ec;
  fs::remove(copy, ec);
  if (!ok) *error = "cannot read the catalogue of " + shipped_db.string();
  return ok;
}

// Gives the user's database the tables a newer program has and the shipped
// catalogue; scores, logins and reading positions keep every row.
bool RefreshDatabase(const fs::path& shipped_db, const fs::path& user_db, const fs::path& user,
                     std::string* error) {
  CatalogueRows rows;
  // The shipped rows are read before the user's database is opened, so a failure here leaves that
  // database as it was. The schema comes before the catalogue because the rows need their tables.
  if (!ReadShippedCatalogue(shipped_db, user, &rows, error)) return false;
  DbConnection db;
  bool changed = false;
  if (!OpenDb(db, user_db) || CreateSchema(db) != 1 || !ReplaceCatalogue(db, rows, &changed)) {
    *error = "cannot bring the catalogue into " + user_db.string();
    return false;
  }
  return true;
}

// Size and time of the shipped set.ini and database: while they are what the
// user folder last took in, there is nothing to bring over.
constexpr const char kShippedStamp[] = ".shipped-stamp";

// One line for each file, its size and its time in clock ticks. A file that cannot be examined
// still gives a line, made of the error values of the two calls, so the stamp can always be built.
std::string ShippedStamp(const fs::path& shipped) {
  std::string stamp;
  for (const fs::path& file : {shipped / kSettingsFile, shipped / DbName(shipped / kSettingsFile)}) {
    std::error_code ec;
    stamp += std::to_string(fs::file_size(file, ec)) + " " +
             std::to_string(fs::last_write_time(file, ec).time_since_epoch().count()) + "\n";
  }
  return stamp;
}

bool PrepareSettings(const fs::path& shipped, const fs::path& user, std::string* error) {
  const fs::path ini = user / kSettingsFile;
  std::error_code ec;
  if (!fs::exists(ini, ec)) return CopyInto(shipped / kSettingsFile, ini, error);
  std::string defaults;
  if (!ReadWholeFile(Utf8ToGbk((shipped / kSettingsFile).string()), &defaults)) {
    *error = "cannot read " + (shipped / kSettingsFile).string();
    return false;
  }
  bool added = false;
  return AddMissingSettings(Utf8ToGbk(ini.string()), defaults, &added, error);
}

// What the user's set.ini last took from the central settings.
constexpr const char kCentralTaken[] = ".central-taken";

// No central file is no failure: the function returns true and leaves the record of what was taken
// as it is.
bool TakeCentralSettings(const std::string& central, const fs::path& user, bool first_start,
                         std::string* error) {
  std::string central_text;
  if (central.empty() || !ReadWholeFile(Utf8ToGbk(central), &central_text)) return true;
  std::string taken;
  // At a first start the record stays empty even if an old one lies in the folder, because it
  // would describe a set.ini that is gone.
  if (!first_start) ReadWholeFile(Utf8ToGbk((user / kCentralTaken).string()), &taken);
  if (!ApplyCentralSettings(Utf8ToGbk((user / kSettingsFile).string()), central_text, first_start, &taken,
                            error)) {
    return false;
  }
  // Written only after the settings were applied, so a failed start leaves the earlier record for
  // the next one.
  std::ofstream(user / kCentralTaken, std::ios::binary | std::ios::trunc) << taken;
  return true;
}

// Runs after PrepareSettings, since the user's set.ini must exist to give the name. The two names
// may differ: a shipped q.db is copied to my.db when the user's DBName says so.
bool PrepareDatabase(const fs::path& shipped, const fs::path& user, std::string* error) {
  const std::string shipped_name = DbName(shipped / kSettingsFile);
  const std::string user_name = DbName(user / kSettingsFile);
  // A DBName that leads out of the folder is the start-up check's to report.
  if (!IsPlainFileName(shipped_name) || !IsPlainFileName(user_name)) return true;
  std::error_code ec;
  if (!fs::exists(user / user_name, ec)) return CopyInto(shipped / shipped_name, user / user_name, error);
  return RefreshDatabase(shipped / shipped_name, user / user_name, user, error);
}

// A link at `link` to `target`, unless the user has a file or folder of their own there.
bool EnsureLink(const fs::path& link, const fs::path& target, std::string* error) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as a link
  // and is replaced below, not taken for an empty place.
  const fs::file_status status = fs::symlink_status(link, ec);
  if (fs::is_symlink(status)) {
    if (fs::read_symlink(link, ec) == target) return true;
    fs::remove(link, ec);
  } else if (fs::exists(status)) {
    return true;
  }
  fs::create_symlink(target, link, ec);
  if (ec) *error = "cannot link " + link.string() + " to " + target.string() + ": " + ec.message();
  return !ec;
}

// Links of `folder` (and its subfolders when `deep`) into `shipped` whose file is gone.
void RemoveStaleLinks(const fs::path& folder, const std::string& shipped, bool deep) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const fs::path path = entry.path();
    if (entry.is_symlink(ec)) {
      // The prefix test limits removal to links into the shipped folder; broken links to other
      // places stay. exists follows the link and is false once the target is gone.
      if (fs::read_symlink(path, ec).string().rfind(shipped, 0) == 0 && !fs::exists(path, ec)) fs::remove(path, ec);
    } else if (deep && entry.is_directory(ec)) {
      RemoveStaleLinks(path, shipped, true);
    }
  }
}

// A folder of the user's own in which every shipped file is a link.
bool MirrorFolder(const fs::path& from, const fs::path& to, std::string* error) {
  std::error_code ec;
  // A link standing here would send everything created below into the folder it points to, so it
  // gives way to a real folder.
  if (fs::is_symlink(fs::symlink_status(to, ec))) fs::remove(to, ec);
  fs::create_directories(to, ec);
  if (ec) {
    *error = "cannot create " + to.string() + ": " + ec.message();
    return false;
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
    const fs::path name = entry.path().filename();
    const bool ok = entry.is_directory(ec) ? MirrorFolder(entry.path(), to / name, error)
                                           : EnsureLink(to / name, entry.path(), error);
    if (!ok) return false;
  }
  return true;
}

// Folders usually carry the execute bit too, so only regular files are counted as programs.
bool IsExecutable(const fs::directory_entry& entry) {
  std::error_code ec;
  return entry.is_regular_file(ec) &&
         (fs::status(entry.path(), ec).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

bool LinkShipped(const fs::path& shipped, const fs::path& user, std::string* error) {
  const std::string db = DbName(shipped / kSettingsFile);
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(shipped, ec)) {
    const std::string name = entry.path().filename().string();
    // The user's own copies, the database's side files and the programs stay out.
    if (name == kSettingsFile || name == db || name.rfind(db + "-", 0) == 0 || IsExecutable(entry)) continue;
    const bool ok = name == kMaterialFolder && entry.is_directory(ec)
                        ? MirrorFolder(entry.path(), user / name, error)
                        : EnsureLink(user / name, entry.path(), error);
    if (!ok) return false;
  }
  // If the shipped folder cannot be opened, the loop runs zero times and the error is still in ec.
  // Returning here matters: the removal below would take every link into an unreachable folder for
  // a stale one.
  if (ec) {
    *error = "cannot list " + shipped.string() + ": " + ec.message();
    return false;
  }
  // The top level is searched without descending, and only the material folder, whose subfolders
  // are real ones, is searched in depth.
  RemoveStaleLinks(user, shipped.string(), false);
  RemoveStaleLinks(user / kMaterialFolder, shipped.string(), true);
  return true;
}

}  // namespace

// A relative XDG_DATA_HOME is passed over, not joined to anything: "data" with HOME "/home/u"
// gives /home/u/.local/share/quillmoor/.
std::string UserFolderPath(const char* xdg_data_home, const char* home) {
  if (xdg_data_home != nullptr && xdg_data_home[0] == '/') return WithSlash(xdg_data_home) + "quillmoor/";
  if (home != nullptr && home[0] == '/') return WithSlash(home) + ".local/share/quillmoor/";
  return {};
}

std::string CentralSettingsPath(const std::string& exe_folder) {
  if (exe_folder.empty() || ShippedFolder(exe_folder) == WithSlash(exe_folder)) return {};
  // The first parent_path only drops the trailing slash and the second drops bin: /usr/bin/
  // becomes /usr/bin, then /usr, which leads to /etc/quillmoor/set.ini. /opt/q/bin leads to
  // /opt/q/etc/quillmoor/set.ini.
  const fs::path prefix = fs::path(WithSlash(exe_folder)).parent_path().parent_path();
  const fs::path etc = prefix.filename() == "usr" ? prefix.parent_path() / "etc" : prefix / "etc";
  return (etc / "quillmoor" / kSettingsFile).string();
}

bool PrepareUserFolder(const std::string& shipped, const std::string& user, const std::string& central,
                       std::string* error) {
  const fs::path from(shipped);
  const fs::path to(user);
  std::error_code ec;
  fs::create_directories(to, ec);
  if (ec) {
    *error = "cannot create " + user + ": " + ec.message();
    return false;
  }
  // Must be asked before PrepareSettings, which creates the file.
  const bool first_start = !fs::exists(to / kSettingsFile, ec);
  const std::string stamp = ShippedStamp(from);
  std::string taken;
  // An equal stamp is not enough to skip the work: a set.ini or database that has been deleted
  // since must be put back.
  if (!ReadWholeFile(Utf8ToGbk((to / kShippedStamp).string()), &taken) || taken != stamp ||
      !fs::exists(to / kSettingsFile, ec) || !fs::exists(to / DbName(to / kSettingsFile), ec)) {
    if (!PrepareSettings(from, to, error) || !PrepareDatabase(from, to, error)) return false;
    // The stamp is written after both steps succeeded, so an interrupted or failed refresh is
    // tried again at the next start.
    std::ofstream(to / kShippedStamp, std::ios::binary | std::ios::trunc) << stamp;
  }
  // Stands outside the stamp check because the central file can change while the shipped files do
  // not. It follows PrepareSettings, which makes sure there is a set.ini to lay it over.
  if (!TakeCentralSettings(central, to, first_start, error)) return false;
  return LinkShipped(from, to, error);
}

std::string ChooseProgramFolder(const std::string& exe_folder, const char* xdg_data_home, const char* home,
                                std::string* error) {
  const std::string shipped = ShippedFolder(exe_folder);
  // Both conditions count: an unpacked copy in a read-only place gets a user folder just as an
  // installed one does.
  if (shipped == WithSlash(exe_folder) && CanWriteInFolder(Utf8ToGbk(shipped))) return shipped;
  const std::string user = UserFolderPath(xdg_data_home, home);
  if (user.empty()) {
    *error = "no folder of the user's own: neither XDG_DATA_HOME nor HOME is an absolute path";
    return shipped;
  }
  return PrepareUserFolder(shipped, user, CentralSettingsPath(exe_folder), error) ? user : shipped;
}

}  // namespace quillmoor
