/*
 * Turns catalogue source text into a checked list of nodes. ParseCatalogue drives it: ParseLines
 * builds the nodes and marks a missing ParentId, Flag or RootId with -1, the defaults for
 * ShortName and Flag follow, CheckTree verifies the parent links and fills RootId, and CheckNode
 * tests texts and parameters against the GBK limits and the vocabulary. The order matters, since
 * CheckTree reads the Flag that the defaults step sets. One Faults object is handed through these
 * steps, and the first fault ends the parse.
 */
#include "tools/folder_catalogue.h"

#include <charconv>
#include <map>
#include <set>

#include "platform/gbk.h"
#include "tools/folder_vocabulary.h"

namespace quillmoor::tool {
namespace {

namespace fs = std::filesystem;

// Byte limits of the catalogue's text fields, as the program's records hold them.
constexpr size_t kShortTextBytes = 47;
constexpr size_t kIntroductionBytes = 79;
// Node numbers that CheckTree requires, along with 1 and 2. Number 0 is also where the walk up a
// branch ends.
constexpr int kHomeNode = 0;
constexpr int kMenuNode = 1000001;

// The result is a view into `s`, so the source text must outlive it. "\r" counts as blank because
// lines are split at "\n" alone, which leaves it at the end of a CRLF line.
std::string_view Trim(std::string_view s) {
  const char* blanks = " \t\r";
  size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

// std::from_chars does not take a leading "+", so it is removed first. The whole text must be used
// up: "12x" fails, yet *value already holds 12 by then, so it must not be read after a false
// result.
bool ParseInt(std::string_view s, int* value) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *value);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// Collects the first fault with its source line.
class Faults {
 public:
  // Keeps a view and a pointer, not copies; both the source name and the error string must outlive
  // the object.
  Faults(std::string_view source, std::string* error) : source_(source), error_(error) {}
  // Returns false so that a check can report and leave in one statement. A second call would
  // overwrite the first message, which is why callers return at once.
  bool Fail(int line, const std::string& message) {
    *error_ = std::string(source_) + ":" + std::to_string(line) + ": " + message;
    return false;
  }

 private:
  std::string_view source_;
  std::string* error_;
};

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Converts to GBK and back: a character that GBK lacks does not come back the same, so the
// comparison fails. The byte count is set in either case.
bool IsGbkText(std::string_view utf8, size_t* gbk_bytes) {
  const std::string gbk = Utf8ToGbk(utf8);
  *gbk_bytes = gbk.size();
  return GbkToUtf8(gbk) == utf8;
}

// Applies one "key = value" line to the node: a field of the record or a parameter.
bool ApplyKey(CatalogueNode* node, std::set<std::string>* seen, std::string_view key,
              std::string_view value, int line, Faults& faults) {
  // Record fields and parameters share this set, so a repeated Name is refused just like a
  // repeated parameter.
  if (!seen->insert(std::string(key)).second) {
    return faults.Fail(line, Quote(key) + " given twice in node " + std::to_string(node->FID));
  }
  struct IntField { const char* name; int* field; };
  const IntField ints[] = {{"ParentId", &node->ParentId}, {"RootId", &node->RootId},
                           {"Flag", &node->Flag},         {"MainMode", &node->MainMode},
                           {"SubMode", &node->SubMode}};
  for (const IntField& f : ints) {
    if (key != f.name) continue;
    if (!ParseInt(value, f.field)) return faults.Fail(line, std::string(f.name) + " is not a number: " + Quote(value));
    return true;
  }
  struct TextField { const char* name; std::string* field; };
  const TextField texts[] = {{"Name", &node->Name}, {"ShortName", &node->ShortName},
                             {"Param", &node->Param}, {"Introduction", &node->Introduction}};
  for (const TextField& f : texts) {
    if (key != f.name) continue;
    *f.field = std::string(value);
    return true;
  }
  if (key == "FID") return faults.Fail(line, "the FID is the section name, [" + std::to_string(node->FID) + "]");
  // Whatever is not a record field becomes a parameter. A misspelt field name lands here too and
  // is refused only when CheckNode runs, either as an unknown name or because a folder takes no
  // parameters.
  node->params.push_back({std::string(key), std::string(value), line});
  return true;
}

bool ParseLines(std::string_view source, Catalogue* catalogue, Faults& faults) {
  // A UTF-8 byte order mark would otherwise hide the "[" or ";" that opens the first line.
  if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);
  CatalogueNode* node = nullptr;
  std::set<std::string> seen;
  int line_number = 0;
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    // The last line may lack a newline; `start` then moves past the end and the loop stops.
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = Trim(source.substr(start, end - start));
    start = end + 1;
    // Counted before blank lines and comments are skipped, so the number matches the line in the
    // source.
    ++line_number;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      int fid = 0;
      // A lone "[" fails the first test, so size() - 2 cannot wrap below zero. Blanks inside the
      // brackets are trimmed: "[ 101 ]" is node 101.
      if (line.back() != ']' || !ParseInt(Trim(line.substr(1, line.size() - 2)), &fid)) {
        return faults.Fail(line_number, "a section must be a node number, like [101]: " + Quote(line));
      }
      catalogue->nodes.push_back(CatalogueNode{});
      // The pointer holds only until the next push_back, which may move the vector's storage; it
      // is set anew right after each one.
      node = &catalogue->nodes.back();
      node->FID = fid;
      node->line = line_number;
      node->ParentId = -1;  // "not given" until a ParentId line
      node->MainMode = 0;
      // As with ParentId, a negative number stands for "not given", which keeps an explicit 0
      // apart from a missing line. Flag is settled in ParseCatalogue and RootId in CheckTree.
      node->Flag = -1;
      node->RootId = -1;
      seen.clear();
      continue;
    }
    // Splits at the first "=", so a value may itself contain that sign.
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return faults.Fail(line_number, "expected \"key = value\": " + Quote(line));
    if (!node) return faults.Fail(line_number, "a key before the first [node] section");
    std::string_view key = Trim(line.substr(0, eq));
    if (key.empty()) return faults.Fail(line_number, "a line without a key: " + Quote(line));
    if (!ApplyKey(node, &seen, key, Trim(line.substr(eq + 1)), line_number, faults)) return false;
  }
  return true;
}

// The limit counts GBK bytes, not characters: 24 Chinese characters take 48 bytes and miss a limit
// of 47, while 23 take 46 and fit. Faults point at the section header, because record fields keep
// no line of their own.
bool CheckText(const CatalogueNode& node, const char* field, const std::string& text, size_t limit,
               Faults& faults) {
  size_t bytes = 0;
  if (!IsGbkText(text, &bytes)) {
    return faults.Fail(node.line, std::string(field) + " of node " + std::to_string(node.FID) +
                                      " holds a character GBK cannot hold");
  }
  if (bytes > limit) {
    return faults.Fail(node.line, std::string(field) + " of node " + std::to_string(node.FID) + " is " +
                                      std::to_string(bytes) + " GBK bytes, at most " +
                                      std::to_string(limit) + " fit");
  }
  return true;
}

// Expects a value that is not empty, which CheckParam has ensured. Only a whole path segment equal
// to ".." is refused, so a name like "a..b" passes.
bool CheckPathSyntax(const CatalogueParam& p, Faults& faults) {
  if (p.value[0] == '\\' || p.value[0] == '/' || p.value.find(':') != std::string::npos) {
    return faults.Fail(p.line, p.name + " must be relative to the program folder: " + Quote(p.value));
  }
  size_t start = 0;
  // With "<=" the segment after the last separator is looked at even when it is empty. compare()
  // accepts a position equal to the size but throws beyond it, and the loop bound prevents that.
  while (start <= p.value.size()) {
    size_t end = p.value.find_first_of("\\/", start);
    if (end == std::string::npos) end = p.value.size();
    if (p.value.compare(start, end - start, "..") == 0) {
      return faults.Fail(p.line, p.name + " must stay inside the program folder: " + Quote(p.value));
    }
    start = end + 1;
  }
  return true;
}

// The vocabulary rule picks the test: a listed value, a number within min and max, or a relative
// path. Emptiness and GBK text are tested before the kind, so they hold for all three.
bool CheckParam(const CatalogueNode& node, const CatalogueParam& p, Faults& faults) {
  const ParamRule* rule = FindParamRule(p.name);
  const std::string where = " in node " + std::to_string(node.FID);
  if (!rule) return faults.Fail(p.line, "unknown parameter name " + Quote(p.name) + where);
  if (p.value.empty()) return faults.Fail(p.line, "empty value of " + Quote(p.name) + where + " (leave the line out)");
  size_t bytes = 0;
  if (!IsGbkText(p.value, &bytes)) return faults.Fail(p.line, "value of " + Quote(p.name) + where + " holds a character GBK cannot hold");
  switch (rule->kind) {
    case ParamKind::kChoice:
      for (const std::string& v : rule->values) {
        if (v == p.value) return true;
      }
      return faults.Fail(p.line, "unknown value " + Quote(p.value) + " of " + Quote(p.name) + where);
    case ParamKind::kInteger: {
      int n = 0;
      if (!ParseInt(p.value, &n) || n < rule->min || n > rule->max) {
        return faults.Fail(p.line, "value of " + Quote(p.name) + where + " must be a number from " +
                                       std::to_string(rule->min) + " to " + std::to_string(rule->max) +
                                       ": " + Quote(p.value));
      }
      return true;
    }
    case ParamKind::kPath:
      return CheckPathSyntax(p, faults);
  }
  return true;
}

// Relies on the defaults being filled in. ShortName may be a copy of Name by now, and an overlong
// Name is reported under "Name" because that field is checked first.
bool CheckNode(const CatalogueNode& node, Faults& faults) {
  const std::string id = std::to_string(node.FID);
  if (node.FID < 0) return faults.Fail(node.line, "node numbers start at 0: [" + id + "]");
  if (node.Name.empty()) return faults.Fail(node.line, "node " + id + " has no Name");
  if (!CheckText(node, "Name", node.Name, kShortTextBytes, faults) ||
      !CheckText(node, "ShortName", node.ShortName, kShortTextBytes, faults) ||
      !CheckText(node, "Param", node.Param, kShortTextBytes, faults) ||
      !CheckText(node, "Introduction", node.Introduction, kIntroductionBytes, faults)) {
    return false;
  }
  // The menu tells folders from practice functions by Flag, the score viewer by
  // MainMode; both must agree or a function loses its scores or its menu entry.
  if ((node.Flag != 0) != (node.MainMode != 0)) {
    return faults.Fail(node.line, "node " + id + ": a practice function has Flag and MainMode both non-zero, "
                                  "a folder or page both 0");
  }
  if (node.Flag == 0 && !node.params.empty()) {
    return faults.Fail(node.params[0].line, "node " + id + " is a folder (MainMode 0) and cannot have parameters");
  }
  std::set<std::string> names;
  for (const CatalogueParam& p : node.params) {
    if (!names.insert(p.name).second) return faults.Fail(p.line, Quote(p.name) + " given twice in node " + id);
    if (!CheckParam(node, p, faults)) return false;
  }
  return true;
}

// Parents must exist and be folders; fills RootId from the branch.
bool CheckTree(Catalogue* catalogue, Faults& faults) {
  // Holds pointers into catalogue->nodes, so no node may be added or removed while the map is in
  // use.
  std::map<int, CatalogueNode*> by_fid;
  for (CatalogueNode& node : catalogue->nodes) {
    // emplace leaves an existing entry alone, so on a duplicate `it` still points to the first
    // node with that number.
    auto [it, fresh] = by_fid.emplace(node.FID, &node);
    if (!fresh) {
      return faults.Fail(node.line, "duplicate FID " + std::to_string(node.FID) + " (first at line " +
                                        std::to_string(it->second->line) + ")");
    }
  }
  for (int reserved : {kHomeNode, 1, 2, kMenuNode}) {
    if (!by_fid.count(reserved)) {
      return faults.Fail(1, "the catalogue needs node " + std::to_string(reserved) +
                                " (home page, English family, Chinese family, course menu)");
    }
  }
  for (int family : {1, 2, kMenuNode}) {
    if (by_fid[family]->ParentId != kHomeNode || by_fid[family]->Flag != 0) {
      return faults.Fail(by_fid[family]->line,
                         "node " + std::to_string(family) + " must have ParentId 0 and MainMode 0 (a page)");
    }
  }
  for (CatalogueNode& node : catalogue->nodes) {
    if (node.FID == kHomeNode) continue;
    if (node.ParentId < 0) return faults.Fail(node.line, "node " + std::to_string(node.FID) + " has no ParentId");
    auto parent = by_fid.find(node.ParentId);
    if (parent == by_fid.end()) {
      return faults.Fail(node.line, "node " + std::to_string(node.FID) + ": parent " +
                                        std::to_string(node.ParentId) + " does not exist");
    }
    // A Flag of -1 cannot occur here, since ParseCatalogue replaces it before this check;
    // otherwise a plain folder would be taken for a practice function.
    if (parent->second->Flag != 0) {
      return faults.Fail(node.line, "node " + std::to_string(node.FID) + ": parent " +
                                        std::to_string(node.ParentId) + " is a practice function, not a folder");
    }
    // A RootId given in the source stands as it is.
    if (node.RootId >= 0) continue;
    const CatalogueNode* top = &node;
    // Climbs until the parent is 0: from 101 to 10 to 1, whose parent is 0, gives RootId 1. A node
    // directly below 0 is its own root.
    for (size_t steps = 0; top->ParentId != kHomeNode; ++steps) {
      // A branch without repeats cannot take more steps than there are nodes, so exceeding that
      // count proves a loop, as when 3 and 4 name each other as parent.
      if (steps > by_fid.size()) {
        return faults.Fail(node.line, "node " + std::to_string(node.FID) + " lies on a cycle of parents");
      }
      top = by_fid[top->ParentId];
    }
    node.RootId = top->FID;
  }
  // The home page ends up as its own parent whatever the source says, which also clears the -1 of
  // a missing ParentId line.
  by_fid[kHomeNode]->ParentId = 0;
  if (by_fid[kHomeNode]->RootId < 0) by_fid[kHomeNode]->RootId = 0;
  return true;
}

}  // namespace

// In a catalogue that ParseCatalogue accepted, "" can only mean that the parameter is missing,
// because empty values are refused there.
std::string CatalogueNode::ParamValue(std::string_view name) const {
  for (const CatalogueParam& p : params) {
    if (p.name == name) return p.value;
  }
  return {};
}

// "material\hanzi\" below `folder` becomes folder/material/hanzi. Replacing single bytes works
// because the text is UTF-8, where no byte of a longer character equals a backslash. A path with a
// leading separator would replace `folder` altogether on joining; CheckPathSyntax refuses those
// for catalogue paths.
fs::path ProgramPath(const fs::path& folder, std::string_view program_path) {
  std::string relative(program_path);
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  while (!relative.empty() && relative.back() == '/') relative.pop_back();
  return relative.empty() ? folder : folder / relative;
}

// Empties the catalogue first; after a false result it may hold a partial list that is not fit for
// use.
bool ParseCatalogue(std::string_view utf8_source, std::string_view source_name, Catalogue* catalogue,
                    std::string* error) {
  Faults faults(source_name, error);
  catalogue->nodes.clear();
  if (!ParseLines(utf8_source, catalogue, faults)) return false;
  for (CatalogueNode& node : catalogue->nodes) {
    if (node.ShortName.empty()) node.ShortName = node.Name;
    // Has to precede CheckTree, which decides by Flag whether a parent is a folder.
    if (node.Flag < 0) node.Flag = node.MainMode != 0 ? 1 : 0;
  }
  if (!CheckTree(catalogue, faults)) return false;
  for (const CatalogueNode& node : catalogue->nodes) {
    if (!CheckNode(node, faults)) return false;
  }
  return true;
}

}  // namespace quillmoor::tool
