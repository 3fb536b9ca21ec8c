// Material paths of the catalogue, checked against the assembled program folder.
#include <system_error>
#include <utility>
#include <vector>

#include "exercise/exercise_params.h"
#include "exercise/function_config.h"
#include "platform/gbk.h"
#include "tools/folder_catalogue.h"

namespace quillmoor::tool {
namespace {

namespace fs = std::filesystem;

// The files the range dialog appends to its folder, and the word drill's files.
const char* const kRangeFiles[] = {"42.txt", "100.txt", "300.txt", "500.txt", "1000.txt", "1500.txt"};
// No parameter names this file, so CheckCataloguePaths tests for it separately.
constexpr const char kVoucherBooks[] = "material\\CP\\info.txt";

// What a material path must turn out to be: MaterialUse chooses the value and Missing tests it.
// kAny asks only that a given path exists, and it alone lets the 语料位置 be left out.
enum class Use { kFile, kFolderWithFiles, kRangePrefix, kWordPrefix, kSources, kAny };

// Subfolders do not count as files. A folder that is missing or cannot be opened sets ec and so
// reads as having none.
bool FolderHasFiles(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec)) return true;
  }
  return false;
}

// Empty when `value` is fine for `use`, else what is missing.
std::string Missing(const fs::path& folder, const std::string& value, Use use) {
  // Passed to the file-system calls to keep them from throwing; a path that cannot be examined is
  // reported as missing.
  std::error_code ec;
  const fs::path path = ProgramPath(folder, value);
  switch (use) {
    case Use::kFile:
      return fs::is_regular_file(path, ec) ? "" : "file " + value;
    case Use::kFolderWithFiles:
      return FolderHasFiles(path) ? "" : "folder of articles " + value;
    case Use::kRangePrefix:
      for (const char* name : kRangeFiles) {
        // The names are joined as plain text: "material\hanzi\" gives "material\hanzi\42.txt",
        // while a value without the final separator would make 42.txt the end of a longer file
        // name.
        if (!fs::is_regular_file(ProgramPath(folder, value + name), ec)) return "file " + value + name;
      }
      return "";
    case Use::kWordPrefix:
      for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // Needs all 26 files, named with capital letters; the first absent one is reported.
        const std::string name = value + letter + ".txt";
        if (!fs::is_regular_file(ProgramPath(folder, name), ec)) return "file " + name;
      }
      return "";
    case Use::kSources:
      // Files and folders of real text separated by "|", each of them there.
      for (size_t start = 0; start <= value.size();) {
        size_t end = value.find('|', start);
        if (end == std::string::npos) end = value.size();
        const std::string part = value.substr(start, end - start);
        // An empty part, from "a||b" or a trailing "|", has to be caught here: ProgramPath would
        // turn it into the program folder itself, which exists. The message then shows the whole
        // value, since the part has nothing to show.
        if (part.empty() || !fs::exists(ProgramPath(folder, part), ec)) return part.empty() ? value : part;
        start = end + 1;
      }
      return "";
    case Use::kAny:
      return fs::exists(path, ec) ? "" : value;
  }
  return "";
}

// The node's parameters as the page will read them from the database.
FunctionConfig ConfigOf(const CatalogueNode& node) {
  std::vector<std::pair<std::string, std::string>> rows;
  rows.reserve(node.params.size());
  for (const CatalogueParam& p : node.params) rows.emplace_back(Utf8ToGbk(p.name), Utf8ToGbk(p.value));
  ExerciseParams params;
  params.Set(rows);
  // The modes come from the exercise's own parser, so this check follows its reading of the
  // parameters and its defaults.
  return FunctionConfig::Parse(params);
}

// How the exercise uses its 语料位置, from the material mode and the drill.
Use MaterialUse(const FunctionConfig& c) {
  // Tested before the material mode, which a word drill may leave out: "扩展模式 = 单词" is enough to
  // require the letter files.
  if (c.drill == DrillKind::kWord) return Use::kWordPrefix;
  switch (c.material_mode) {
    case MaterialMode::kGenerate:
    case MaterialMode::kGenerate2:
    case MaterialMode::kGenerate5: return Use::kFile;
    case MaterialMode::kGenerate3: return Use::kRangePrefix;
    case MaterialMode::kAdaptive:
    case MaterialMode::kAdaptive2: return Use::kSources;
    case MaterialMode::kArticle:
    case MaterialMode::kBrowse:
      // With either of these button sets the location has to be a folder that holds files.
      // Otherwise an existing path of any kind will do, or none.
      if (c.buttons == FunctionButtons::kCourse || c.buttons == FunctionButtons::kCourseAndSet) {
        return Use::kFolderWithFiles;
      }
      return Use::kAny;
    default: return Use::kAny;
  }
}

// Every use but kAny reads files that must be there.
bool NeedsMaterial(Use use) { return use != Use::kAny; }

}  // namespace

bool CheckCataloguePaths(const Catalogue& catalogue, const fs::path& folder, std::string_view source_name,
                         std::string* error) {
  // Takes the line separately, so a bad value is reported at its own line and a missing one at the
  // node's header.
  auto fail = [&](int line, const CatalogueNode& node, const std::string& what) {
    *error = std::string(source_name) + ":" + std::to_string(line) + ": node " + std::to_string(node.FID) +
             ": " + what;
    return false;
  };
  for (const CatalogueNode& node : catalogue.nodes) {
    const FunctionConfig config = ConfigOf(node);
    const Use use = MaterialUse(config);
    bool has_location = false;
    for (const CatalogueParam& p : node.params) {
      std::string missing;
      if (p.name == "语料位置") {
        has_location = true;
        missing = Missing(folder, p.value, use);
      } else if (p.name == "乱序语料位置" || p.name == "前置语料位置") {
        // These two name a single file whatever the drill or the material mode is.
        missing = Missing(folder, p.value, Use::kFile);
      } else {
        continue;
      }
      if (!missing.empty()) return fail(p.line, node, missing + " does not exist in the program folder");
    }
    // Can be decided only after the loop, because parameters may come in any order.
    if (!has_location && NeedsMaterial(use)) return fail(node.line, node, "needs a 语料位置");
    if (config.drill == DrillKind::kVoucher && !Missing(folder, kVoucherBooks, Use::kFile).empty()) {
      return fail(node.line, node, std::string("the voucher drill needs ") + kVoucherBooks);
    }
  }
  return true;
}

}  // namespace quillmoor::tool
