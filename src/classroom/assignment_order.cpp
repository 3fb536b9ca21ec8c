/*
 * Completes a teacher's order so that learners can be given it, and answers questions about the
 * practice functions it may name. Everything comes from a program folder: Open finds the database
 * through set.ini and opens it read-only, and later calls load a function's parameters and parse
 * them into a FunctionConfig. That configuration decides whether the exercise is a text from the
 * material, a drill that makes its own, or a sequence of radicals. Before a successful Open, the
 * lookups give empty answers and Complete accepts only orders that bring their text.
 */
#include "classroom/assignment_order.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <system_error>

#include "exercise/exercise_params.h"
#include "exercise/function_config.h"
#include "exercise/material.h"
#include "foundation/db_connection.h"
#include "keyboard/radical_keys.h"
#include "keyboard/radicals_drill.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/profile_file.h"
#include "platform/random.h"
#include "skin/skin_catalogue.h"
#include "store/catalogue.h"
#include "store/settings.h"
#include "typing/cells.h"

namespace quillmoor::classroom {
namespace {

// A function that lets the learner choose among the articles of a folder
// gets the folder's first article.
bool ReadFirstArticle(const std::string& folder, std::string* bytes) {
  // Only the first file counts: if it cannot be read the result is false, and later ones are not
  // tried. A folder without .txt files also gives false.
  for (const FolderEntry& entry : ListFolder(folder, ".txt")) {
    if (entry.is_folder) continue;
    // An empty component (a doubled separator) is dropped from program paths.
    return ReadWholeFile(folder + "/" + entry.name, bytes);
  }
  return false;
}

// The skin whose radical pictures the learners' drills show (1024 x 768).
constexpr int kRadicalSkinMode = 2;

}  // namespace

// An empty name means that the function takes a text, and NeedsNoText rests on that, so a new
// drill kind needs a name here to be treated as a drill. A drill kind wins over the radicals input
// method.
std::string_view DrillNameOf(const FunctionConfig& config) {
  switch (config.drill) {
    case DrillKind::kBill: return "bill";
    case DrillKind::kVoucher: return "voucher";
    case DrillKind::kWord: return "word";
    case DrillKind::kNone: break;
  }
  return config.ime == InputMethodKind::kRadicals ? "radicals" : "";
}

// Each break, whether CR, LF or CR LF, becomes one CR LF: "a\nb\rc" gives "a\r\nb\r\nc", and a
// text already in that form comes out unchanged.
std::string WithCrLfBreaks(std::string_view text) {
  std::string out;
  // Room for some added CRs; a text with more breaks simply makes the string grow.
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      // Steps over the LF of a pair, which would otherwise count as a second break.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// Counts the cells after arranging them, not the characters of the text, since the practice time
// and the repeat setting also enter into the arrangement.
int MaterialCells(const AssignmentOrder& order) {
  Arrangement how;
  how.article = true;
  how.practice_seconds = order.block.exercise.ExerciseTime;
  how.repeat = order.block.exercise.RepeatMode != 0;
  how.random_start = order.block.exercise.RandomMode != 0;
  // Where a random start falls changes the cells' order, hardly their number.
  Random random;
  return CellCount(ArrangeCells(EncodeCells(ByteString(order.text)), how, random));
}

Catalogue::Catalogue() : db_(std::make_unique<DbConnection>()) {}
Catalogue::~Catalogue() = default;

bool Catalogue::Open(const std::string& folder, std::string* error) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
  folder_gbk_ = Utf8ToGbk(absolute.string());
  // Later code appends names directly to folder_gbk_, so it must end in a slash: "/srv/q" becomes
  // "/srv/q/".
  if (folder_gbk_.empty() || folder_gbk_.back() != '/') folder_gbk_ += '/';
  const std::string db_name =
      ProfileFile(folder_gbk_ + std::string(kSettingsFile)).GetString(kSettingsSection, "DBName", "");
  // The empty name is caught first, because the connection string would otherwise name the folder
  // itself.
  if (db_name.empty() || db_->OpenReadOnly("Provider=SQLite;Data Source=\"" + folder_gbk_ + db_name + "\"") != 1) {
    *error = "no catalogue in " + absolute.string() + " (set.ini names no database that opens)";
    return false;
  }
  return true;
}

bool Catalogue::IsOpen() const { return db_->IsOpen(); }

bool Catalogue::NeedsNoText(const FunctionConfig& config) { return !DrillNameOf(config).empty(); }

// Without a catalogue the function cannot be looked up, so the teacher is asked for a text.
bool Catalogue::NeedsText(int fid) const {
  if (!IsOpen()) return true;
  ExerciseParams params;
  params.Load(*db_, fid);
  return !NeedsNoText(FunctionConfig::Parse(params));
}

std::string Catalogue::DrillName(int fid) const {
  if (!IsOpen()) return {};
  ExerciseParams params;
  params.Load(*db_, fid);
  return std::string(DrillNameOf(FunctionConfig::Parse(params)));
}

std::vector<VoucherBook> Catalogue::VoucherBooks() const { return ReadVoucherBooks(folder_gbk_); }

// The keys the teacher wrote, or random radicals of the order's zones as the
// learner's own drill would draw them.
bool Catalogue::CompleteRadicals(AssignmentOrder* order, std::string* error) const {
  // Tests the text itself and not has_text, so an order marked as having a text that is empty
  // still gets generated radicals.
  if (!order->text.empty()) {
    order->has_text = true;
    return true;
  }
  const RadicalKeyTable keys =
      ReadRadicalKeys(SkinCatalogue(folder_gbk_, kRadicalSkinMode).SkinPath(Gbk("字根图\\")));
  // Seeded afresh for each order, so repeating an order does not replay a fixed sequence.
  Random random(static_cast<uint32_t>(std::random_device{}()));
  order->text = RandomRadicalSequence(keys, order->radical_zones, RadicalsDrill::kGeneratedKeys, random);
  if (order->text.empty()) {
    *error =
        "服务器的程序文件夹里没有所选分区的字根图，五笔字根练习无法出题。"
        "请在练习材料中写出要练的字根键位：每个字根三个字符，键名字母加两位序号，例如 G01H01X01";
    return false;
  }
  order->has_text = true;
  return true;
}

// Fills in the order's text or says why it cannot. The checks run from the function to its drill
// to its material, and has_text is set on each successful path, even when the text stays empty
// because the drill needs none.
bool Catalogue::Complete(AssignmentOrder* order, std::string* error) const {
  if (!IsOpen()) {
    if (order->has_text) return true;
    *error = "the server has no catalogue: give the text";
    return false;
  }
  const int fid = order->block.FID;
  const FunctionRecord node = ReadNode(*db_, fid);
  // A negative FID is a failed lookup; a MainMode of 0 marks a node that is not a practice.
  if (node.FID < 0 || node.MainMode == 0) {
    *error = "FID " + std::to_string(fid) + " is no practice function of the catalogue";
    return false;
  }
  ExerciseParams params;
  params.Load(*db_, fid);
  const FunctionConfig config = FunctionConfig::Parse(params);
  // The radicals drill has no material file: under the server it drills the
  // radicals of the order's text.
  if (config.ime == InputMethodKind::kRadicals) return CompleteRadicals(order, error);
  const std::string_view book = order->drills.voucher.BookName();
  // Stands before the has_text shortcut, so an unknown book is refused even when the order brings
  // a text. An order that names no book passes.
  if (config.drill == DrillKind::kVoucher && !book.empty()) {
    if (VoucherBookRow(VoucherBooks(), book) < 0) {
      *error = "no voucher book " + GbkToUtf8(std::string(book)) + " in material/CP/info.txt";
      return false;
    }
  }
  if (order->has_text) return true;
  // The voucher, bill and word drills make their own exercises: they take
  // no text.
  if (NeedsNoText(config)) {
    // has_text with an empty text means "settled, nothing to type from", which differs from an
    // order still waiting for its material.
    order->text.clear();
    order->has_text = true;
    return true;
  }
  const std::string& path = config.material_path;
  std::string bytes;
  // material_path may name a file or a folder: it is read as a file first, then as a folder of
  // articles. An empty path skips both reads and gives the text of no bytes.
  if (!path.empty() && !ReadWholeFile(folder_gbk_ + path, &bytes) &&
      !ReadFirstArticle(folder_gbk_ + path, &bytes)) {
    *error = "cannot read the material " + GbkToUtf8(path) + " of FID " + std::to_string(fid);
    return false;
  }
  MaterialFileText(bytes, &order->text);
  order->has_text = true;
  return true;
}

// Empty for a closed catalogue, an unknown function, a drill or a function without material. The
// path is not checked for existence.
std::string Catalogue::MaterialPath(int fid) const {
  if (!IsOpen() || ReadNode(*db_, fid).FID < 0) return {};
  ExerciseParams params;
  params.Load(*db_, fid);
  const FunctionConfig config = FunctionConfig::Parse(params);
  return NeedsNoText(config) || config.material_path.empty() ? std::string()
                                                             : folder_gbk_ + config.material_path;
}

std::vector<std::string> Catalogue::Articles(int fid) const {
  const std::string path = MaterialPath(fid);
  if (path.empty()) return {};
  std::vector<std::string> names;
  for (const FolderEntry& entry : ListFolder(path, ".txt")) {
    if (!entry.is_folder) names.push_back(entry.name);
  }
  std::string bytes;
  // With no articles listed, the path may itself be the one article: ".../en/a.txt" is then
  // offered as "a.txt".
  if (names.empty() && ReadWholeFile(path, &bytes)) {
    const size_t cut = path.find_last_of("/\\");
    names.push_back(cut == std::string::npos ? path : path.substr(cut + 1));
  }
  return names;
}

bool Catalogue::ReadArticle(int fid, const std::string& article, std::string* text,
                            std::string* error) const {
  const std::vector<std::string> names = Articles(fid);
  // Only a name the listing gave: nothing the request says reaches a path.
  if (std::find(names.begin(), names.end(), article) == names.end()) {
    *error = "FID " + std::to_string(fid) + " has no article " + GbkToUtf8(article);
    return false;
  }
  const std::string path = MaterialPath(fid);
  std::string bytes;
  // For a folder the first read finds the article. When the path is a single file, nothing can lie
  // below it, so that read fails and the second one takes the file itself.
  if (!ReadWholeFile(path + "/" + article, &bytes) && !ReadWholeFile(path, &bytes)) {
    *error = "cannot read the article " + GbkToUtf8(article);
    return false;
  }
  MaterialFileText(bytes, text);
  return true;
}

// Lists the practice functions together with the groups above them. The map holds each FID once
// and so returns the nodes in ascending FID order.
std::vector<CatalogueNode> Catalogue::Nodes() const {
  std::vector<FunctionRecord> functions;
  if (!IsOpen() || ReadAllFunctions(*db_, &functions) < 0) return {};
  std::map<int, CatalogueNode> nodes;
  for (const FunctionRecord& f : functions) {
    // Assigns rather than inserts: a function met earlier as another's parent was entered with
    // false, and this turns it into true.
    nodes[f.FID] = CatalogueNode{f.FID, f.ParentId, f.Name, true};
    // Up to the top group; the walk stops at a node already taken, a root
    // (its own parent or 0) or a parent the catalogue lacks.
    for (int parent = f.ParentId; parent != 0 && nodes.count(parent) == 0;) {
      const FunctionRecord group = ReadNode(*db_, parent);
      if (group.FID < 0) break;
      // A group that is its own parent is stored with parent 0, which ends the walk. Say 111 lies
      // in 11, 11 in 1, and 1 in itself: the walk adds 11, then 1 with parent 0, and stops. A
      // second function in 11 finds it already taken and adds no group.
      nodes[parent] = CatalogueNode{group.FID, group.ParentId == group.FID ? 0 : group.ParentId, group.Name, false};
      parent = nodes[parent].parent;
    }
  }
  std::vector<CatalogueNode> out;
  for (auto& [fid, node] : nodes) out.push_back(std::move(node));
  return out;
}

}  // namespace quillmoor::classroom
