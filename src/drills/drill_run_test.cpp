/*
 * Checks the shared run logic through a tiny drill, with a recording page, view and prompter in
 * place of the real ones. The page writes down its calls in order, so the tests can compare whole
 * sequences and not just end states. Time moves only when a test asks for seconds.
 */
#include "drills/drill_run.h"

#include "drills/drill_test_util.h"
#include "platform/gbk.h"

namespace quillmoor::testing {
namespace {

// The smallest drill: it reports 7 material characters and stops after 3 s.
class SecondsDrill : public DrillRun {
 public:
  using DrillRun::DrillRun;
  void StartDrill() override { BeginRun(); }
  int32_t PublishedMaterialChars() const override { return 7; }
  void AfterSecond() override {
    // Ends the run from inside OnClock, which exercises a stop in the middle of a tick.
    if (stats_.TotalTime >= 3000) EndRun();
  }
};

struct DrillRunTest : ::testing::Test, DrillFixture {
  DrillRunTest() {
    drill.SetView(&view);
    // Every test starts with a running drill. BeginRun makes no page call, so the page's call list
    // is still empty here.
    drill.StartDrill();
  }
  SecondsDrill drill{page, prompter, clock};
};

TEST_F(DrillRunTest, FunctionKeys) {
  using A = Prompter::Answer;
  struct Case {
    HostKey key;
    // kOk marks a key that asks nothing.
    A answer;  // to the question the key asks, if any
    bool consumed;
    DrillState state;
    std::vector<std::string> calls;
    std::string question;
  } cases[] = {
      {HostKey::kEscape, A::kOk, true, DrillState::kRunning, {"leave"}, ""},
      {HostKey::kF4, A::kOk, true, DrillState::kPaused, {"pause"}, ""},
      {HostKey::kF5, A::kOk, true, DrillState::kRunning, {"keyboard"}, ""},
      {HostKey::kF2, A::kYes, true, DrillState::kRunning, {"pause", "restart"}, "是否要重新开始？"},
      {HostKey::kF2, A::kNo, false, DrillState::kRunning, {"pause", "pause"}, "是否要重新开始？"},
      {HostKey::kF10, A::kYes, true, DrillState::kNotStarted, {"pause", "stop"}, "是否要结束本次练习？"},
      {HostKey::kF10, A::kNo, true, DrillState::kRunning, {"pause", "pause"}, "是否要结束本次练习？"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    page.calls.clear();
    prompter.asked.clear();
    // A fresh run and one second give each case the same start: running, with TotalTime at 1000.
    drill.StartDrill();
    Seconds(drill, 1);
    // Queued only when a question will use it up; a leftover answer would go to the next case.
    if (c.answer != A::kOk) prompter.answers.push_back(c.answer);
    EXPECT_EQ(drill.FilterKey(c.key), c.consumed);
    EXPECT_EQ(drill.State(), c.state);
    EXPECT_EQ(view.clock_on, c.state == DrillState::kRunning);
    // Two pauses in a row mean the page was paused for the question and then resumed after No.
    EXPECT_EQ(page.calls, c.calls);
    EXPECT_EQ(prompter.asked.empty() ? "" : GbkToUtf8(prompter.asked.back()), c.question);
    // A restart begins a fresh run; the others keep the second counted.
    EXPECT_EQ(drill.Stats().TotalTime, c.answer == A::kYes && c.key == HostKey::kF2 ? 0 : 1000);
  }
}

TEST_F(DrillRunTest, ServerDrivenRunFiltersNothing) {
  page.server_driven = true;
  for (HostKey key : {HostKey::kEscape, HostKey::kF2, HostKey::kF4, HostKey::kF5, HostKey::kF10}) {
    EXPECT_FALSE(drill.FilterKey(key));
  }
  EXPECT_TRUE(page.calls.empty());
  EXPECT_TRUE(prompter.asked.empty());
}

// Of the first seven seconds only two count, as five pass while paused. The eighth makes 3000,
// where the drill stops itself.
TEST_F(DrillRunTest, ClockCountsRunningSecondsOnlyAndPublishes) {
  Seconds(drill, 1);
  drill.FilterKey(HostKey::kF4);
  Seconds(drill, 5);  // paused: the timer is off
  EXPECT_EQ(drill.Stats().TotalTime, 1000);
  drill.FilterKey(HostKey::kF4);
  Seconds(drill, 1);
  EXPECT_EQ(page.stats.TotalTime, 2000);
  EXPECT_EQ(page.stats.MaterialChars, 7);
  EXPECT_EQ(page.stats.StartTime, "2006-03-05 08:07:09");
  Seconds(drill, 1);  // the drill's own stop rule
  EXPECT_EQ(page.stops, 1);
  EXPECT_EQ(drill.State(), DrillState::kNotStarted);
  // Ticks after the stop leave the total alone.
  Seconds(drill, 3);
  EXPECT_EQ(drill.Stats().TotalTime, 3000);
}

TEST_F(DrillRunTest, ButtonsAndChangedSettings) {
  drill.OnButton(101);
  drill.OnButton(103);
  EXPECT_EQ(drill.State(), DrillState::kNotStarted);
  drill.OnButton(102);
  EXPECT_EQ(drill.State(), DrillState::kRunning);
  // An unknown id does nothing, so it adds no entry to the calls checked below.
  drill.OnButton(104);
  EXPECT_EQ(page.calls, (std::vector<std::string>{"settings", "stop", "restart"}));

  page.calls.clear();
  // With No the run stays ended; with Yes the same call goes on to restart it.
  No();
  drill.EndRunAndOfferRestart();
  EXPECT_EQ(drill.State(), DrillState::kNotStarted);
  Yes();
  drill.EndRunAndOfferRestart();
  EXPECT_EQ(drill.State(), DrillState::kRunning);
  EXPECT_EQ(page.calls, (std::vector<std::string>{"stop", "stop", "restart"}));
}

}  // namespace
}  // namespace quillmoor::testing
