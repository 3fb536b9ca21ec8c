#include "store/catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "foundation/data_packet.h"
#include "foundation/data_set.h"
#include "store/navigation.h"
#include "store/test_database.h"

namespace quillmoor {
namespace {

void AddNode(DbConnection& db, int fid, const std::string& name, int parent, int main_mode) {
  ASSERT_EQ(db.Execute("INSERT INTO [SysFunctions] ([FID],[Name],[ShortName],[ParentId],[RootId],[Flag],"
                       "[MainMode],[SubMode],[Param],[Introduction]) VALUES (?,?,?,?,?,?,?,?,?,?)",
                       {fid, name, "s" + name, parent, 1, 3, main_mode, 4, "p", "intro"}),
            1);
}

class Catalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    AddNode(*t.db, 0, Gbk("首页"), 0, 0);
    AddNode(*t.db, 1, Gbk("英文"), 0, 0);
    AddNode(*t.db, 12, "b", 1, 1);
    AddNode(*t.db, 11, "a", 1, 1);
    AddNode(*t.db, 13, "server only", 1, 2);
    AddNode(*t.db, 20, std::string(60, 'n'), 1, 1);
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
  EXPECT_STREQ(ReadPageNode(*t.db, 0).Name, Gbk("首页").c_str());
}

TEST_F(Catalogue, ChildrenComeInFidOrderWithoutServerOnlyNodes) {
  std::vector<FunctionRecord> list(1);  // appended to what is there
  EXPECT_EQ(ReadChildren(*t.db, 1, &list), 3);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[1].FID, 11);
  EXPECT_EQ(list[2].FID, 12);
  EXPECT_EQ(list[3].FID, 20);

  std::vector<FunctionRecord> all;
  EXPECT_EQ(ReadAllFunctions(*t.db, &all), 4);  // MainMode 0 left out, 2 kept
  EXPECT_EQ(all.front().FID, 11);
}

TEST_F(Catalogue, ParametersOfAFunction) {
  ASSERT_EQ(t.db->Execute("INSERT INTO [FunctionParams] VALUES (11, ?, ?)", {Gbk("语料模式"), "1"}), 1);
  DataSet set;
  EXPECT_EQ(ReadFunctionParams(*t.db, 11, &set), 1);
  EXPECT_EQ(set.ColumnName(0), "ParamName");
  DataSet none;
  EXPECT_EQ(ReadFunctionParams(*t.db, 12, &none), 0);
}

TEST(CatalogueClosed, ADatabaseThatIsNotOpenIsAnEmptyCatalogue) {
  DbConnection closed;
  EXPECT_EQ(ReadNode(closed, 0).FID, -1);
  EXPECT_EQ(ReadPageNode(closed, 0).FID, 0);
  std::vector<FunctionRecord> list;
  EXPECT_EQ(ReadChildren(closed, 1, &list), -1);
  EXPECT_TRUE(list.empty());
}

// Page slots that record what the dispatcher asks of them.
class RecordingSlots : public PageSlots {
 public:
  void OpenHomePage(const FunctionRecord& node) override { calls.push_back("home " + std::string(node.Name)); }
  void OpenMenuPage(int kind) override { calls.push_back("menu " + std::to_string(kind)); }
  int OpenPractice(const FunctionRecord& f) override {
    calls.push_back("practice " + std::to_string(f.FID));
    return build_result;
  }
  void CloseHomePage() override { calls.push_back("close home"); }
  void ClosePracticeHost() override { calls.push_back("close host"); }
  void CloseMenuPage() override { calls.push_back("close menu"); }
  void CloseExercise() override { calls.push_back("close exercise"); }

  std::vector<std::string> calls;
  int build_result = 1;
};

const std::vector<std::string> kCloseAll = {"close home", "close host", "close menu", "close exercise"};

std::vector<std::string> CloseAllThen(std::vector<std::string> rest) {
  std::vector<std::string> all = kCloseAll;
  all.insert(all.end(), rest.begin(), rest.end());
  return all;
}

class Navigation : public Catalogue {
 protected:
  void SetUp() override {
    Catalogue::SetUp();
    app.SetDatabase(t.Release());
  }
  AppState app;
  RecordingSlots slots;
};

TEST_F(Navigation, EachKindOfNodeOpensItsPage) {
  const FunctionRecord none;
  OpenFunction(app, slots, none, 0);
  std::vector<std::string> expected = CloseAllThen(kCloseAll);
  expected.push_back("home " + Gbk("首页"));
  EXPECT_EQ(slots.calls, expected) << "-1 closes, then opens node 0";
  EXPECT_EQ(app.CurrentFunction().FID, 0);

  slots.calls.clear();
  const FunctionRecord before = app.CurrentFunction();
  const FunctionRecord previous = OpenTarget(app, slots, {kMenuPageFid, 2});
  EXPECT_EQ(previous.FID, before.FID);
  EXPECT_EQ(slots.calls, CloseAllThen({"menu 2"}));
  EXPECT_EQ(app.CurrentFunction().FID, kMenuPageFid);

  slots.calls.clear();
  OpenFunction(app, slots, ReadNode(*app.Database(), 12), 0);
  EXPECT_EQ(slots.calls, CloseAllThen({"practice 12"}));
  EXPECT_EQ(app.CurrentFunction().FID, 12);
}

TEST_F(Navigation, UnknownNodesAndFailedBuildsShowTheHomePage) {
  OpenFunction(app, slots, ReadNode(*app.Database(), 4242), 0);
  EXPECT_EQ(slots.calls.back(), "home " + Gbk("首页"));
  EXPECT_EQ(app.CurrentFunction().FID, 0);

  slots.calls.clear();
  slots.build_result = -1;
  OpenFunction(app, slots, ReadNode(*app.Database(), 11), 0);
  std::vector<std::string> expected = CloseAllThen({"practice 11"});
  expected.insert(expected.end(), kCloseAll.begin(), kCloseAll.end());
  expected.push_back("home " + Gbk("首页"));
  EXPECT_EQ(slots.calls, expected);
  EXPECT_EQ(app.CurrentFunction().FID, 0);
}

TEST_F(Navigation, EveryNavigationReportsOnceWhileTheServerIsInUse) {
  OpenTarget(app, slots, {0, 0});
  EXPECT_EQ(app.Classroom().Socket().send_backlog.Length(), 0) << "ControlState 0 sends nothing";

  app.Classroom().SetControlState(kServerConnected);
  OpenTarget(app, slots, {0, 0});
  const int report_bytes = app.Classroom().Socket().send_backlog.Length();
  int command = 0;
  ASSERT_EQ(DataPacket::PeekHeader(app.Classroom().Socket().send_backlog.Data(), report_bytes, &command), report_bytes)
      << "one whole packet";
  EXPECT_EQ(command, kCmdProgressReport);
  OpenFunction(app, slots, FunctionRecord{}, 0);  // -1 leads to node 0: still one report
  EXPECT_EQ(app.Classroom().Socket().send_backlog.Length(), 2 * report_bytes);
  slots.build_result = -1;
  OpenFunction(app, slots, ReadNode(*app.Database(), 11), 0);
  EXPECT_EQ(app.Classroom().Socket().send_backlog.Length(), 3 * report_bytes);
}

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
    EXPECT_TRUE(HomeButtonAllowed(button, kNoControl)) << button;
    EXPECT_TRUE(HomeButtonAllowed(button, kServerConnected)) << button;
    EXPECT_EQ(HomeButtonAllowed(button, kServerDriven), button == 0 || button == 3) << button;
  }
}

}  // namespace
}  // namespace quillmoor
