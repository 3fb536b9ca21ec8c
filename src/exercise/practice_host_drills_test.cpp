// The radicals drill and the zone dialogs inside a practice host over the
// build's program folder.
#include "exercise/practice_host_test_util.h"
#include "keyboard/key_tables.h"
#include "keyboard/radicals_drill.h"
#include "exercise/zone_dialog.h"
#include "net/protocol.h"

namespace quillmoor::testing {
namespace {

// Runs the radicals drill and the zone dialogs inside a practice host and checks that page, host
// and drill stay in step. A test sets its parameters, opens a function and then drives it by keys
// or by accepting the zone dialog. A pressed key goes to the drill window, where the host's hook
// hands it to the drill's filter in place of the host's own function keys. The radical pictures
// are prepared before a test opens a function.
class DrillHostTest : public HostTest {
 protected:
  void SetUp() override { ProgramScreenPictures().PrepareRadicalPictures(TestSkin()); }

  // A failed focus check leaves only this helper, so the test goes on without the key having been
  // sent.
  void Press(Qt::Key key) {
    QWidget* drill = Host().ActiveDrillWindow();
    QApplication::setActiveWindow(&window);
    drill->setFocus();
    ASSERT_TRUE(drill->hasFocus());
    QTest::keyClick(drill, key);
    Settle();
  }
};

TEST_F(DrillHostTest, RadicalsDrillStartsFromTheZoneDialogAndCountsForThePage) {
  Params({{"输入法", "字根"}, {"语料模式", "从文件生成4"}, {"对照模式", "3"}, {"键盘", "2"}, {"功能按钮", "课程选择"}});
  Open("五笔字根", 2);
  ASSERT_NE(Host().ActiveDrillWindow(), nullptr);
  RadicalsDrill& drill = *Host().ActiveRadicalsDrill();
  EXPECT_EQ(Host().ActiveDrillWindow()->parentWidget(), Host().AreaWidget());
  auto* zones = dynamic_cast<ZoneDialog*>(Host().ShownCourseDialog());
  ASSERT_NE(zones, nullptr);
  EXPECT_EQ(drill.State(), DrillState::kNotStarted);
  ASSERT_GT(drill.Keys().Rows().size(), 100u);

  zones->accept();
  Settle();
  EXPECT_EQ(Host().ShownCourseDialog(), nullptr);
  ASSERT_EQ(drill.State(), DrillState::kRunning);
  ASSERT_EQ(drill.Total(), RadicalsDrill::kGeneratedKeys);
  // The sequence holds three characters a key, a letter and two digits, so the keys stand at 0, 3,
  // 6 and so on. In G01H01X01 they are G, H and X. The letters serve as Qt keys because Qt's codes
  // for A to Z are their ASCII values.
  const char first = drill.Sequence()[0];
  const char wrong = drill.Sequence()[3] == 'A' ? 'B' : 'A';
  Press(static_cast<Qt::Key>(first));
  Press(static_cast<Qt::Key>(wrong));
  EXPECT_EQ(drill.Stats().Correct, 1);
  EXPECT_EQ(drill.Stats().Wrong, 1);
  EXPECT_EQ(drill.Stats().KeyCount, 2);  // counted once, by the drill
  EXPECT_EQ(Host().StatsCopy().Correct, 1);
  EXPECT_EQ(Page().State(), ExerciseState::kRunning);
  const KeyboardModel* keyboard = drill.Keyboard();  // the host's Wubi keyboard
  ASSERT_NE(keyboard, nullptr);
  EXPECT_EQ(keyboard->Layout(), KeyboardLayout::kWubi);
  // The wrong second key moved the drill on as well, so the keyboard now marks the third key, at
  // index 6.
  EXPECT_EQ(keyboard->CodeKeys(), (std::vector<int>{KeyIndexOf(drill.Sequence()[6])}));

  Press(Qt::Key_F4);  // page and drill pause together, once
  EXPECT_EQ(Page().State(), ExerciseState::kPaused);
  EXPECT_EQ(drill.State(), DrillState::kPaused);
  Press(Qt::Key_F4);
  EXPECT_EQ(Page().State(), ExerciseState::kRunning);
  EXPECT_EQ(drill.State(), DrillState::kRunning);

  // Two clock calls use up the limit of 2, which the page then reports as 2000 ms.
  Page().Settings().ExerciseTime = 2;
  drill.OnClock();
  drill.OnClock();
  Settle();
  EXPECT_EQ(Page().State(), ExerciseState::kStopped);
  EXPECT_EQ(drill.State(), DrillState::kStopped);
  EXPECT_NE(Host().ShownResultDialog(), nullptr);
  EXPECT_EQ(Page().Stats().Correct, 1);
  EXPECT_EQ(Page().Stats().TotalTime, 2000);
  EXPECT_TRUE(keyboard->CodeKeys().empty());
}

TEST_F(DrillHostTest, ServerDrivenRadicalsStartAtOnceOnTheServersKeys) {
  DriveByServer("G01H01X01");
  Params({{"输入法", "字根"}, {"语料模式", "从文件生成4"}, {"对照模式", "3"}, {"键盘", "2"}});
  Open("五笔字根", 2);
  RadicalsDrill& drill = *Host().ActiveRadicalsDrill();
  EXPECT_EQ(Host().ShownCourseDialog(), nullptr);
  ASSERT_EQ(drill.State(), DrillState::kRunning);
  EXPECT_EQ(drill.Sequence(), "G01H01X01");
  EXPECT_EQ(drill.Hint(), "G");
  Press(Qt::Key_F4);  // the server's run cannot be paused
  EXPECT_EQ(drill.State(), DrillState::kRunning);
  Press(Qt::Key_G);
  EXPECT_EQ(drill.Stats().Correct, 1);
  // Only G is counted: the refused F4 adds nothing to the key count.
  EXPECT_EQ(drill.Stats().KeyCount, 1);
}

TEST_F(DrillHostTest, ZoneTextDialogSetsTheMaterial) {
  // Five blocks parted by blank lines, six characters in all, far fewer than the 2000 the page
  // must end up with.
  files.Write("material/zone.txt", Gbk("一二\r\n\r\n三\r\n\r\n四\r\n\r\n五\r\n\r\n六\r\n"));
  Params({{"语料模式", "从文件生成5"}, {"语料位置", "material\\zone.txt"}, {"功能按钮", "课程选择"}});
  Open("分区练字", 2);
  EXPECT_EQ(Host().ActiveDrillWindow(), nullptr);
  auto* zones = dynamic_cast<ZoneDialog*>(Host().ShownCourseDialog());
  ASSERT_NE(zones, nullptr);
  zones->accept();
  Settle();
  EXPECT_EQ(Host().ShownCourseDialog(), nullptr);
  EXPECT_EQ(Page().Stats().MaterialChars, 5 * 400);  // 300 s
}

}  // namespace
}  // namespace quillmoor::testing
