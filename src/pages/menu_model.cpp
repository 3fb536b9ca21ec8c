/*
 * Works out where a menu's title and items lie and which item a pointer position or a click
 * selects. ReadMenuGeometry collects the skin's positions, and the rectangle functions add the
 * origin, so their results are in page coordinates. MenuModel keeps the node, its items and the
 * hovered index together; ShowNode resets the index because it only means something for the list
 * it was found in.
 */
#include "pages/menu_model.h"

#include "skin/skin_catalogue.h"
#include "store/catalogue.h"

namespace quillmoor {

MenuGeometry ReadMenuGeometry(const SkinCatalogue& skin, Point origin) {
  MenuGeometry g;
  g.origin = origin;
  g.title_from = skin.NamedPosition("NAVIGATE_POS_1");
  g.title_to = skin.NamedPosition("NAVIGATE_POS_2");
  g.column0 = skin.NamedPosition("NAVIGATE_POS_3");
  g.column1 = skin.NamedPosition("NAVIGATE_POS_4");
  const Point item = skin.NamedPosition("NAVIGATE_POS_5");
  g.item = {item.x, item.y};
  g.per_column = skin.NamedPosition("NAVIGATE_POS_6").y;
  return g;
}

Rect MenuTitleRect(const MenuGeometry& g) {
  return {g.title_from.x + g.origin.x, g.title_from.y + g.origin.y, g.title_to.x + g.origin.x,
          g.title_to.y + g.origin.y};
}

Rect MenuItemRect(const MenuGeometry& g, int i) {
  int column = 0;
  int row = i;
  // Also guards the division. With 5 per column, item 6 is column 1, row 1; item 10 is column 1,
  // row 0, on top of item 5.
  if (g.per_column >= 1) {
    column = i / g.per_column != 0 ? 1 : 0;
    row = i % g.per_column;
  }
  const Point from = column == 1 ? g.column1 : g.column0;
  return MakeRect(from.x + g.origin.x, from.y + g.item.height * row + g.origin.y, g.item.width,
                  g.item.height);
}

void MenuModel::ShowNode(DbConnection& db, int fid) {
  node_ = ReadNode(db, fid);
  items_.clear();
  ReadChildren(db, fid, &items_);
  hovered_ = -1;
}

std::vector<Rect> MenuModel::Hover(Point p) {
  const int previous = hovered_;
  hovered_ = -1;
  // The first match wins, so of two overlapping items the lower index is hovered.
  for (size_t i = 0; i < items_.size(); ++i) {
    if (Contains(ItemRect(static_cast<int>(i)), p)) {
      hovered_ = static_cast<int>(i);
      break;
    }
  }
  std::vector<Rect> repaint;
  if (hovered_ == previous) return repaint;  // same colours as painted
  if (hovered_ >= 0) repaint.push_back(ItemRect(hovered_));
  if (previous >= 0) repaint.push_back(ItemRect(previous));
  return repaint;
}

MenuModel::Choice MenuModel::Choose(int index) const {
  Choice choice;
  // Covers the -1 of "nothing hovered" too: both fields then stay -1.
  if (index < 0 || index >= static_cast<int>(items_.size())) return choice;
  const FunctionRecord& item = items_[static_cast<size_t>(index)];
  if (item.Flag != 0) {
    choice.open_fid = item.FID;
  } else {
    choice.folder_fid = item.FID;
  }
  return choice;
}

}  // namespace quillmoor
