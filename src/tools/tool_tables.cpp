/*
 * Finds the program folder, checks that at least one table file exists under material/, and then
 * lets CodeTable load from there.
 */
#include "tools/tool_tables.h"

#include <filesystem>

#include "platform/app_folder.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "wubi/code_table.h"

namespace quillmoor::tool {

bool LoadCodeTables(const std::string& folder, CodeTable* table, std::string* error) {
  static constexpr const char* kTableFiles[] = {"mb.dat",    "mb2.dat",   "mb_j1.dat",
                                                "mb_j2.dat", "mb_j3.dat", "mb_j4.dat"};
  const std::string utf8 = folder.empty() ? ShippedFolder(ExecutableFolder()) : folder;
  if (utf8.empty()) {
    *error = "cannot find the program folder; give --folder DIR";
    return false;
  }
  // Paths go on in GBK, while utf8 is kept for the messages.
  const std::string app_folder = Utf8ToGbk(utf8) + "/";
  bool any = false;
  for (const char* name : kTableFiles) {
    std::error_code ec;
    // One file is enough; with ec, a failing lookup counts as absent instead of throwing.
    any = any || std::filesystem::exists(FileSystemPath(app_folder + "material/" + name), ec);
  }
  if (!any) {
    *error = "no Wubi code tables in " + utf8 + "/material";
    return false;
  }
  table->Load(app_folder);
  return true;
}

}  // namespace quillmoor::tool
