// The program under a Wayland compositor (weston's headless backend with its
// desktop shell and panel; src/app/wayland_test.py starts it and runs this
// program in it): every page fits the window the compositor gives, every
// dialog and message box shows centred on its owner, as the compositor's own
// screenshots show, and a lesson of the real classroom server is typed and
// its result served. Keys are sent inside the program: the headless
// compositor has no keyboard.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/ui_test_fixture.h"
#include "classroom/server_test_util.h"
#include "exercise/course_dialogs.h"
#include "exercise/exercise_page.h"
#include "exercise/practice_host.h"
#include "exercise/result_dialog.h"
#include "net/classroom.h"
#include "pages/home_page.h"
#include "pages/menu_page.h"
#include "platform/dialog_look.h"
#include "platform/qt_prompter.h"
#include "records/login.h"
#include "records/login_dialog.h"
#include "typing/input_area_widget.h"
#include "wubi/wubi_input_window.h"

namespace quillmoor {
namespace {

// What the compositor shows, by its screenshooter.
QImage Screenshot() {
  QTest::qWait(400);  // the last frame committed
  TempFolder dir;
  QProcess shooter;
  shooter.setWorkingDirectory(QString::fromStdString(dir.Path()));
  shooter.start(QStringLiteral("weston-screenshooter"), {});
  if (!shooter.waitForFinished(30000)) return {};
  const QStringList shots = QDir(QString::fromStdString(dir.Path())).entryList({"*.png"});
  if (shots.isEmpty()) return {};
  QImage shot(QString::fromStdString(dir.Path()) + shots.first());
  if (const char* keep = std::getenv("QUILLMOOR_SHOT_DIR"); keep != nullptr && *keep != '\0') {
    static int n = 0;
    QDir().mkpath(keep);
    shot.save(QString::fromUtf8(keep) + QStringLiteral("/wayland_%1.png").arg(++n));
  }
  return shot.convertToFormat(QImage::Format_RGB32);
}

// The part of `after` that differs from `before`: the rows and columns where
// many pixels changed (a blinking caret changes only a few).
QRect ChangedArea(const QImage& before, const QImage& after) {
  if (before.size() != after.size()) return {};
  std::vector<int> rows(after.height()), cols(after.width());
  for (int y = 0; y < after.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
    for (int x = 0; x < after.width(); ++x) {
      if (a[x] != b[x]) ++rows[y], ++cols[x];
    }
  }
  constexpr int kMany = 40;
  QRect area;
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) {
      if (rows[y] >= kMany && cols[x] >= kMany) area |= QRect(x, y, 1, 1);
    }
  }
  return area;
}

class WaylandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QGuiApplication::platformName().startsWith("wayland")) GTEST_SKIP() << "not under Wayland";
    const char* shipped = std::getenv("QUILLMOOR_FOLDER");
    ASSERT_NE(shipped, nullptr);
    std::filesystem::copy(shipped, folder.Path(), std::filesystem::copy_options::recursive);
    BeforeOpen();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(program.Open(folder.Path()));
    // The compositor's first configure: the work area, below its panel.
    for (int i = 0; i < 200 && window().height() >= Screen().height(); ++i) QTest::qWait(50);
    Activate();
  }

  // What a test does to the program folder before the program opens it.
  virtual void BeforeOpen() {}

  // The headless compositor has no keyboard to give the window: it is made
  // the active one, as a seat's keyboard entering it would.
  QWidget* Activate() {
    QApplication::setActiveWindow(&window());
    ProcessEvents();
    return QApplication::focusWidget();
  }

  MainWindow& window() { return *program.window; }
  QSize Screen() const { return QGuiApplication::primaryScreen()->size(); }

  // The window's place on the screenshot: maximised into the work area,
  // which the panel along the top shortens.
  QRect OnScreen(const QWidget* w) {
    const QPoint origin(Screen().width() - window().width(), Screen().height() - window().height());
    return QRect(w->mapTo(&window(), QPoint(0, 0)) + origin, w->size());
  }

  // Every part of `page` that shows lies inside the window.
  void ExpectFits(const QWidget* page, const char* what) {
    const QRect inside = window().rect();
    EXPECT_TRUE(inside.contains(QRect(page->mapTo(&window(), QPoint(0, 0)), page->size()))) << what;
    for (const QWidget* part : page->findChildren<QWidget*>()) {
      if (!part->isVisible() || part->isWindow()) continue;
      const QRect r(part->mapTo(&window(), QPoint(0, 0)), part->size());
      EXPECT_TRUE(inside.contains(r))
          << what << ": " << part->metaObject()->className() << " " << part->objectName().toStdString()
          << " at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
  }

  // Opens a dialog with `open` and checks it on the screen, where `owner` is
  // to have it centred; `close` ends it (Escape unless given). A modal
  // dialog is found and closed from inside its own loop.
  void ExpectCentred(const char* what, QWidget* owner, const std::function<void()>& open,
                     const std::function<QDialog*()>& find,
                     const std::function<void(QDialog*)>& close = nullptr) {
    const QImage before = Screenshot();
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QDialog* dialog = find();
      if (dialog == nullptr || !dialog->isVisible() || seen) return;
      seen = true;
      poll.stop();
      // A modeless dialog is looked at against the screen without it.
      const QImage with = Screenshot();
      QImage without = before;
      if (!dialog->isModal()) {
        dialog->hide();
        without = Screenshot();
        dialog->show();
        QTest::qWait(100);
      }
      const QRect shown = ChangedArea(without, with);
      const QRect expected = OnScreen(owner);
      EXPECT_LE((shown.center() - expected.center()).manhattanLength(), 4)
          << what << " shows at " << shown.x() << "," << shown.y() << " " << shown.width() << "x"
          << shown.height() << ", its owner at " << expected.x() << "," << expected.y() << " "
          << expected.width() << "x" << expected.height();
      EXPECT_LE(std::abs(shown.width() - dialog->width()) + std::abs(shown.height() - dialog->height()), 6)
          << what << ": the changed area is the dialog";
      // The keyboard is in the dialog.
      QWidget* focus = QApplication::focusWidget();
      EXPECT_TRUE(focus == dialog || dialog->isAncestorOf(focus)) << what;
      if (close) {
        close(dialog);
      } else {
        QTest::keyClick(focus != nullptr ? focus : dialog, Qt::Key_Escape);
      }
    });
    poll.start();
    open();
    for (int i = 0; i < 400 && !seen; ++i) QTest::qWait(25);
    EXPECT_TRUE(seen) << what << " never showed";
  }

  template <typename T>
  static T* Showing(const QWidget* in) {
    for (T* d : in->findChildren<T*>()) {
      if (d->isVisible()) return d;
    }
    return nullptr;
  }

  TempFolder folder;
  TestProgram program;
};

TEST_F(WaylandTest, EveryPageFitsTheWindowTheCompositorGives) {
  ASSERT_GT(Screenshot().width(), 0) << "weston-screenshooter gave no picture";
  EXPECT_EQ(window().width(), Screen().width());
  EXPECT_LT(window().height(), Screen().height()) << "the panel's room is left to it";
  ASSERT_NE(window().ActiveHomePage(), nullptr);
  ExpectFits(window().ActiveHomePage(), "home page");

  window().ActiveHomePage()->ButtonCommand(4);  // 英文打字
  ProcessEvents();
  ASSERT_NE(window().ActiveMenuPage(), nullptr);
  ExpectFits(window().ActiveMenuPage(), "menu page");
  Screenshot();

  // A typing page with its keyboard guide; keys reach the row.
  window().OpenPracticeFunction(101);
  ProcessEvents();
  PracticeHost* host = window().ActivePracticeHost();
  ASSERT_NE(host, nullptr);
  QTest::qWait(300);
  ExpectFits(host, "key drill");
  QWidget* row = Activate();
  ASSERT_NE(row, nullptr);
  QTest::keyClicks(row, "asdf");
  ProcessEvents();
  EXPECT_GT(program.app.CurrentExercise()->Stats().KeyCount, 0) << "keys reach the practice";
  Screenshot();

  // The built-in Wubi window.
  program.prompter.answers = {Prompter::Answer::kYes};
  window().OpenPracticeFunction(211);
  ProcessEvents();
  host = window().ActivePracticeHost();
  ASSERT_NE(host, nullptr);
  QTest::qWait(300);
  ExpectFits(host, "Wubi practice");
  if (host->ImeWindow() != nullptr) {
    QTest::keyClicks(Activate(), "g");
    ProcessEvents();
    EXPECT_TRUE(host->ImeWindow()->isVisible());
    ExpectFits(host, "Wubi practice with its window");
  }
  Screenshot();

  // The lesson the classroom locks: the window stays whole.
  program.app.Classroom().SetControlState(ControlState::kServerDriven);
  EXPECT_FALSE(window().close());
  ProcessEvents();
  EXPECT_TRUE(window().isVisible());
  ExpectFits(window().ActivePracticeHost(), "locked lesson");
  program.app.Classroom().SetControlState(ControlState::kServerConnected);
}

TEST_F(WaylandTest, DialogsShowCentredOnTheirOwner) {
  program.login_canceller.reset();
  ExpectCentred(
      "the login dialog", &window(), [&] { window().ShowLoginDialog(); },
      [&] { return Showing<LoginDialog>(&window()); });

  QtPrompter prompter(&window());
  ExpectCentred(
      "a question box", &window(), [&] { prompter.Ask(Gbk("是否真的要退出?"), Prompter::Buttons::kYesNo); },
      [&] { return Showing<QMessageBox>(&window()); });

  // An article practice asks for its article first, then F10 ends a run.
  PracticeHost* host = nullptr;
  ExpectCentred(
      "the article chooser", &window(),
      [&] {
        window().OpenPracticeFunction(111);
        host = window().ActivePracticeHost();
      },
      [&] { return Showing<SelectArticleDialog>(&window()); },
      [](QDialog* dialog) {
        auto* chooser = static_cast<SelectArticleDialog*>(dialog);
        chooser->List()->setCurrentItem(chooser->List()->topLevelItem(0));
        QTest::keyClick(chooser->List(), Qt::Key_Return);
      });
  ASSERT_NE(host, nullptr);
  QTest::qWait(300);
  EXPECT_EQ(Showing<SelectArticleDialog>(&window()), nullptr);
  QTest::keyClicks(Activate(), "Whe");
  EXPECT_GT(program.app.CurrentExercise()->Stats().KeyCount, 0) << "keys reach the row";
  program.prompter.answers = {Prompter::Answer::kYes};  // 是否要结束本次练习？
  ExpectCentred(
      "the result dialog", host, [&] { QTest::keyClick(Activate(), Qt::Key_F10); },
      [&] { return Showing<ResultDialog>(&window()); });
  // Typing goes on in the row once it is gone.
  ProcessEvents();
  EXPECT_TRUE(host->isAncestorOf(QApplication::focusWidget()));
}

// The program as a learner's in a lesson of the real `quillmoor-classroom
// serve` on 127.0.0.1, the teacher acting through its API.
class WaylandClassroomTest : public WaylandTest {
 protected:
  void BeforeOpen() override {
    server.setProgram(QString::fromStdString(folder.Path()) + QStringLiteral("quillmoor-classroom"));
    server.setArguments({"serve", "--port", "0", "--listen", "127.0.0.1", "--http", "127.0.0.1:0", "--data",
                         QString::fromStdString(data.Path()), "--folder",
                         QString::fromStdString(folder.Path()), "--report-interval", "1"});
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start();
    ASSERT_TRUE(server.waitForStarted(10000)) << server.errorString().toStdString();
    QByteArray first;
    while (!first.contains('\n') && server.waitForReadyRead(20000)) first += server.readLine();
    const QRegularExpressionMatch ports =
        QRegularExpression(R"(port (\d+), API on http://[\d.]+:(\d+)/)").match(QString::fromUtf8(first));
    ASSERT_TRUE(ports.hasMatch()) << "the server did not start: " << first.toStdString();
    http_port = ports.captured(2).toInt();
    // The program's settings point at it.
    const std::string ini = folder.Path() + "set.ini";
    std::stringstream text;
    text << std::ifstream(ini, std::ios::binary).rdbuf();
    std::string settings = text.str();
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"ConnectMode", "1"},
                                     {"ServerIP", "127.0.0.1"},
                                     {"ServerPort", ports.captured(1).toStdString()}}) {
      const std::size_t at = settings.find("\n" + key + "=");
      ASSERT_NE(at, std::string::npos) << key;
      const std::size_t end = settings.find_first_of("\r\n", at + 1);
      settings.replace(at + 1, end - at - 1, key + "=" + value);
    }
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << settings;
  }
  void TearDown() override {
    if (server.state() == QProcess::NotRunning) return;
    server.terminate();
    if (!server.waitForFinished(10000)) server.kill();
  }

  classroom::HttpAnswer Api(const QByteArray& method, const QString& path, const QByteArray& body = {}) {
    return classroom::Http(http_port, method, path, body);
  }
  QJsonObject Learner() {
    for (const QJsonValue& v : Api("GET", "/api/room").Json()["learners"].toArray()) {
      if (v["login_id"].toString() == "学员") return v.toObject();
    }
    return {};
  }
  static bool WaitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20000); }

  TempFolder data;
  QProcess server;
  int http_port = 0;
};

TEST_F(WaylandClassroomTest, ALockedLessonIsTypedAndItsResultServed) {
  ASSERT_TRUE(
      SubmitLogin(SessionContextOf(program.app), program.clock, program.prompter, "1001", Gbk("学员")));
  ASSERT_TRUE(WaitUntil([&] { return Learner()["connected"].toBool(); })) << "the learner is in the room";

  ASSERT_EQ(Api("POST", "/api/lock").status, 200);
  ASSERT_TRUE(
      WaitUntil([&] { return program.app.Classroom().ControlState() == ControlState::kServerDriven; }));
  EXPECT_FALSE(window().close()) << "a locked lesson keeps the window";
  ASSERT_EQ(Api("POST", "/api/assign", R"({"fid":111,"time":120,"text":"hello world"})").status, 200);
  ASSERT_TRUE(WaitUntil([&] { return program.app.CurrentExercise() != nullptr; }));
  EXPECT_EQ(std::string(program.app.CurrentExercise()->MaterialText().View()), "hello world");
  PracticeHost* host = window().ActivePracticeHost();
  ASSERT_NE(host, nullptr);
  QTest::qWait(300);
  ExpectFits(host, "the assignment");
  Screenshot();

  // Typed as the learner would, "helo" with one wrong key; the room sees it.
  QWidget* row = Activate();
  ASSERT_NE(row, nullptr);
  QTest::keyClicks(row, "helo");
  ASSERT_TRUE(WaitUntil([&] { return Learner()["correct"].toInt() == 3 && Learner()["wrong"].toInt() == 1; }))
      << "figures reach the room";
  // The rest of the text ends the run.
  QTest::keyClicks(Activate(), "o world");

  QJsonArray results;
  ASSERT_TRUE(WaitUntil([&] {
    results = Api("GET", "/api/results").Json()["results"].toArray();
    return !results.isEmpty();
  })) << "the run reaches the server's results";
  const QJsonObject result = results[0].toObject();
  EXPECT_EQ(result["login_id"].toString(), "学员");
  EXPECT_EQ(result["fid"].toInt(), 111);
  EXPECT_EQ(result["correct"].toInt(), 10);
  EXPECT_EQ(result["wrong"].toInt(), 1);
}

}  // namespace
}  // namespace quillmoor
