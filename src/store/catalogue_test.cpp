/*
 * Checks the catalogue reads against a small test database, then the same reads on a connection
 * that was never opened, and last the navigation rules, which need no database. The catalogue
 * tests share one fixture whose six nodes are chosen so that ordering, filtering by MainMode and
 * text cutting each have a node that would show a mistake.
 */
#include "store/catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/data_set.h"
#include "net/protocol.h"
#include "store/navigation.h"
#include "store/test_database.h"

namespace quillmoor {
namespace {

// SetUp gives each test the same nodes; the last two AddNode arguments are read back as ParentId
// and MainMode. Node 12 goes in before 11, so insertion order differs from FID order, and the
// 60-byte name of node 20 is too long for its field.
class Catalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(t.AddNode(0, Gbk("首页"), 0, 0), 1);
    ASSERT_EQ(t.AddNode(1, Gbk("英文"), 0, 0), 1);
    ASSERT_EQ(t.AddNode(12, "b", 1, 1), 1);
    ASSERT_EQ(t.AddNode(11, "a", 1, 1), 1);
    ASSERT_EQ(t.AddNode(13, "server only", 1, 2), 1);
    ASSERT_EQ(t.AddNode(20, std::string(60, 'n'), 1, 1), 1);
  }
  TestDatabase t;
};

TEST_F(Catalogue, ReadsANodeWithItsTenFields) {
  const FunctionRecord r = ReadNode(*t.db, 12);
  EXPECT_EQ(r.FID, 12);
  EXPECT_STREQ(r.Name, "b");
  EXPECT_STREQ(r.ShortName, "sb");
  EXPECT_EQ(r.ParentId, 1);
  EXPECT_EQ(r.RootId, 1);
  EXPECT_EQ(r.Flag, 3);
  EXPECT_EQ(r.MainMode, 1);
  EXPECT_EQ(r.SubMode, 4);
  EXPECT_STREQ(r.Param, "p");
  EXPECT_STREQ(r.Introduction, "intro");
}

TEST_F(Catalogue, LongTextsAreCutToTheirFields) {
  const FunctionRecord r = ReadNode(*t.db, 20);
  // The field holds 48 bytes and the last is kept for the NUL, which leaves 47 of the 60.
  EXPECT_EQ(std::strlen(r.Name), 47u);
  EXPECT_EQ(std::string(r.Name), std::string(47, 'n'));
  EXPECT_EQ(std::strlen(r.ShortName), 47u);
}

TEST_F(Catalogue, AnUnknownNodeIsTheEmptyRecord) {
  const FunctionRecord r = ReadNode(*t.db, 999);
  EXPECT_EQ(r.FID, -1);
  EXPECT_EQ(r.ParentId, 0);
  EXPECT_STREQ(r.Name, "");
  EXPECT_EQ(ReadPageNode(*t.db, 999).FID, -1);
  EXPECT_EQ(ReadPageNode(*t.db, kMenuPageFid).FID, kMenuPageFid);  // no row needed
  // The home page has a row here, so its stored name must come back and not the all-zero stand-by
  // record.
  EXPECT_STREQ(ReadPageNode(*t.db, 0).Name, Gbk("首页").c_str());
}

TEST_F(Catalogue, ChildrenComeInFidOrderWithoutServerOnlyNodes) {
  // The list starts with one default record, so the three children must land at indexes 1 to 3;
  // node 13 is missing because its MainMode is 2.
  std::vector<FunctionRecord> list(1);  // appended to what is there
  EXPECT_EQ(ReadChildren(*t.db, 1, &list), 3);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[1].FID, 11);
  EXPECT_EQ(list[2].FID, 12);
  EXPECT_EQ(list[3].FID, 20);

  std::vector<FunctionRecord> all;
  // Nodes 0 and 1 have MainMode 0, which leaves 11, 12, 13 and 20.
  EXPECT_EQ(ReadAllFunctions(*t.db, &all), 4);  // MainMode 0 left out, 2 kept
  EXPECT_EQ(all.front().FID, 11);
}

TEST_F(Catalogue, ParametersOfAFunction) {
  ASSERT_EQ(t.db->Execute("INSERT INTO [FunctionParams] VALUES (11, ?, ?)", {Gbk("语料模式"), "1"}), 1);
  DataSet set;
  EXPECT_EQ(ReadFunctionParams(*t.db, 11, &set), 1);
  EXPECT_EQ(set.ColumnName(0), "ParamName");
  DataSet none;
  // A function without parameters gives 0 rows, which is distinct from the -1 of a failed read.
  EXPECT_EQ(ReadFunctionParams(*t.db, 12, &none), 0);
}

// ReadChildren reports the failure as -1 and appends nothing, while ReadPageNode still yields the
// home page because a failed read counts as a missing row.
TEST(CatalogueClosed, ADatabaseThatIsNotOpenIsAnEmptyCatalogue) {
  DbConnection closed;
  EXPECT_EQ(ReadNode(closed, 0).FID, -1);
  EXPECT_EQ(ReadPageNode(closed, 0).FID, 0);
  std::vector<FunctionRecord> list;
  EXPECT_EQ(ReadChildren(closed, 1, &list), -1);
  EXPECT_TRUE(list.empty());
}

// ParentId decides the way back: 0 leads to the home page, while 5 leads to the menu page with 5
// as the second value.
TEST(NavigationTable, RequestsLeadToTheirTargets) {
  FunctionRecord top;
  top.ParentId = 0;
  FunctionRecord nested;
  nested.ParentId = 5;
  EXPECT_EQ(HomeButtonTarget(4), (NavigationTarget{kMenuPageFid, 1}));
  EXPECT_EQ(HomeButtonTarget(5), (NavigationTarget{kMenuPageFid, 2}));
  EXPECT_EQ(MenuBackTarget(top), (NavigationTarget{0, 0}));
  EXPECT_EQ(MenuBackTarget(nested), (NavigationTarget{kMenuPageFid, 5}));
  EXPECT_EQ(ExerciseExitTarget(top), (NavigationTarget{0, 0}));
  EXPECT_EQ(ExerciseExitTarget(nested), (NavigationTarget{kMenuPageFid, 5}));
}

TEST(NavigationTable, OnlyTheAboutBoxWorksWhileTheServerDrives) {
  for (int button = 0; button <= 7; ++button) {
    EXPECT_TRUE(HomeButtonAllowed(button, ControlState::kNoControl)) << button;
    EXPECT_TRUE(HomeButtonAllowed(button, ControlState::kServerConnected)) << button;
    EXPECT_EQ(HomeButtonAllowed(button, ControlState::kServerDriven), button == 0 || button == 3) << button;
  }
}

}  // namespace
}  // namespace quillmoor
