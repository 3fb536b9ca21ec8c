/*
 * Turns the parent links of the catalogue into an indented list. The practice functions are read
 * first, the folders above them are added, and the whole is sorted by FID. A depth-first walk from
 * each top node then yields the entries, so siblings keep the sorted order.
 */
#include "records/function_tree.h"

#include <algorithm>
#include <unordered_set>

#include "store/catalogue.h"
#include "store/function_record.h"

namespace quillmoor {
namespace {

struct TreeBuilder {
  const std::vector<FunctionRecord>& nodes;
  std::vector<TreeEntry> entries;
  std::unordered_set<int> placed;

  void AddSubtree(const FunctionRecord& node, int depth) {
    if (!placed.insert(node.FID).second) return;
    // Depth 2 puts eight spaces before the name.
    entries.push_back({node.FID, std::string(static_cast<size_t>(depth) * 4, ' ') + node.Name, node.MainMode != 0});
    for (const FunctionRecord& child : nodes) {
      if (child.ParentId == node.FID && child.FID != node.FID) AddSubtree(child, depth + 1);
    }
  }
};

// The folders above the practice functions, up to the catalogue root: each
// read once, and a practice function or a missing row ends the climb.
void AddFolders(DbConnection& db, std::vector<FunctionRecord>* nodes) {
  std::unordered_set<int> known;
  for (const FunctionRecord& f : *nodes) known.insert(f.FID);
  // The count is fixed before folders are appended, so the loop climbs only from practice
  // functions. Rows are read by index because push_back may move the vector.
  const size_t functions = nodes->size();
  for (size_t i = 0; i < functions; ++i) {
    int parent = (*nodes)[i].ParentId;
    // A failed insert means the parent is already known, which also ends a loop of links.
    while (parent != 0 && known.insert(parent).second) {
      const FunctionRecord folder = ReadNode(db, parent);
      if (folder.FID < 0) break;
      nodes->push_back(folder);
      parent = folder.ParentId;
    }
  }
  std::sort(nodes->begin(), nodes->end(),
            [](const FunctionRecord& a, const FunctionRecord& b) { return a.FID < b.FID; });
}

}  // namespace

std::vector<TreeEntry> BuildFunctionTree(DbConnection& db) {
  std::vector<FunctionRecord> nodes;
  ReadAllFunctions(db, &nodes);
  AddFolders(db, &nodes);
  std::unordered_set<int> listed;
  for (const FunctionRecord& f : nodes) listed.insert(f.FID);
  TreeBuilder builder{nodes, {}, {}};
  for (const FunctionRecord& top : nodes) {
    if (top.FID != 0 && (top.ParentId == 0 || listed.count(top.ParentId) == 0)) builder.AddSubtree(top, 0);
  }
  return std::move(builder.entries);
}

}  // namespace quillmoor
