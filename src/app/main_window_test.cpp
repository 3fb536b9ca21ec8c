/*
 * Drives a real MainWindow over a temporary program folder and checks start-up order, navigation,
 * the limits a driving classroom server sets, the supervision timer and the announcement listener.
 * In the fixture tests, Start prepares folder and window, and the test then calls Initialise
 * itself, after any setup that must come first. Page commands go in through small helpers that
 * process events before they return, so the checks see the finished page change. The last test
 * builds its own objects, because its folder has no usable settings or database.
 */
#include "app/main_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/about_box.h"
#include "pages/home_page.h"
#include "pages/menu_page.h"
#include "app/settings_dialog.h"
#include "app/ui_test_fixture.h"
#include "exercise/practice_host.h"
#include "net/classroom.h"
#include "net/classroom_test_util.h"
#include "store/catalogue.h"

namespace quillmoor {
namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  // ASSERT macros return from the function they stand in, so this helper and those below that use
  // them must return void. A failed one marks the test as failed but does not leave the calling
  // test.
  void Start(const std::string& ini_extra = "") {
    MakeProgramFolder(folder, ini_extra);
    ASSERT_TRUE(program.Prepare(folder.Path()));
  }
  // A command of the practice host's function bar, as its button sends it.
  void HostCommand(int id) {
    ASSERT_NE(window->ActivePracticeHost(), nullptr);
    window->ActivePracticeHost()->RunCommand(id);
    ProcessEvents();
  }
  // A page button's command, as a click on it posts it.
  template <typename Page>
  void Command(Page* page, int id) {
    ASSERT_NE(page, nullptr);
    page->ButtonCommand(id);
    // The posted command may have closed the page by the time this returns, so callers fetch the
    // active page again instead of keeping the old pointer.
    ProcessEvents();
  }
  void Entry(MenuPage* page, int index) {
    ASSERT_NE(page, nullptr);
    page->ChooseItem(index);
    ProcessEvents();
  }
  // The placeholder turns a closed menu page into a readable mismatch instead of a call on a null
  // page.
  QString MenuTitle() {
    return window->ActiveMenuPage() != nullptr
               ? QString::fromStdString(GbkToUtf8(window->MenuNode().ShortName))
               : QString("<none>");
  }

  // Declaration order matters: the references below bind to parts of program, so it must come
  // first, and folder is destroyed after program, which works on its files. window refers to the
  // unique_ptr itself, so it may be bound before Start fills it.
  TempFolder folder;
  TestProgram program;
  AppState& app = program.app;
  ScriptedPrompter& prompter = program.prompter;
  std::unique_ptr<MainWindow>& window = program.window;
  int& terminations = program.terminations;
};

TEST_F(MainWindowTest, InitialisesInOrderOverTheWholeScreen) {
  Start();
  std::vector<std::string> steps;
  bool shown_before_login = false;
  bool home_before_login = false;
  bool quiet_before_login = false;
  bool home_before_shown = false;
  // The hook runs after each finished step, so it can catch states that are gone once Initialise
  // returns: the home page exists while the window is still hidden, and the listener and timer are
  // still idle when the login dialog has ended.
  window->Initialise([&](std::string_view step) {
    steps.emplace_back(step);
    if (step == "home page") home_before_shown = window->ActiveHomePage() != nullptr && !window->isVisible();
    if (step == "login dialog") {
      shown_before_login = window->isVisible();
      home_before_login = window->ActiveHomePage() != nullptr;
      quiet_before_login = !window->Discovery().IsListening() && !window->SupervisionTimer().isActive();
    }
  });
  const std::vector<std::string> expected = {
      "client rect", "screen pictures", "home page",          "shown",
      "icon",        "login dialog",    "discovery listener", "supervision timer"};
  EXPECT_EQ(steps, expected);
  EXPECT_TRUE(home_before_shown);
  EXPECT_TRUE(shown_before_login);
  EXPECT_TRUE(home_before_login);
  EXPECT_TRUE(quiet_before_login);

  EXPECT_EQ(window->windowTitle(), "Quillmoor");
  EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
  EXPECT_EQ(app.MainClientRect().Width(), 1024);
  EXPECT_EQ(app.MainClientRect().Height(), 768);
  EXPECT_EQ(MainWindow::Current(), window.get());
  EXPECT_EQ(app.CurrentFunction().FID, 0);
  ASSERT_NE(window->ActiveHomePage(), nullptr);
  EXPECT_EQ(window->ActiveHomePage()->size(), QSize(1024, 768));
  EXPECT_FALSE(window->Discovery().IsListening()) << "ConnectMode 0 hears no announcements";
  EXPECT_TRUE(window->SupervisionTimer().isActive());
  EXPECT_EQ(window->SupervisionTimer().interval(), 5000);
  EXPECT_TRUE(prompter.asked.empty());
}

// Follows one path down the test catalogue and back: home, node 1, folder 11, function 111, then
// 11, 1 and home again. Going back leads to the parent of the node shown, not to the page visited
// before.
TEST_F(MainWindowTest, WalksTheCatalogueThroughThePages) {
  Start();
  window->Initialise();
  Command(window->ActiveHomePage(), 4);
  EXPECT_EQ(window->ActiveHomePage(), nullptr);
  ASSERT_NE(window->ActiveMenuPage(), nullptr);
  EXPECT_EQ(app.CurrentFunction().FID, kMenuPageFid);
  EXPECT_EQ(window->MenuNode().FID, 1);
  EXPECT_EQ(MenuTitle(), QString("英文"));

  MenuPage* menu = window->ActiveMenuPage();
  Entry(menu, 0);  // 指法, a folder: shown in place
  // The same MenuPage pointer proves that a folder only changes the listed node, whereas a
  // practice function replaces the page.
  EXPECT_EQ(window->ActiveMenuPage(), menu);
  EXPECT_EQ(window->MenuNode().FID, 11);
  EXPECT_EQ(MenuTitle(), QString("指法"));

  Entry(window->ActiveMenuPage(), 0);  // 基本键位, a practice function
  EXPECT_EQ(window->ActiveMenuPage(), nullptr);
  ASSERT_NE(window->ActivePracticeHost(), nullptr);
  ASSERT_NE(app.CurrentExercise(), nullptr);
  EXPECT_EQ(app.CurrentFunction().FID, 111);

  prompter.answers = {Prompter::Answer::kNo};
  HostCommand(8);
  EXPECT_EQ(app.CurrentFunction().FID, 111) << "No stays";
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0], Gbk("是否真的要退出?"));

  prompter.answers = {Prompter::Answer::kYes};
  HostCommand(8);  // parent 11: its menu
  EXPECT_EQ(window->ActivePracticeHost(), nullptr);
  EXPECT_EQ(app.CurrentExercise(), nullptr);
  EXPECT_EQ(window->MenuNode().FID, 11);

  Command(window->ActiveMenuPage(), 8);  // back: 11's parent is 1
  EXPECT_EQ(window->MenuNode().FID, 1);
  Command(window->ActiveMenuPage(), 8);  // 1's parent is the home page
  ASSERT_NE(window->ActiveHomePage(), nullptr);

  Command(window->ActiveHomePage(), 5);
  EXPECT_EQ(window->MenuNode().FID, 2);
  Command(window->ActiveMenuPage(), 4);  // the menu page's family buttons
  // Counts the page widgets still owned by the window. A replaced page that was merely hidden
  // would make the sum 2.
  EXPECT_EQ(window->MenuNode().FID, 1);
  EXPECT_EQ(window->findChildren<PracticeHost*>().size() + window->findChildren<HomePage*>().size() +
                window->findChildren<MenuPage*>().size(),
            1);
}

TEST_F(MainWindowTest, AnUnknownNodeShowsTheHomePage) {
  Start();
  window->Initialise();
  OpenTarget(app, *window, {4242, 0});
  EXPECT_EQ(app.CurrentFunction().FID, 0);
  EXPECT_NE(window->ActiveHomePage(), nullptr);
  EXPECT_TRUE(prompter.asked.empty());
}

// Under kServerDriven the window refuses to close or minimise and the listed home page buttons do
// nothing, while the about box still opens. One supervision tick on the home page then lowers the
// state to kServerConnected, which is enough for close() to work.
TEST_F(MainWindowTest, WhileTheServerDrivesTheWindowStays) {
  Start();
  window->Initialise();
  app.Classroom().SetControlState(ControlState::kServerDriven);
  EXPECT_FALSE(window->close());
  QTest::keyClick(window.get(), Qt::Key_Escape);
  window->showMinimized();
  ProcessEvents();
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isMinimized());

  for (int button : {1, 2, 4, 5, 7}) {
    Command(window->ActiveHomePage(), button);
    EXPECT_EQ(app.CurrentFunction().FID, 0) << button;
  }
  EXPECT_EQ(terminations, 0);
  EXPECT_EQ(SettingsDialog::Current(), nullptr);
  EXPECT_FALSE(window->isMinimized());

  QString about_title, about_text;
  // The handler must be in place before the command that opens the box. It copies the texts out,
  // since the box may not outlive the command, and accepts it so that the test can go on.
  WhenShown<AboutBox>([&](AboutBox* box) {
    about_title = box->windowTitle();
    for (const QLabel* label : box->findChildren<QLabel*>()) about_text += label->text();
    box->accept();
  });
  Command(window->ActiveHomePage(), 0);  // the about box still works
  EXPECT_EQ(about_title, QString("关于 Quillmoor"));
  EXPECT_TRUE(about_text.contains(QStringLiteral("版本 " QUILLMOOR_VERSION))) << about_text.toStdString();
  EXPECT_TRUE(about_text.contains(QStringLiteral("GNU 通用公共许可证第 3 版"))) << about_text.toStdString();

  // The connection is lost and the user is on the home page: the next tick
  // lifts the restrictions.
  window->SupervisionTick();
  EXPECT_EQ(app.Classroom().ControlState(), ControlState::kServerConnected);
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->result(), QDialog::Rejected);
}

TEST_F(MainWindowTest, EnterAndEscapeOnTheHomePageKeepTheProgram) {
  Start();
  window->Initialise();
  ASSERT_NE(window->ActiveHomePage(), nullptr);
  // Keys go to the window and to the page, because Qt passes a key event that a child ignores on
  // to its parent, and a plain QDialog would close on Escape. The closing check shows that close()
  // itself is still allowed.
  for (QWidget* target :
       {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(window->ActiveHomePage())}) {
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Escape}) {
      QTest::keyClick(target, key);
      ProcessEvents();
      EXPECT_TRUE(window->isVisible()) << key;
    }
  }
  EXPECT_EQ(terminations, 0);
  EXPECT_TRUE(window->close());
  EXPECT_EQ(window->result(), QDialog::Rejected);
}

TEST_F(MainWindowTest, TheExitAndMinimiseButtons) {
  Start();
  window->Initialise();
  // Termination is only counted here, so the home page is still there to take the minimise command
  // afterwards.
  Command(window->ActiveHomePage(), 2);
  EXPECT_EQ(terminations, 1);
  Command(window->ActiveHomePage(), 1);
  EXPECT_TRUE(window->isMinimized());
}

TEST_F(MainWindowTest, TheTimerTicksTheSupervisionStep) {
  Start();
  testing::ScriptedTransport transport;
  // With no connection the outgoing bytes stay in the backlog, where they can be counted: seven
  // ticks leave 6 * 88 = 528 bytes.
  transport.take = -1;  // never connected
  app.Classroom().Socket().SetTransport(&transport);
  window->Initialise();
  for (int i = 0; i < 7; ++i) window->SupervisionTick();
  EXPECT_EQ(app.Classroom().Socket().Backlog().Length(), 6 * 88);
  EXPECT_EQ(transport.connects, 0) << "ConnectMode 0 never connects";
}

TEST_F(MainWindowTest, AnAnnouncedServerIsConnectedAtOnce) {
  Start("ConnectMode=2\n");
  ASSERT_EQ(app.Classroom().ConnectMode(), ConnectMode::kAnnounced);
  testing::ScriptedTransport transport;
  transport.take = -1;  // never connected
  app.Classroom().Socket().SetTransport(&transport);
  window->Initialise();  // the start-up login is cancelled by the fixture
  // The announcement is acted on only after a login, and the fixture has cancelled the one at
  // start-up, so the state is set by hand.
  app.Classroom().SetServerLoginState(1);  // a login was made later
  ASSERT_TRUE(window->Discovery().IsListening());

  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  // Asks the listener for the port it really bound, so the test does not depend on a fixed number.
  to.sin_port = htons(static_cast<uint16_t>(window->Discovery().Port()));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sendto(fd, "hello", 5, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
  close(fd);
  // qWait runs the event loop, which the listener needs to receive the datagram. The loop ends at
  // the first connection or after about 500 * 10 ms = 5 s. The host expected below is the sender's
  // address, as the payload names none.
  for (int i = 0; i < 500 && transport.connects == 0; ++i) {
    QTest::qWait(10);
  }
  EXPECT_EQ(transport.connects, 1);
  EXPECT_EQ(transport.last_host, "127.0.0.1");
  EXPECT_EQ(app.Classroom().ConnectMode(), ConnectMode::kFixedServer);
  EXPECT_FALSE(window->Discovery().IsListening()) << "the server is known: the port is let go";
}

TEST_F(MainWindowTest, EveryNavigationReportsWhileConnected) {
  Start();
  window->Initialise();
  app.Classroom().SetControlState(ControlState::kServerConnected);
  // Measures growth from here, so bytes queued during start-up do not count. Opening the menu and
  // going back home are two navigations and must add two reports of equal length.
  const int before = app.Classroom().Socket().Backlog().Length();
  Command(window->ActiveHomePage(), 4);
  const int one_report = app.Classroom().Socket().Backlog().Length() - before;
  EXPECT_GT(one_report, 88);
  Command(window->ActiveMenuPage(), 8);
  EXPECT_EQ(app.Classroom().Socket().Backlog().Length() - before, 2 * one_report);
}

TEST(MainWindowBadFolder, StartsWithoutSettingsOrDatabase) {
  LoginCanceller login_canceller;
  // The first round writes no set.ini at all; the second names a missing database and gives values
  // that are not numbers. Both must still reach a home page and an empty menu, without a question
  // to the user.
  for (const char* ini : {"", "[QUILLMOOR]\nDBName=missing.db\nExerciseTime=junk\nConnectMode=x\n"}) {
    TempFolder folder;
    if (*ini != '\0') folder.Write("set.ini", ini);
    folder.Write("q.db", "not a database");
    // window is declared after app, screen and prompter, so it is destroyed before the objects it
    // refers to.
    AppState app;
    app.SetAppFolder(Utf8ToGbk(folder.Path()));
    QtScreenControl screen;
    ScriptedPrompter prompter;
    ASSERT_TRUE(app.Init(screen, prompter));
    MainWindow window(app, prompter);
    window.SetDiscoveryPort(0);
    window.Initialise();
    EXPECT_NE(window.ActiveHomePage(), nullptr);
    // The menu opens empty.
    window.Navigate(HomeButtonTarget(4));
    ASSERT_NE(window.ActiveMenuPage(), nullptr);
    EXPECT_TRUE(window.ActiveMenuPage()->Model().Items().empty());
    EXPECT_TRUE(prompter.asked.empty());
  }
}

}  // namespace
}  // namespace quillmoor
