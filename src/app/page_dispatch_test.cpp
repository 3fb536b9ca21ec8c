/*
 * Checks the dispatcher without any widgets: RecordingSlots writes down each call as text, and the
 * tests compare the whole sequence, so order counts as well as content. The fixture supplies a
 * small catalogue and a real AppState, whose socket backlog shows which progress reports were
 * sent.
 */
#include "app/page_dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "foundation/data_packet.h"
#include "store/catalogue.h"
#include "store/test_database.h"

namespace quillmoor {
namespace {

// Page slots that record what the dispatcher asks of them.
class RecordingSlots : public PageSlots {
 public:
  void OpenHomePage(const FunctionRecord& node) override {
    // The name comes from the record passed in, so the text proves that the home node was really
    // read from the database.
    calls.push_back("home " + std::string(node.Name));
  }
  void OpenMenuPage(int kind) override { calls.push_back("menu " + std::to_string(kind)); }
  int OpenPractice(const FunctionRecord& f) override {
    calls.push_back("practice " + std::to_string(f.FID));
    // A negative build_result plays a failed build; the default 1 counts as success.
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

class Navigation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(t.AddNode(0, Gbk("首页"), 0, 0), 1);
    ASSERT_EQ(t.AddNode(1, Gbk("英文"), 0, 0), 1);
    ASSERT_EQ(t.AddNode(11, "a", 1, 1), 1);
    ASSERT_EQ(t.AddNode(12, "b", 1, 1), 1);
    // Release hands the database over to app, so the nodes must be added before this.
    app.SetDatabase(t.Release());
  }
  TestDatabase t;
  AppState app;
  RecordingSlots slots;
};

TEST_F(Navigation, EachKindOfNodeOpensItsPage) {
  const FunctionRecord none;
  OpenFunction(app, slots, none, 0);
  // A default record has FID -1, so the closes appear twice: four from the outer call and four
  // from the nested one that opens node 0.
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
  // build_result is still 1 here, so the home page can only come from the unknown node reading as
  // FID -1, not from a failed build.
  OpenFunction(app, slots, ReadNode(*app.Database(), 4242), 0);
  EXPECT_EQ(slots.calls.back(), "home " + Gbk("首页"));
  EXPECT_EQ(app.CurrentFunction().FID, 0);

  slots.calls.clear();
  slots.build_result = -1;
  OpenFunction(app, slots, ReadNode(*app.Database(), 11), 0);
  std::vector<std::string> expected = CloseAllThen({"practice 11"});
  // The failed build has already closed everything once; the fallback closes all four again before
  // it opens the home page.
  expected.insert(expected.end(), kCloseAll.begin(), kCloseAll.end());
  expected.push_back("home " + Gbk("首页"));
  EXPECT_EQ(slots.calls, expected);
  EXPECT_EQ(app.CurrentFunction().FID, 0);
}

TEST_F(Navigation, EveryNavigationReportsOnceWhileTheServerIsInUse) {
  OpenTarget(app, slots, {0, 0});
  EXPECT_EQ(app.Classroom().Socket().Backlog().Length(), 0) << "ControlState 0 sends nothing";

  app.Classroom().SetControlState(ControlState::kServerConnected);
  OpenTarget(app, slots, {0, 0});
  const int report_bytes = app.Classroom().Socket().Backlog().Length();
  int command = 0;
  // PeekHeader yields the packet length, so equality with the backlog length means exactly one
  // complete packet and nothing after it.
  ASSERT_EQ(DataPacket::PeekHeader(app.Classroom().Socket().Backlog().Data(), report_bytes, &command),
            report_bytes)
      << "one whole packet";
  EXPECT_EQ(command, kCmdProgressReport);
  // Both fallbacks, the missing node and the failed build, pass through OpenFunction twice. The
  // backlog growing by just one report each time, to 2 and then 3 times report_bytes, shows that
  // the outer call stays silent.
  OpenFunction(app, slots, FunctionRecord{}, 0);  // -1 leads to node 0: still one report
  EXPECT_EQ(app.Classroom().Socket().Backlog().Length(), 2 * report_bytes);
  slots.build_result = -1;
  OpenFunction(app, slots, ReadNode(*app.Database(), 11), 0);
  EXPECT_EQ(app.Classroom().Socket().Backlog().Length(), 3 * report_bytes);
}

}  // namespace
}  // namespace quillmoor
