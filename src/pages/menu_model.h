#pragma once

#include <vector>

#include "foundation/geometry.h"
#include "store/function_record.h"

namespace quillmoor {

class DbConnection;
class SkinCatalogue;

// Where the menu page puts its title and items: the NAVIGATE_POS_* positions
// of the skin, relative to the top-left of the menu picture.
struct MenuGeometry {
  Point origin;        // top-left of the menu picture on the page
  Point title_from;    // NAVIGATE_POS_1
  Point title_to;      // NAVIGATE_POS_2
  Point column0;       // NAVIGATE_POS_3
  Point column1;       // NAVIGATE_POS_4
  Size item;           // NAVIGATE_POS_5
  int per_column = 0;  // NAVIGATE_POS_6.y
};
MenuGeometry ReadMenuGeometry(const SkinCatalogue& skin, Point origin);

Rect MenuTitleRect(const MenuGeometry& g);
// Item i: the first per_column items in the first column, all further ones in
// the second, whose rows restart at the top. A skin without items per column
// (0 or less) puts every item in the first column.
Rect MenuItemRect(const MenuGeometry& g, int i);

// The catalogue node a menu page shows and its children, with the item under
// the pointer. Texts are GBK.
class MenuModel {
 public:
  explicit MenuModel(const MenuGeometry& geometry) : geometry_(geometry) {}

  // Makes entry `fid` the node and its children (MainMode 2 left out, in FID
  // order) the items; nothing is hovered. A database that cannot be read gives
  // a node with FID -1 and no items.
  void ShowNode(DbConnection& db, int fid);

  const FunctionRecord& Node() const { return node_; }
  const std::vector<FunctionRecord>& Items() const { return items_; }
  int Hovered() const { return hovered_; }
  const MenuGeometry& Geometry() const { return geometry_; }
  Rect ItemRect(int i) const { return MenuItemRect(geometry_, i); }

  // The pointer moved: the item under it becomes the hovered one. Returns the
  // rectangles to repaint (without erasing): the new and the old hovered item,
  // none when the hovered item stays the same.
  std::vector<Rect> Hover(Point p);

  // A click while an item is hovered: a practice function (Flag not 0) is
  // opened, a folder (Flag 0) is shown in place.
  struct Choice {
    int open_fid = -1;    // practice function to open
    int folder_fid = -1;  // folder to show with ShowNode
  };
  Choice ChooseHovered() const { return Choose(hovered_); }
  // The same for item `index` (nothing outside the list).
  Choice Choose(int index) const;

 private:
  MenuGeometry geometry_;
  FunctionRecord node_;
  std::vector<FunctionRecord> items_;
  int hovered_ = -1;
};

}  // namespace quillmoor
