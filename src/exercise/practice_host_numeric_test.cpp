// The voucher, bill and word drills inside a practice host: made by the page's
// build, keys through the host's hook, their settings dialogs from 设置, and
// their counters in the page's score.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "drills/bill_window.h"
#include "drills/voucher_window.h"
#include "drills/word_window.h"
#include "exercise/drill_settings_dialogs.h"
#include "exercise/practice_host_test_util.h"
#include "store/score_store.h"

namespace quillmoor::testing {
namespace {

// Runs the voucher, bill and word drills inside a practice host, from the page's build to the
// stored score. The fixture writes small material files with known answers and turns the voucher
// drill's random setting off before a test opens its function. Keys then go to whichever widget of
// the drill has the focus, and each test compares the drill's own state with the page's state and
// the host's copy of the figures. The settings dialogs are opened by the host command below, and
// questions are answered from the prompter's queue.
constexpr int kSettingsCommand = 10;

class NumericHostTest : public HostTest {
 protected:
  NumericHostTest() {
    files.Write("material/CP/info.txt", Gbk("甲簿,甲,a_,\r\n"));
    std::string answers;
    // Page p has the answer p.00, so page 1 expects 1.00 and page 30 expects 30.00.
    for (int p = 1; p <= 30; ++p) answers += std::to_string(p) + ".00\r\n";
    files.Write("material/CP/a_1.txt", answers);
    files.Write("material/word/A.txt", "apple n. a\r\n");
    // The blocks are edited as a copy, which takes effect only when it is set back. Both the local
    // and the server's blocks are changed, since the tests run the voucher drill in both kinds of
    // practice.
    DrillSettingsBlocks edited_local_drills = app.LocalDrillSettings();
    edited_local_drills.voucher.random = 0;
    app.SetLocalDrillSettings(edited_local_drills);
    DrillSettingsBlocks edited_server_drills = app.ServerDrillSettings();
    edited_server_drills.voucher.random = 0;
    app.SetServerDrillSettings(edited_server_drills);
  }

  // Keys as they reach the focus widget of the drill.
  void Keys(const char* keys) {
    // The focus is looked up again for each character, because a key such as the bill's plus may
    // move it.
    for (const char* c = keys; *c != '\0'; ++c) QTest::keyClick(Focus(), *c);
    Settle();
  }
  void Press(Qt::Key key) {
    QTest::keyClick(Focus(), key);
    Settle();
  }
  // Needs an open drill. The main window is made active first, as Qt reports no focus widget for
  // the application while none of its windows is active. The checks are EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  QWidget* Focus() {
    QApplication::setActiveWindow(&window);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_NE(focus, nullptr);
    EXPECT_TRUE(focus == Host().ActiveDrillWindow() || Host().ActiveDrillWindow()->isAncestorOf(focus));
    return focus;
  }
};

TEST_F(NumericHostTest, VoucherDrillCountsForThePageAndItsScore) {
  Params({{"扩展模式", "传票"}, {"设置模式", "传票"}, {"功能按钮", "设置"}});
  Open("传票录入");
  auto* drill_window = dynamic_cast<VoucherDrillWindow*>(Host().ActiveDrillWindow());
  ASSERT_NE(drill_window, nullptr);
  EXPECT_EQ(drill_window->parentWidget(), Host().AreaWidget());
  // The drill stands centred across the input area, while its top comes from the skin.
  EXPECT_EQ(drill_window->x(), (Host().AreaWidget()->width() - drill_window->width()) / 2);
  EXPECT_EQ(drill_window->y(), TestSkin().NamedPosition("CP_POS").y);
  VoucherDrill& drill = drill_window->Drill();
  EXPECT_EQ(drill.Settings().page_count, 20);

  Press(Qt::Key_F2);  // the drill's own question, asked once
  EXPECT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(drill.State(), DrillState::kNotStarted);  // No
  // Answers are queued before the key that raises the question; with the queue empty, the first F2
  // was answered No.
  prompter.answers.push_back(Prompter::Answer::kYes);
  Press(Qt::Key_F2);
  ASSERT_EQ(drill.State(), DrillState::kRunning);
  Keys("1.00");
  EXPECT_EQ(Page().State(), ExerciseState::kRunning);  // no material, and still running
  Press(Qt::Key_Return);
  EXPECT_EQ(Host().StatsCopy().Correct, 1);
  EXPECT_EQ(Host().StatsCopy().MaterialChars, 20);
  Press(Qt::Key_F4);
  EXPECT_EQ(Page().State(), ExerciseState::kPaused);
  EXPECT_EQ(drill.State(), DrillState::kPaused);
  Press(Qt::Key_F4);
  // The first of the 20 pages was answered rightly; the other 19 get 9, which counts as wrong on
  // each. The last Return completes the run, so the page stops and stores one score row with 1
  // correct and 19 wrong.
  for (int i = 0; i < 19; ++i) {
    Keys("9");
    Press(Qt::Key_Return);
  }
  EXPECT_EQ(Page().State(), ExerciseState::kStopped);
  ASSERT_NE(Host().ShownResultDialog(), nullptr);
  DataSet rows;
  app.Database()->Select("SELECT Correct, Wrong FROM ScoreInfo", &rows, 0, -1, 0);
  ASSERT_EQ(rows.RowCount(), 1);
  int correct = 0, wrong = 0;
  rows.GetInt(0, 0, &correct);
  rows.GetInt(0, 1, &wrong);
  EXPECT_EQ(correct + wrong, 20);
  EXPECT_EQ(correct, 1);
}

// In the server's practice F2 does nothing: the voucher run starts by itself
// and names its page.
TEST_F(NumericHostTest, ServerDrivenVoucherDrillStartsAtOnce) {
  DriveByServer("");
  Params({{"扩展模式", "传票"}, {"设置模式", "传票"}, {"功能按钮", "设置"}});
  Open("传票录入");
  // The host only queues the start of a server-driven run while it builds the drill, so the events
  // must be processed before the state is checked.
  Settle();
  auto* drill_window = dynamic_cast<VoucherDrillWindow*>(Host().ActiveDrillWindow());
  ASSERT_NE(drill_window, nullptr);
  EXPECT_EQ(drill_window->Drill().State(), DrillState::kRunning);
  EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(NumericHostTest, SettingsButtonOpensTheDrillsDialog) {
  Params({{"扩展模式", "传票"}, {"设置模式", "传票"}, {"功能按钮", "设置"}});
  Open("传票录入");
  Host().RunCommand(kSettingsCommand);
  auto* dialog = dynamic_cast<VoucherSettingsDialog*>(Host().ShownSettingsDialog());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->BookBox()->currentText(), "甲簿");
  dialog->CountEdit()->setText("2");
  // The question comes up inside accept, so both the answer and the callback must be in place
  // before it.
  prompter.answers.push_back(Prompter::Answer::kYes);
  // Starts as true so that the check below also fails if the question is never asked.
  bool dialog_shown_while_asked = true;
  prompter.on_ask = [&] { dialog_shown_while_asked = dialog->isVisible(); };
  dialog->accept();
  EXPECT_FALSE(dialog_shown_while_asked);  // the restart question stands alone
  Settle();
  EXPECT_EQ(Host().ShownSettingsDialog(), nullptr);
  auto& drill = dynamic_cast<VoucherDrillWindow*>(Host().ActiveDrillWindow())->Drill();
  EXPECT_EQ(drill.Settings().page_count, 2);
  EXPECT_EQ(drill.State(), DrillState::kRunning);

  // Closing emptied the host's slot, so the command makes a new dialog; rejecting it must empty
  // the slot again.
  Host().RunCommand(kSettingsCommand);
  ASSERT_NE(Host().ShownSettingsDialog(), nullptr);
  Host().ShownSettingsDialog()->reject();
  Settle();
  EXPECT_EQ(Host().ShownSettingsDialog(), nullptr);
}

// After a dialog over the program closes nothing may be the active window
// (no window manager), while the keys still reach the drill: F4 and Esc act.
TEST_F(NumericHostTest, FunctionKeysActWhileNoWindowIsActive) {
  Params({{"扩展模式", "传票"}, {"设置模式", "传票"}, {"功能按钮", "设置"}});
  Open("传票录入");
  prompter.answers.push_back(Prompter::Answer::kYes);
  Press(Qt::Key_F2);
  QApplication::setActiveWindow(nullptr);
  // Focus() would make the window active again and defeat the test. The window still remembers its
  // own focus widget, so the keys are sent straight to that.
  QWidget* focus = window.focusWidget();
  ASSERT_EQ(focus, Host().ActiveDrillWindow());
  ASSERT_EQ(dynamic_cast<VoucherDrillWindow*>(focus)->Drill().State(), DrillState::kRunning);
  QTest::keyClick(focus, Qt::Key_F4);
  Settle();
  EXPECT_EQ(dynamic_cast<VoucherDrillWindow*>(focus)->Drill().State(), DrillState::kPaused);
  // F2 has already asked its question, so the one Esc raises is counted from here.
  const size_t asked = prompter.asked.size();
  QTest::keyClick(focus, Qt::Key_Escape);
  Settle();
  EXPECT_EQ(prompter.asked.size(), asked + 1);  // "是否真的要退出?" (No)
}

TEST_F(NumericHostTest, BillDrillTypesThroughItsEditAndItsDialogApplies) {
  Params({{"扩展模式", "票据"}, {"扩展模式参数", "2"}, {"设置模式", "BILL"}, {"功能按钮", "设置"}});
  Open("费用报销单");
  auto* drill_window = dynamic_cast<BillDrillWindow*>(Host().ActiveDrillWindow());
  ASSERT_NE(drill_window, nullptr);
  BillDrill& drill = drill_window->Drill();
  EXPECT_EQ(drill.Type(), 2);
  // The focus is in a child of the drill window, which is why Focus() accepts descendants too.
  EXPECT_EQ(QApplication::focusWidget(), drill_window->Edit());
  drill.OnButton(102);
  // Known amounts replace the bill's own: 1 and plus answers the 100, 2 and plus the 200, which
  // leaves field 2 current.
  drill.SetBill({{"100", "200", "300", "400", "500", "600", "700", "800"}, {}});
  Keys("1+2+");
  EXPECT_EQ(drill.Stats().Correct, 2);
  EXPECT_EQ(drill.Current(), 2);
  EXPECT_EQ(Host().StatsCopy().Correct, 2);

  Host().RunCommand(kSettingsCommand);
  auto* dialog = dynamic_cast<BillSettingsDialog*>(Host().ShownSettingsDialog());
  ASSERT_NE(dialog, nullptr);
  dialog->DigitsEdit()->setText("3");
  dialog->accept();  // No to the restart: the run ends
  Settle();
  // The new digits are kept even though the restart was declined. The drill goes back to not
  // started, while the page counts as stopped.
  EXPECT_EQ(drill.Settings().digits, 3);
  EXPECT_EQ(drill.State(), DrillState::kNotStarted);
  EXPECT_EQ(Page().State(), ExerciseState::kStopped);
  EXPECT_EQ(Host().ShownSettingsDialog(), nullptr);
}

TEST_F(NumericHostTest, WordDrillStartsAtTheFirstLetterAndLeavesWithEsc) {
  Params({{"扩展模式", "单词"}, {"设置模式", "单词"}, {"语料位置", "material\\word\\"}, {"功能按钮", "设置"}});
  Open("英文单词");
  auto* drill_window = dynamic_cast<WordDrillWindow*>(Host().ActiveDrillWindow());
  ASSERT_NE(drill_window, nullptr);
  WordDrill& drill = drill_window->Drill();
  EXPECT_EQ(drill.Word(), "apple");
  // No F2 is needed here: typing the word itself sets the run going.
  Keys("apple");
  EXPECT_EQ(drill.State(), DrillState::kRunning);
  Press(Qt::Key_Return);
  EXPECT_EQ(Host().StatsCopy().Correct, 1);
  // The list holds a single word, yet handing it in does not end the run.
  EXPECT_EQ(Page().State(), ExerciseState::kRunning);

  Host().RunCommand(kSettingsCommand);
  ASSERT_NE(dynamic_cast<WordSettingsDialog*>(Host().ShownSettingsDialog()), nullptr);
  // The dialog has to be gone before Esc is pressed, so that the key goes to the drill and through
  // the host's hook.
  Host().ShownSettingsDialog()->reject();
  Settle();
  prompter.answers.push_back(Prompter::Answer::kNo);
  Press(Qt::Key_Escape);  // the host asks whether to leave
  EXPECT_EQ(GbkToUtf8(prompter.asked.back()), "是否真的要退出?");
}

}  // namespace
}  // namespace quillmoor::testing
