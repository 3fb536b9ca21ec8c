/*
 * Checks the menu's rectangles and its hover and choice logic without a window. Geometry feeds a
 * SkinCatalogue fixed position text, so expected edges can be worked out by hand, and AddNode
 * fills a test database that MenuModel reads through ShowNode. The hover steps build on each
 * other: each expected repaint list depends on the item hovered just before.
 */
#include "pages/menu_model.h"

#include <gtest/gtest.h>

#include "skin/skin_catalogue.h"
#include "store/test_database.h"

namespace quillmoor {
namespace {

using Edges4 = std::array<int, 4>;

// The origin (100, 50) is added to each position: the title's left edge is 48 + 100 = 148 and its
// top 22 + 50 = 72.
MenuGeometry Geometry(int per_column) {
  SkinCatalogue skin;
  skin.SetPositionText("NAVIGATE_POS_1,48,22\r\nNAVIGATE_POS_2,712,66\r\nNAVIGATE_POS_3,48,92\r\n"
                       "NAVIGATE_POS_4,396,92\r\nNAVIGATE_POS_5,316,40\r\nNAVIGATE_POS_6,0," +
                       std::to_string(per_column) + "\r\n");
  return ReadMenuGeometry(skin, {100, 50});
}

TEST(MenuItems, TwoColumnsOfRItems) {
  const MenuGeometry g = Geometry(5);
  EXPECT_EQ(Edges(MenuTitleRect(g)), (Edges4{148, 72, 812, 116}));
  EXPECT_EQ(Edges(MenuItemRect(g, 0)), (Edges4{148, 142, 464, 182}));
  // Row 4 starts at 92 + 50 + 4 * 40 = 302.
  EXPECT_EQ(Edges(MenuItemRect(g, 4)), (Edges4{148, 302, 464, 342}));
  EXPECT_EQ(Edges(MenuItemRect(g, 5)), (Edges4{496, 142, 812, 182}));  // first of the second column
  EXPECT_EQ(Edges(MenuItemRect(g, 6)), (Edges4{496, 182, 812, 222}));
  EXPECT_EQ(Edges(MenuItemRect(g, 10)), Edges(MenuItemRect(g, 5)));  // a long list overlaps itself
}

TEST(MenuItems, WithoutItemsPerColumnEverythingGoesInTheFirstColumn) {
  for (int r : {0, -3}) {
    const MenuGeometry g = Geometry(r);
    EXPECT_EQ(Edges(MenuItemRect(g, 0)), (Edges4{148, 142, 464, 182}));
    // No second column, so row 7 starts at 142 + 7 * 40 = 422.
    EXPECT_EQ(Edges(MenuItemRect(g, 7)), (Edges4{148, 422, 464, 462}));
  }
}

// Name and ShortName get the same text, and RootId is 1 for each node. A failed ASSERT_EQ leaves
// only this helper, which must return void for it; the calling test goes on.
void AddNode(DbConnection& db, int fid, const char* name, int parent, int flag, int main_mode) {
  ASSERT_EQ(db.Execute("INSERT INTO [SysFunctions] ([FID],[Name],[ShortName],[ParentId],[RootId],[Flag],"
                       "[MainMode],[SubMode],[Param],[Introduction]) VALUES (?,?,?,?,?,?,?,?,?,?)",
                       {fid, name, name, parent, 1, flag, main_mode, 0, "", ""}),
            1);
}

TEST(MenuModel, HoverAndChoiceOverTheCatalogue) {
  TestDatabase t;
  AddNode(*t.db, 1, "English", 0, 0, 0);
  // Inserted before 11, so the item order checked below has to come from the FID and not from
  // insertion.
  AddNode(*t.db, 12, "Words", 1, 0, 0);    // folder
  AddNode(*t.db, 11, "Keys", 1, 1, 1);     // practice function
  AddNode(*t.db, 13, "Server", 1, 1, 2);   // left out of menus
  AddNode(*t.db, 121, "Short", 12, 1, 1);
  MenuModel menu(Geometry(5));
  menu.ShowNode(*t.db, 1);
  EXPECT_STREQ(menu.Node().ShortName, "English");
  ASSERT_EQ(menu.Items().size(), 2u);
  EXPECT_EQ(menu.Items()[0].FID, 11);
  EXPECT_EQ(menu.Items()[1].FID, 12);

  EXPECT_EQ(menu.ChooseHovered().open_fid, -1);
  EXPECT_TRUE(menu.Hover({10, 10}).empty());
  std::vector<Rect> repaint = menu.Hover({150, 150});  // item 0
  ASSERT_EQ(repaint.size(), 1u);
  EXPECT_EQ(menu.Hovered(), 0);
  EXPECT_EQ(menu.ChooseHovered().open_fid, 11);
  EXPECT_TRUE(menu.Hover({160, 160}).empty());  // same item: nothing to repaint
  repaint = menu.Hover({150, 190});              // item 1: both items
  ASSERT_EQ(repaint.size(), 2u);
  EXPECT_EQ(Edges(repaint[0]), Edges(menu.ItemRect(1)));
  EXPECT_EQ(Edges(repaint[1]), Edges(menu.ItemRect(0)));
  EXPECT_EQ(menu.ChooseHovered().folder_fid, 12);
  // The two items cover y 142 to 222, so y 400 hits neither.
  EXPECT_EQ(menu.Hover({150, 400}).size(), 1u);  // off the list: the old item only
  EXPECT_EQ(menu.Hovered(), -1);

  // Hovers an item first, so that the reset done by ShowNode can be seen.
  menu.Hover({150, 150});
  menu.ShowNode(*t.db, 12);
  EXPECT_EQ(menu.Hovered(), -1);
  EXPECT_EQ(menu.Node().ParentId, 1);
  ASSERT_EQ(menu.Items().size(), 1u);
  menu.ShowNode(*t.db, 999);  // unknown node: empty
  EXPECT_EQ(menu.Node().FID, -1);
  EXPECT_TRUE(menu.Items().empty());
}

TEST(MenuModel, UnreadableDatabaseGivesAnEmptyMenu) {
  // Never opened, so reading from it fails.
  DbConnection closed;
  MenuModel menu(Geometry(5));
  menu.ShowNode(closed, 1);
  EXPECT_EQ(menu.Node().FID, -1);
  EXPECT_TRUE(menu.Items().empty());
  EXPECT_TRUE(menu.Hover({150, 150}).empty());
}

}  // namespace
}  // namespace quillmoor
