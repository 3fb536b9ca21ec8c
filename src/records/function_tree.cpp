#include "records/function_tree.h"

#include <unordered_set>

#include "store/catalogue.h"
#include "store/function_record.h"

namespace quillmoor {
namespace {

struct TreeBuilder {
  DbConnection& db;
  const std::vector<FunctionRecord>& functions;
  std::vector<TreeEntry> entries;
  std::unordered_set<int> placed;

  void AddSubtree(int fid, int depth) {
    if (!placed.insert(fid).second) return;
    const FunctionRecord node = ReadNode(db, fid);
    entries.push_back({fid, std::string(static_cast<size_t>(depth) * 4, ' ') + node.Name});
    for (const FunctionRecord& child : functions) {
      if (child.ParentId == fid) AddSubtree(child.FID, depth + 1);
    }
  }
};

}  // namespace

std::vector<TreeEntry> BuildFunctionTree(DbConnection& db) {
  std::vector<FunctionRecord> functions;
  ReadAllFunctions(db, &functions);
  std::unordered_set<int> listed;
  for (const FunctionRecord& f : functions) listed.insert(f.FID);
  TreeBuilder builder{db, functions, {}, {}};
  for (const FunctionRecord& top : functions) {
    if (top.ParentId == 0 || listed.count(top.ParentId) == 0) builder.AddSubtree(top.FID, 0);
  }
  return std::move(builder.entries);
}

}  // namespace quillmoor
