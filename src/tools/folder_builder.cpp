/*
 * Builds the program folder in one straight run: the sources are read and the catalogue parsed
 * before the folder is created, then the files are written, and the database comes last. A step
 * that fails leaves its message in the shared error string and ends the run at once; nothing
 * already written is rolled back. The catalogue parsed at the start serves twice more, for the
 * path check and for the database.
 */
#include "tools/folder_builder.h"

#include <system_error>

#include "platform/gbk.h"
#include "tools/folder_catalogue.h"
#include "tools/folder_database.h"
#include "tools/folder_files.h"
#include "tools/folder_material.h"
#include "tools/folder_settings.h"
#include "tools/skin/skin_builder.h"
#include "wubi/table_builder.h"

namespace quillmoor::tool {
namespace {

namespace fs = std::filesystem;

constexpr const char kCatalogueFile[] = "catalogue.ini";

// DBName comes from a file the learner's program can write; the build only
// ever touches a database inside the program folder.
bool IsPlainFileName(const std::string& name) {
  // "." and ".." hold no separator, so the character search alone would let them through. The
  // colon rules out drive-style names such as c:x.db.
  return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos;
}

bool ReadSource(const fs::path& file, std::string* text, std::string* error) {
  if (ReadFileBytes(file, text)) return true;
  *error = "cannot read " + file.string();
  return false;
}

}  // namespace

bool BuildFolder(const fs::path& folder, const FolderSources& sources, std::string* summary,
                 std::string* error) {
  std::string catalogue_text, settings_text;
  if (!ReadSource(sources.content_dir / kCatalogueFile, &catalogue_text, error) ||
      !ReadSource(sources.content_dir / "set.ini", &settings_text, error)) {
    return false;
  }
  Catalogue catalogue;
  if (!ParseCatalogue(catalogue_text, kCatalogueFile, &catalogue, error)) return false;

  std::error_code ec;
  fs::create_directories(folder, ec);
  // create_directories also returns false when the folder is already there, so ec is what tells a
  // failure.
  if (ec) {
    *error = "cannot create " + folder.string() + ": " + ec.message();
    return false;
  }
  WriteCount count;
  if (!CopyMaterial(sources.content_dir / "material", folder / "material", &count, error)) return false;
  if (!BuildWubiFiles(sources.wubi_dictionary, folder, error)) return false;
  if (!BuildSkin(folder, sources.content_dir, error)) return false;
  if (!CheckCataloguePaths(catalogue, folder, kCatalogueFile, error)) return false;

  std::string db_name;
  if (!InstallSettings(folder, settings_text, &count, &db_name, error)) return false;
  // The name arrives in GBK, where the second byte of a character can equal a backslash.
  // Converting first keeps the separator search from refusing such a name.
  const std::string db_name_utf8 = GbkToUtf8(db_name);
  if (!IsPlainFileName(db_name_utf8)) {
    *error = "set.ini: DBName \"" + db_name_utf8 + "\" must name a file in the program folder";
    return false;
  }
  const fs::path db_file = folder / db_name_utf8;
  // Asked before the write, because afterwards a new database would look like an old one. The
  // summary tests this flag first, so `changed` matters only for a database that was already
  // there.
  const bool existed = fs::exists(db_file, ec);
  bool changed = false;
  if (!WriteCatalogueDatabase(db_file, catalogue, &changed, error)) return false;

  *summary = std::to_string(count.written) + " material and settings files written, " +
             std::to_string(count.unchanged) + " unchanged; " + std::to_string(catalogue.nodes.size()) +
             " catalogue nodes " +
             (!existed ? "in a new database " : changed ? "refreshed in " : "unchanged in ") + db_name_utf8;
  return true;
}

}  // namespace quillmoor::tool
