// The program against a classroom server socket of the test on 127.0.0.1:
// the real main window, pages, exercise page and TCP socket. Supervision
// ticks are driven by the test, not by the 5 s timer.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <csignal>
#include <string>

#include "app/classroom_orders.h"
#include "app/main_window.h"
#include "app/ui_test_fixture.h"
#include "exercise/exercise_page.h"
#include "exercise/practice_host.h"
#include "net/protocol.h"
#include "net/test_classroom_server.h"
#include "pages/home_page.h"
#include "platform/fake_clock.h"
#include "platform/qt_text.h"
#include "records/login.h"
#include "records/login_dialog.h"
#include "store/catalogue.h"

namespace quillmoor {
namespace {

using testing::TestClassroomServer;

// Each test plays both ends of one conversation: the program's window runs in the test's own
// thread while the fixture's server socket accepts, reads and sends packets. Nothing moves between
// the two unless the event loop runs, so a test sends an order, then waits on a condition that the
// order brings about, and only then checks state or reads the reports that came back. Learner's
// actions go straight to the app, the page or a dialog.
class ClassroomTest : public ::testing::Test {
 protected:
  // The server's port goes into the settings text before the program opens, so the program already
  // knows where to connect when a test logs in.
  void SetUp() override {
    MakeProgramFolder(folder, "ConnectMode=1\nServerIP=127.0.0.1\nServerPort=" +
                                  std::to_string(server.Port()) + "\n");
    ASSERT_TRUE(program.Open(folder.Path()));  // the start-up login dialog is cancelled
  }
  // Logs in as the login dialog's 登录 does and answers the request with `flag`.
  void LogIn(int flag = 0, const std::string& other = {}) {
    // Returns once the reply is sent, not once the client has handled it, so a test that needs the
    // login completed waits for ServerLoginState() to be 2. A failed ASSERT in here ends this
    // helper, not the calling test.
    ASSERT_TRUE(SubmitLogin(SessionContextOf(app), clock, prompter, "1001", Gbk("学员")));
    ASSERT_TRUE(server.Accept());
    DataSet request;
    ASSERT_TRUE(server.WaitFor(kCmdLogin, &request));
    std::string code, id;
    ASSERT_TRUE(ReadLoginRequest(request, &code, &id));
    EXPECT_EQ(code, "1001");
    EXPECT_EQ(id, Gbk("学员"));
    server.Send(kCmdLogin, LoginReply(flag, other));
  }
  // Keeps processing events while it polls, which is what lets sockets and timers work. The result
  // is false if the condition still fails after kWaitMs.
  bool WaitUntil(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, TestClassroomServer::kWaitMs);
  }
  // Uses EXPECT because a function that returns a value can't use ASSERT. After a timeout the test
  // goes on with a row that no packet filled.
  ReportRow NextReport(int command = kCmdProgressReport) {
    DataSet set;
    ReportRow row;
    EXPECT_TRUE(server.WaitFor(command, &set));
    EXPECT_TRUE(ReadReportRow(set, &row));
    return row;
  }
  // Sends without waiting: the page opens in a later turn of the event loop, so callers wait for
  // the FID or the exercise before they type.
  void Assign(const Assignment& assignment, const std::string& text) {
    server.Send(kCmdAssignment, AssignmentMessage(assignment, text));
  }
  // Feeds the input area directly, so neither keyboard focus nor Qt key events are involved. The
  // cast keeps a char from reaching KeyInput as a negative number.
  void Type(const std::string& ascii) {
    ASSERT_NE(app.CurrentExercise(), nullptr);
    for (char c : ascii) app.CurrentExercise()->Area().KeyInput(static_cast<unsigned char>(c));
  }

  // Declaration order matters: SetUp needs the server's port and the folder, the references below
  // bind to members of program, and destruction in reverse order ends the program while its server
  // and folder still exist.
  TestClassroomServer server;
  TempFolder folder;
  TestProgram program;
  std::unique_ptr<LoginCanceller>& login_canceller = program.login_canceller;
  AppState& app = program.app;
  ScriptedPrompter& prompter = program.prompter;
  FakeClock& clock = program.clock;
  std::unique_ptr<MainWindow>& window = program.window;
  int& terminations = program.terminations;
};

TEST_F(ClassroomTest, AnAcceptedLoginKeepsTheConnectionOnHeartbeats) {
  LogIn(0);
  ASSERT_TRUE(WaitUntil([this] { return app.Classroom().ServerLoginState() == 2; }));
  // The socket's address stands for the connection: the same pointer later means it was kept,
  // another one means the client connected anew.
  const QTcpSocket* connection = window->ClassroomTransport().Socket();
  // A heartbeat every fourth tick (20 s) keeps the connection.
  for (int tick = 1; tick <= 16; ++tick) {
    if (tick % 4 == 0) {
      server.Send(kCmdHeartbeat, DataSet());
      // The heartbeat must have been handled before the tick below runs, or the tick would still
      // count the silence from the previous packet.
      ASSERT_TRUE(WaitUntil([this] { return app.Classroom().Socket().SilenceCounter() == 5; }));
    }
    window->SupervisionTick();
  }
  EXPECT_EQ(window->ClassroomTransport().Socket(), connection);
  DataSet beat;
  EXPECT_TRUE(server.WaitFor(kCmdHeartbeat, &beat)) << "the client beats too";
  // Silence: the seventh tick after the last packet (the 16th tick was the
  // first) connects anew and logs in again.
  for (int tick = 1; tick <= 5; ++tick) window->SupervisionTick();
  EXPECT_EQ(window->ClassroomTransport().Socket(), connection);
  window->SupervisionTick();
  EXPECT_NE(window->ClassroomTransport().Socket(), connection);
  // The new connection waits in the listening socket until it is accepted; the second login
  // request can be read only after that.
  ASSERT_TRUE(server.Accept());
  DataSet request;
  EXPECT_TRUE(server.WaitFor(kCmdLogin, &request));
}

TEST_F(ClassroomTest, ARefusedLoginSaysWhyAndIsNotRetried) {
  struct Case {
    int flag;
    std::string other;
    std::string message;
  } cases[] = {
      {kLoginNameInUse, "127.0.0.9", "IP为127.0.0.9的用户已经使用该ID登录，与服务器的连接断开"},
      {-5, "", "登录服务器失败,请更换用户名重新登录"},
  };
  // The second pass also shows that a refusal stops only the automatic reconnection: a login the
  // learner submits connects again.
  for (const Case& c : cases) {
    prompter.asked.clear();
    // The message shows while the connection still stands; it closes after.
    bool open_while_shown = false;
    // Runs while the prompter is being asked, so it sees the socket as it is during the message,
    // not after it.
    prompter.on_ask = [&] { open_while_shown = window->ClassroomTransport().Socket() != nullptr; };
    LogIn(c.flag, c.other);
    ASSERT_TRUE(WaitUntil([this] { return !prompter.asked.empty(); })) << c.flag;
    EXPECT_EQ(prompter.asked[0], Gbk(c.message));
    EXPECT_TRUE(open_while_shown);
    // The callback holds a reference to a local of this pass and must be gone before the pass
    // ends.
    prompter.on_ask = nullptr;
    EXPECT_EQ(app.Classroom().ServerLoginState(), 0);
    EXPECT_TRUE(server.WaitForClose());
    // Fifteen ticks are well beyond the silence after which an accepted connection is renewed in
    // the heartbeat test.
    for (int tick = 0; tick < 15; ++tick) window->SupervisionTick();
    EXPECT_EQ(window->ClassroomTransport().Socket(), nullptr) << "no reconnection after a refusal";
  }
}

TEST_F(ClassroomTest, TheServerTakesOverTheRoomAndAssignsWork) {
  LogIn(0);
  OpenFunction(app, *window, ReadNode(*app.Database(), 111), 0);
  ASSERT_NE(window->ActivePracticeHost(), nullptr);
  // Two packets in one write: the room is locked (home page), then an
  // assignment of only a FID opens that function with zero parameters.
  server.SendBytes(
      TestClassroomServer::PacketBytes(kCmdControl, ControlMessage(ControlState::kServerDriven)) +
      TestClassroomServer::PacketBytes(kCmdAssignment, [] {
        // The cell is a little-endian integer: 0x6f is 6 * 16 + 15 = 111. The explicit length 4
        // keeps the zero bytes, at which a plain C string would end.
        DataSet set(2);
        DataRow row(2);
        row.SetBytes(0, std::string("\x6f\0\0\0", 4));  // FID 111
        set.InsertRow(row);
        return set;
      }()));
  // FID 111 is already current from the OpenFunction above, so it proves nothing alone; the
  // control state shows that the server's packets were handled.
  ASSERT_TRUE(WaitUntil([this] {
    return app.CurrentExercise() != nullptr && app.CurrentFunction().FID == 111 &&
           app.Classroom().ControlState() == ControlState::kServerDriven;
  }));
  const ExerciseSettings& s = app.CurrentExercise()->Settings();
  EXPECT_EQ(s.ExerciseTime, 0);
  EXPECT_EQ(s.ContrastMode, 0);
  EXPECT_EQ(s.ShowKeyboard, 0);
  EXPECT_TRUE(window->isMaximized());
  // Closing a dialog goes through reject(), which MainWindow leaves without effect in the
  // kServerDriven state; the window stays visible and close() returns false.
  EXPECT_FALSE(window->close()) << "the window stays while the server drives";
  // The home page of the control order reported first, then the assignment.
  EXPECT_EQ(NextReport().fid, 0);
  EXPECT_EQ(NextReport().fid, 111);
}

TEST_F(ClassroomTest, AnOrderWaitsForAQuestionOverThePageToClose) {
  // A question asked from inside the page (its caller still on the stack)
  // is closed by the order, which runs only once the question's loop ended.
  LogIn(0);
  OpenFunction(app, *window, ReadNode(*app.Database(), 111), 0);
  int fid_when_closed = -1;
  int answer = -1;
  // Starts inside the WaitUntil below. exec() then raises the loop level above the window's base
  // level, so PagesMayChange() is false and the order is queued, the question rejected and the
  // order retried every 10 ms.
  QTimer::singleShot(0, window.get(), [&] {
    QDialog question(window.get());
    QTimer::singleShot(5000, &question, &QDialog::reject);  // without the wait the order would never close it
    server.Send(kCmdControl, ControlMessage(ControlState::kServerDriven));
    answer = question.exec();
    // Read straight after exec() returns, while this callback is still on the stack: the queued
    // order must not have replaced the page yet.
    fid_when_closed = app.CurrentFunction().FID;
  });
  ASSERT_TRUE(WaitUntil([&] { return fid_when_closed != -1 && app.CurrentFunction().FID == 0; }));
  EXPECT_EQ(answer, QDialog::Rejected);
  EXPECT_EQ(fid_when_closed, 111) << "the page stayed while the question was open";
  EXPECT_EQ(app.Classroom().ControlState(), ControlState::kServerDriven);
}

TEST_F(ClassroomTest, AnAssignedArticleReportsItsProgressAndResult) {
  LogIn(0);
  server.Send(kCmdControl, ControlMessage(ControlState::kServerDriven));
  ASSERT_TRUE(WaitUntil([this] { return app.Classroom().ControlState() == ControlState::kServerDriven; }));
  Assignment a;
  a.FID = 12;
  a.exercise.ExerciseTime = 120;
  const std::string assignment = TestClassroomServer::PacketBytes(kCmdAssignment, AssignmentMessage(a, "hello world"));
  // Split over three writes: handled once the last byte is there.
  server.SendBytes(assignment.substr(0, 50));
  server.SendBytes(assignment.substr(50, 500));
  // 50 + 500 = 550 bytes have arrived. Waiting for that count makes the next check meaningful: the
  // page is unchanged because the packet is incomplete, not because its bytes are still under way.
  ASSERT_TRUE(
      WaitUntil([this, &assignment] { return app.Classroom().Socket().ReceivedBytes().Length() == 550; }));
  EXPECT_NE(app.CurrentFunction().FID, 12);
  server.SendBytes(assignment.substr(550));
  ASSERT_TRUE(WaitUntil([this] { return app.CurrentFunction().FID == 12 && app.CurrentExercise() != nullptr; }));
  EXPECT_EQ(std::string(app.CurrentExercise()->MaterialText().View()), "hello world");
  EXPECT_EQ(app.CurrentExercise()->Settings().ExerciseTime, 120);

  // Against "hello world" the keys h, e and l are right and o stands where the second l belongs: 3
  // correct, 1 wrong.
  Type("helo");
  server.Send(kCmdReportRequest, DataSet());
  ReportRow row;
  // Reports sent before all four keys were counted are passed over; the wanted one has 3 + 1 = 4.
  do {
    row = NextReport();
  } while (row.correct + row.wrong < 4);
  // The row's own total_time is put into the expected value, so the elapsed time is not checked.
  EXPECT_EQ(row, (ReportRow{1, 12, 3, 1, 0, row.total_time}));

  app.CurrentExercise()->Stop(true);
  const ReportRow result = NextReport(kCmdResultReport);
  EXPECT_EQ(result.state, 3);
  EXPECT_EQ(result.fid, 12);
  EXPECT_EQ(result.correct, 3);
  EXPECT_EQ(result.wrong, 1);
}

// Gives the Correct value only if exactly one score is stored. No row and several rows both give
// -1, so a check for a count also proves that the run was saved once.
int StoredScores(AppState& app) {
  DataSet set;
  app.Database()->Select("SELECT Correct FROM ScoreInfo", &set, 0, -1, 0);
  int correct = -1;
  if (set.RowCount() == 1) set.GetInt(0, 0, &correct);
  return correct;
}

TEST_F(ClassroomTest, QuitSavesTheRunningScoreFirst) {
  LogIn(0);
  server.Send(kCmdControl, ControlMessage(ControlState::kServerDriven));
  Assignment a;
  a.FID = 12;
  Assign(a, "abcdef");
  ASSERT_TRUE(WaitUntil([this] { return app.CurrentFunction().FID == 12; }));
  Type("abc");
  ASSERT_EQ(StoredScores(app), -1) << "no periodic save yet";
  server.Send(kCmdQuit, DataSet());
  // The fixture counts the program's end instead of leaving the process, so the database and the
  // sent reports can still be examined.
  ASSERT_TRUE(WaitUntil([this] { return terminations == 1; }));
  EXPECT_EQ(StoredScores(app), 3);
  EXPECT_EQ(NextReport(kCmdResultReport).correct, 3);
}

// Collecting the work and releasing the room both end a run that is going
// on: saved once on this PC, its result reported once.
TEST_F(ClassroomTest, CollectAndReleaseReportTheRunningRun) {
  struct Case {
    int order;  // kCmdCollect, or kCmdControl with 0
    // Collecting leaves the stopped exercise on the screen (12); releasing the room goes back to
    // the home page (0).
    int fid_after;
  } cases[] = {{kCmdCollect, 12}, {kCmdControl, 0}};
  LogIn(0);
  for (const Case& c : cases) {
    // Removes the row of the previous pass; with two rows StoredScores would give -1.
    app.Database()->Execute("DELETE FROM ScoreInfo");
    server.Send(kCmdControl, ControlMessage(ControlState::kServerDriven));
    Assignment a;
    a.FID = 12;
    a.exercise.ExerciseTime = 300;
    Assign(a, "abcdef");
    // A fresh page: the one collected before is stopped.
    ASSERT_TRUE(WaitUntil([this] {
      return app.CurrentExercise() != nullptr && app.CurrentExercise()->State() == ExerciseState::kIdle;
    }));
    // Against "abcdef", a and b are right and x is wrong: 2 correct, 1 wrong.
    Type("abx");
    server.Send(c.order, c.order == kCmdControl ? ControlMessage(ControlState::kNoControl) : DataSet());
    const ReportRow result = NextReport(kCmdResultReport);
    EXPECT_EQ(result, (ReportRow{3, 12, 2, 1, 0, result.total_time})) << c.order;
    ASSERT_TRUE(WaitUntil([&] { return app.CurrentFunction().FID == c.fid_after; })) << c.order;
    EXPECT_EQ(StoredScores(app), 2) << c.order;
    if (c.order == kCmdCollect) {
      EXPECT_EQ(app.CurrentExercise()->State(), ExerciseState::kStopped);
      EXPECT_EQ(app.Classroom().ControlState(), ControlState::kServerDriven)
          << "collecting keeps the room locked";
    }
  }
  DataSet extra;
  EXPECT_FALSE(server.WaitFor(kCmdResultReport, &extra, 300)) << "each run reported once";
}

TEST_F(ClassroomTest, ALockedLearnerEndsOnSigtermOrTheSessionsQuitAndKeepsTheRun) {
  // The two requests take different paths to the same end: the signal handler only writes a byte
  // that wakes the event loop, so the end comes during a later wait, while the Quit event is
  // caught by the event filter before sendEvent returns.
  const std::pair<const char*, std::function<void()>> requests[] = {
      {"SIGTERM", [] { std::raise(SIGTERM); }},
      {"session quit",
       [] {
         QEvent quit(QEvent::Quit);
         QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
       }},
  };
  for (const auto& [what, request] : requests) {
    SCOPED_TRACE(what);
    if (app.Classroom().ServerLoginState() != 2) LogIn(0);
    // Leaves the previous pass's exercise, whose FID is also 12; otherwise the wait for the
    // assignment could be met by the old page.
    OpenFunction(app, *window, ReadPageNode(*app.Database(), kHomePageFid), 0);
    server.Send(kCmdControl, ControlMessage(ControlState::kServerDriven));
    Assignment a;
    a.FID = 12;
    Assign(a, "abcdef");
    ASSERT_TRUE(
        WaitUntil([this] { return app.CurrentFunction().FID == 12 && app.CurrentExercise() != nullptr; }));
    Type("abc");
    const int before = terminations;
    request();
    ASSERT_TRUE(WaitUntil([&] { return terminations == before + 1; }));
    EXPECT_EQ(StoredScores(app), 3);
    // The report arrives although the program is ending because EndProgram flushes the transport
    // before it terminates.
    EXPECT_EQ(NextReport(kCmdResultReport).correct, 3);
    app.Database()->Execute("DELETE FROM ScoreInfo");
  }
}

TEST_F(ClassroomTest, LogOutShowsTheLoginDialog) {
  LogIn(0);
  OpenFunction(app, *window, ReadNode(*app.Database(), 111), 0);
  // Seen at once, before the fixture cancels the dialog.
  bool shown = false;
  QTimer watch;
  // Once true, shown stays true: the dialog may be cancelled again before WaitUntil next looks.
  // The 0 ms timer samples on every turn of the event loop.
  QObject::connect(&watch, &QTimer::timeout, [&] { shown = shown || LoginDialog::Current() != nullptr; });
  watch.start(0);
  server.Send(kCmdLogOut, DataSet());
  ASSERT_TRUE(WaitUntil([&] { return shown; }));
  EXPECT_TRUE(server.WaitForClose());
  EXPECT_EQ(app.CurrentFunction().FID, 0);
  EXPECT_NE(window->ActiveHomePage(), nullptr);
}

TEST_F(ClassroomTest, AfterALogOutTheNextLoginCompletes) {
  LogIn(0);
  ASSERT_TRUE(WaitUntil([this] { return app.Classroom().ServerLoginState() == 2; }));
  // Without this the fixture would cancel the dialog before the test could use it.
  login_canceller.reset();
  // The dialog's modal loop holds the test's thread: the server's side runs
  // inside it.
  std::string code, id;
  QString shown_code, shown_name;
  bool answered = false;
  WhenShown<LoginDialog>([&](LoginDialog* dialog) {
    shown_code = dialog->CodeEdit()->text();
    shown_name = dialog->NameEdit()->text();
    DataSet request;
    // A refusal and then an acceptance are both heard while the dialog waits.
    for (const int flag : {-5, 0}) {
      dialog->LoginButton()->click();
      // Leaving early keeps answered false, so a failed step shows up as a failure of the wait
      // after the log-out.
      if (!server.Accept() || !server.WaitFor(kCmdLogin, &request) || !ReadLoginRequest(request, &code, &id))
        return;
      server.Send(kCmdLogin, LoginReply(flag));
      // click() does nothing on a disabled button, so the second login has to wait until the
      // refusal has enabled it again.
      if (flag < 0 && !WaitUntil([&] { return dialog->LoginButton()->isEnabled(); })) return;
    }
    answered = true;
  });
  server.Send(kCmdLogOut, DataSet());
  ASSERT_TRUE(WaitUntil([&] { return answered && LoginDialog::Current() == nullptr; }));
  // The dialog showed the learner it logged in.
  EXPECT_EQ(shown_code, FromGbk(code));
  EXPECT_EQ(shown_name, FromGbk(id));
  EXPECT_EQ(id, Gbk("学员"));
  EXPECT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(app.Classroom().ServerLoginState(), 2);
}

TEST_F(ClassroomTest, AReportRequestLeavesAQuestionOpen) {
  LogIn(0);
  OpenFunction(app, *window, ReadNode(*app.Database(), 111), 0);
  bool open_after_orders = false;
  QTimer::singleShot(0, window.get(), [&] {
    QDialog question(window.get());
    // Queued before exec() so that it runs inside the question's loop, while the question is open.
    QTimer::singleShot(0, &question, [&] {
      // A report request and a change to monitored practice keep the page.
      server.Send(kCmdReportRequest, DataSet());
      server.Send(kCmdControl, ControlMessage(ControlState::kServerConnected));
      NextReport();
      // Together with the report just received, this shows that both orders were handled during
      // the question; only then does its visibility mean anything.
      WaitUntil([&] { return app.Classroom().ControlState() == ControlState::kServerConnected; });
      open_after_orders = question.isVisible();
      question.accept();
    });
    question.exec();
  });
  ASSERT_TRUE(WaitUntil([&] { return open_after_orders; }));
  EXPECT_EQ(app.Classroom().ControlState(), ControlState::kServerConnected);
  EXPECT_EQ(app.CurrentFunction().FID, 111);
}

TEST_F(ClassroomTest, TheLoginDialogShowsTheConnectionUntilTheServerAccepts) {
  login_canceller.reset();
  // Shown with show() rather than exec(), so the test keeps control and can check the dialog
  // between the steps of the login.
  LoginDialog dialog(SessionContextOf(app), window.get(), &prompter, &clock);
  dialog.show();
  const QString address = QString("127.0.0.1:%1").arg(server.Port());
  EXPECT_EQ(dialog.ServerLine()->text(), "教室服务器：" + address);
  dialog.CodeEdit()->setText("1001");
  dialog.NameEdit()->setText("abc");
  for (const int flag : {-5, 0}) {
    dialog.LoginButton()->click();
    EXPECT_TRUE(dialog.isVisible()) << "waits for the server";
    EXPECT_FALSE(dialog.LoginButton()->isEnabled());
    EXPECT_EQ(dialog.CancelButton()->text(), QString("不等待"));
    ASSERT_TRUE(server.Accept());
    DataSet request;
    ASSERT_TRUE(server.WaitFor(kCmdLogin, &request));
    // Checked before the reply is sent, since the reply ends this stage: a refusal replaces the
    // text and an acceptance closes the dialog.
    ASSERT_TRUE(WaitUntil([&] { return dialog.ServerLine()->text().startsWith("已连接 " + address); }));
    server.Send(kCmdLogin, LoginReply(flag));
    if (flag < 0) {
      ASSERT_TRUE(WaitUntil([&] { return dialog.LoginButton()->isEnabled(); }));
      EXPECT_EQ(dialog.ServerLine()->text(), QString("服务器没有接受登录，请更换用户名重新登录"));
      EXPECT_EQ(prompter.asked.size(), 1u);
    }
  }
  ASSERT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(app.Classroom().ServerLoginState(), 2);
}

TEST_F(ClassroomTest, UntrustworthyPacketsCloseTheConnection) {
  std::string oversize =
      TestClassroomServer::PacketBytes(kCmdControl, ControlMessage(ControlState::kServerDriven));
  // The size at offset 32 is big-endian, unlike the FID cell above: 0x001e8481 = 2,000,001. The
  // packet actually sent is far shorter.
  oversize.replace(32, 4, std::string("\x00\x1e\x84\x81", 4));  // 2 000 001 bytes
  std::string lying =
      TestClassroomServer::PacketBytes(kCmdControl, ControlMessage(ControlState::kServerDriven));
  // These four bytes are the cell's big-endian length. They now say 9, but only four bytes follow
  // them in the packet.
  lying.replace(lying.size() - 8, 4, std::string("\0\0\0\x09", 4));  // a cell longer than its row
  for (const std::string& bad : {oversize, lying}) {
    LogIn(0);
    server.SendBytes(bad);
    EXPECT_TRUE(server.WaitForClose());
    EXPECT_FALSE(app.Classroom().Socket().IsConnected());
    // Both packets are otherwise proper kServerDriven orders, so a client that acted on one before
    // refusing it would show that state here.
    EXPECT_EQ(app.Classroom().ControlState(), ControlState::kNoControl);
  }
}

}  // namespace
}  // namespace quillmoor
