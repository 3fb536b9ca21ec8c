#pragma once

#include <string>
#include <vector>

namespace quillmoor {

class DbConnection;

// One entry of the score viewer's function tree, in list order: the node, its
// display text (four spaces per level of depth, then its Name; GBK) and
// whether it is a practice function (only those have scores to show; the
// others are the courses and folders that group them).
struct TreeEntry {
  int fid = 0;
  std::string text;
  bool selectable = true;
};

// The practice functions (MainMode not 0) as a tree built from their ParentId
// links, under the courses and folders of the catalogue that hold them: the
// top nodes in FID order, each followed by its children in FID order, and so
// on down, so a node's place depends on its parent, not on its FID. A top
// node is one whose parent is 0 or is neither a practice function nor a
// folder above one. Folders without practice functions below them and the
// catalogue root are left out. A node is placed once, so a loop of links
// cannot run for ever.
std::vector<TreeEntry> BuildFunctionTree(DbConnection& db);

}  // namespace quillmoor
