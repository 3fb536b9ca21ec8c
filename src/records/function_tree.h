#pragma once

#include <string>
#include <vector>

namespace quillmoor {

class DbConnection;

// One entry of the score viewer's function tree, in list order: the function
// and its display text (four spaces per level of depth, then its Name; GBK).
struct TreeEntry {
  int fid = 0;
  std::string text;
};

// The practice functions (MainMode not 0) as a tree built from their ParentId
// links: the top functions in FID order, each followed by its children in FID
// order, and so on down, so a function's place depends on its parent, not on
// its FID. A top function is one whose parent is 0 or is no practice function
// (a folder of the catalogue, which the viewer leaves out): the catalogue keeps
// its practice functions in such folders, and without them at the top the
// tree would be empty. A function is placed once, so a loop of links cannot
// run for ever.
std::vector<TreeEntry> BuildFunctionTree(DbConnection& db);

}  // namespace quillmoor
