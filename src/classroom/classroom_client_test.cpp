// The program's real classroom client (main window, pages, exercise page and
// TCP socket) against the real server on 127.0.0.1, the teacher acting
// through the API. Supervision ticks are driven by the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <fstream>

#include <QPushButton>
#include "app/classroom_orders.h"
#include "app/main_window.h"
#include "app/teacher_message_box.h"
#include "app/ui_test_fixture.h"
#include "classroom/server_test_util.h"
#include "drills/bill_window.h"
#include "drills/voucher_window.h"
#include "exercise/exercise_page.h"
#include "exercise/practice_host.h"
#include "keyboard/radicals_drill.h"
#include "records/login.h"
#include "store/catalogue.h"

namespace quillmoor::classroom {
namespace {

// Puts a server and the whole learner's program into one test. A test calls Start, then LogIn and
// LoggedIn, gives orders through Post and watches both sides: the program through `app`, the
// teacher's view through Entry. Orders reach the program over the network, so their effects are
// awaited with WaitUntil and not checked straight after Post.
class ClassroomClientTest : public ::testing::Test {
 protected:
  // The program folder, the server on its catalogue, the server's port into
  // set.ini, then the program.
  void Start(ServeOptions options = {}) {
    // The order matters: the server reads the catalogue from this folder, its port is known only
    // once it runs, and the program needs that port in set.ini before it opens.
    MakeProgramFolder(program);
    options.folder = program.Path();  // the program's own catalogue
    // Reports every 200 ms keep the room's figures fresh enough for the 5 s waits below.
    options.report_interval_ms = 200;
    server = std::make_unique<TestServer>(options, ServerTimings{}, data.Path());
    ASSERT_TRUE(server->started) << server->error;
    std::ofstream(program.Path() + "set.ini", std::ios::app)
        << "ConnectMode=1\nServerIP=127.0.0.1\nServerPort=" << server->port() << "\n";
    ASSERT_TRUE(p.Open(program.Path()));
  }
  // qWaitFor keeps the event loop running between checks, so the program's socket and timers go on
  // working; a plain sleep would hold them up.
  bool WaitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }
  // Only submits the login. The server's answer comes later, as LoggedIn or as a message in
  // prompter.asked.
  void LogIn(const std::string& name = "学员") {
    ASSERT_TRUE(SubmitLogin(SessionContextOf(app), p.clock, prompter, "1001", Gbk(name)));
  }
  bool LoggedIn() {
    // State 2 is reached when the server has accepted the login; the refused logins below end at
    // 0.
    return WaitUntil([this] { return app.Classroom().ServerLoginState() == 2; });
  }
  // Fetches the room anew at each call. A learner who is not listed gives an empty object, whose
  // fields read as false, 0 or empty text, so a check for false alone does not prove that the
  // entry exists.
  QJsonObject Entry(const QString& login_id = "学员") {
    for (const QJsonValue& v : Http(server->http(), "GET", "/api/room").Json()["learners"].toArray()) {
      if (v["login_id"].toString() == login_id) return v.toObject();
    }
    return {};
  }
  HttpAnswer Post(const char* path, const QByteArray& body = {}) {
    return Http(server->http(), "POST", path, body);
  }
  // A practice function of the catalogue with its parameters (UTF-8).
  void AddFunction(int fid, const char* name,
                   std::initializer_list<std::pair<const char*, const char*>> params) {
    // Goes in through the program's own open database, so Start must have run. The texts are
    // turned into GBK, the encoding the program's tables hold.
    DbConnection& db = *app.Database();
    db.Execute(
        "INSERT INTO [SysFunctions] ([FID],[Name],[ShortName],[ParentId],[RootId],[Flag],[MainMode]) "
        "VALUES (?, ?, ?, 1, 1, 1, 1)",
        {fid, Gbk(name), Gbk(name)});
    for (const auto& [param, value] : params) {
      db.Execute("INSERT INTO [FunctionParams] ([FuncId],[ParamName],[ParamValue]) VALUES (?,?,?)",
                 {fid, Gbk(param), Gbk(value)});
    }
  }
  // The drill window of the open page once it is of type W.
  template <typename W>
  W* DrillWindowOf() {
    W* window = nullptr;
    WaitUntil([&] {
      ExercisePage* page = app.CurrentExercise();
      auto* host = page != nullptr ? dynamic_cast<PracticeHost*>(page->Host()) : nullptr;
      window = host != nullptr ? dynamic_cast<W*>(host->ActiveDrillWindow()) : nullptr;
      return window != nullptr;
    });
    return window;
  }
  void Type(const std::string& ascii) {
    ASSERT_NE(app.CurrentExercise(), nullptr);
    // Feeds the typing area directly, one call per byte, so that no keyboard focus or input method
    // is involved.
    for (char c : ascii) app.CurrentExercise()->Area().KeyInput(static_cast<unsigned char>(c));
  }

  // Members are destroyed in reverse order: the program goes first, then the server, then the
  // folders both work in. `app` and `prompter` refer into `p` and must stay declared after it.
  TempFolder data;
  TempFolder program;
  std::unique_ptr<TestServer> server;
  TestProgram p;
  AppState& app = p.app;
  ScriptedPrompter& prompter = p.prompter;
};

TEST_F(ClassroomClientTest, ALoginIsAcceptedAndShownInTheRoom) {
  Start();
  LogIn();
  ASSERT_TRUE(LoggedIn());
  // The program knows of its login before the teacher's view need show it, so the room is awaited
  // separately.
  ASSERT_TRUE(WaitUntil([this] { return Entry()["connected"].toBool(); }));
  EXPECT_EQ(Entry()["login_code"].toString(), "1001");
  EXPECT_EQ(Entry()["address"].toString(), "127.0.0.1");
}

TEST_F(ClassroomClientTest, ANameOffTheRosterIsRefused) {
  ServeOptions options;
  // The roster holds 张三 alone, so the 学员 who logs in below is not on it.
  options.roster = data.Write("roster.csv", "1001,张三\n");
  Start(options);
  LogIn("学员");
  ASSERT_TRUE(WaitUntil([this] { return !prompter.asked.empty(); }));
  EXPECT_EQ(prompter.asked[0], Gbk("登录服务器失败,请更换用户名重新登录"));
  EXPECT_EQ(app.Classroom().ServerLoginState(), 0);
  // A refused learner leaves no entry in the room, not even a disconnected one.
  EXPECT_TRUE(Entry().isEmpty());
}

TEST_F(ClassroomClientTest, ANameInUseElsewhereGetsThatAddress) {
  Start();
  RawLearner other(server->port(), "127.0.0.2");
  ASSERT_EQ(other.Login("1001", Gbk("学员")), kLoginAccepted);
  LogIn();
  ASSERT_TRUE(WaitUntil([this] { return !prompter.asked.empty(); }));
  EXPECT_EQ(prompter.asked[0], Gbk("IP为127.0.0.2的用户已经使用该ID登录，与服务器的连接断开"));
  EXPECT_EQ(app.Classroom().ServerLoginState(), 0);
  // The first holder keeps its place in the room.
  EXPECT_EQ(Entry()["address"].toString(), "127.0.0.2");
}

TEST_F(ClassroomClientTest, MonitorLockAndReleaseFollowTheControlTable) {
  Start();
  LogIn();
  ASSERT_TRUE(LoggedIn());
  // Opens a page first, so that the steps can show which change of state closes it.
  OpenFunction(app, *p.window, ReadNode(*app.Database(), 111), 0);
  const struct {
    const char* path;
    ControlState state;
    int page;  // the FID open afterwards
  } steps[] = {
      {"/api/monitor", ControlState::kServerConnected, 111},  // 0 -> 1: the page stays
      {"/api/lock", ControlState::kServerDriven, 0},          // 1 -> 2: home page
      {"/api/monitor", ControlState::kServerConnected, 0},    // 2 -> 1: home page
      {"/api/release", ControlState::kNoControl, 0},          // 1 -> 0: the page stays
  };
  // Each step starts from the state the one before it left, so the rows cannot be reordered. From
  // the lock on, the home page counts as FID 0.
  for (const auto& step : steps) {
    EXPECT_EQ(Post(step.path).status, 200);
    // The program's state is awaited first; the room's figure must then already agree with it.
    ASSERT_TRUE(WaitUntil([&] { return app.Classroom().ControlState() == step.state; })) << step.path;
    EXPECT_EQ(app.CurrentFunction().FID, step.page) << step.path;
    EXPECT_EQ(Entry()["control"].toInt(), ControlStateValue(step.state));
  }
}

TEST_F(ClassroomClientTest, AnAssignedArticleIsTypedAndItsResultServed) {
  Start();
  LogIn();
  ASSERT_TRUE(LoggedIn());
  const HttpAnswer sent =
      Post("/api/assign", R"({"fid":12,"time":120,"contrast":1,"keyboard":0,"text":"hello world"})");
  ASSERT_EQ(sent.status, 200) << sent.body.toStdString();
  EXPECT_EQ(sent.Json()["sent"].toArray(), QJsonArray{"学员"});
  ASSERT_TRUE(WaitUntil([this] { return app.CurrentFunction().FID == 12 && app.CurrentExercise() != nullptr; }));
  EXPECT_EQ(app.Classroom().ControlState(),
            ControlState::kServerDriven);  // the assignment locked the room first
  EXPECT_EQ(std::string(app.CurrentExercise()->MaterialText().View()), "hello world");
  EXPECT_EQ(app.CurrentExercise()->Settings().ExerciseTime, 120);
  EXPECT_EQ(app.CurrentExercise()->Settings().ContrastMode, 1);

  Type("helo");
  // Against "hello" the letters h, e and l are right and the o stands where the second l belongs:
  // 3 right, 1 wrong, 75 percent.
  ASSERT_TRUE(WaitUntil([this] { return Entry()["correct"].toInt() == 3 && Entry()["wrong"].toInt() == 1; }));
  EXPECT_EQ(Entry()["state"].toInt(), 1);
  EXPECT_EQ(Entry()["fid"].toInt(), 12);
  EXPECT_DOUBLE_EQ(Entry()["accuracy"].toDouble(), 75.0);
  // Progress is the share of the material typed, right or wrong, in percent: 4 of 11 characters
  // would be 36.36.
  EXPECT_NEAR(Entry()["progress"].toDouble(), 400.0 / app.CurrentExercise()->Stats().MaterialChars, 0.01);

  app.CurrentExercise()->Stop(true);
  // The result reaches the server after the run has stopped, so the list is polled until it has an
  // entry.
  ASSERT_TRUE(WaitUntil([this] {
    return !Http(server->http(), "GET", "/api/results").Json()["results"].toArray().isEmpty();
  }));
  const QJsonObject result = Http(server->http(), "GET", "/api/results").Json()["results"].toArray()[0].toObject();
  EXPECT_EQ(result["login_id"].toString(), "学员");
  EXPECT_EQ(result["fid"].toInt(), 12);
  EXPECT_EQ(result["correct"].toInt(), 3);
  EXPECT_EQ(result["wrong"].toInt(), 1);

  // Repeated to the practice time, the material is longer: progress follows.
  ASSERT_EQ(Post("/api/assign", R"({"fid":12,"time":60,"repeat":1,"text":"hello world"})").status, 200);
  // "hello world" has 11 characters; a larger count shows that the page with the repeated text has
  // replaced the first one.
  ASSERT_TRUE(WaitUntil([this] {
    return app.CurrentExercise() != nullptr && app.CurrentExercise()->Stats().MaterialChars > 11;
  }));
  Type("he");
  ASSERT_TRUE(WaitUntil([this] { return Entry()["correct"].toInt() == 2 && Entry()["state"].toInt() == 1; }));
  // Two characters typed, hence 200 divided by the longer material's length.
  EXPECT_NEAR(Entry()["progress"].toDouble(), 200.0 / app.CurrentExercise()->Stats().MaterialChars, 0.01);
}

// The program answers the server's request after a result with the run's
// keystroke statistics: the key typed wrong is the learner's weakest.
TEST_F(ClassroomClientTest, TheRunsKeystrokeStatisticsReachTheServer) {
  Start();
  LogIn();
  ASSERT_TRUE(LoggedIn());
  ASSERT_EQ(Post("/api/assign", R"({"fid":12,"time":120,"text":"hello world"})").status, 200);
  ASSERT_TRUE(
      WaitUntil([this] { return app.CurrentFunction().FID == 12 && app.CurrentExercise() != nullptr; }));
  // An x stands once for an l and once for an o, so the two units have one error each and either
  // may be named as the weakest.
  Type("hexlo wxrld");
  app.CurrentExercise()->Stop(true);
  QJsonObject keys;
  // The statistics come in a separate answer after the result, so this waits until the server
  // counts one run.
  ASSERT_TRUE(WaitUntil([&] {
    keys = Http(server->http(), "GET", "/api/learners/学员/keys").Json();
    return keys["runs"].toInt() == 1;
  })) << keys["error"].toString().toStdString();
  const QJsonObject weakest = keys["keys"].toArray()[0].toObject();
  EXPECT_TRUE(weakest["unit"].toString() == "l" || weakest["unit"].toString() == "o")
      << weakest["unit"].toString().toStdString();
  EXPECT_EQ(weakest["errors"].toInt(), 1);
}

// Counts the runs saved in the program's own database, which is the learner's side of the
// comparison with /api/results.
int StoredRuns(AppState& app) {
  DataSet set;
  app.Database()->Select("SELECT Correct FROM ScoreInfo", &set, 0, -1, 0);
  return set.RowCount();
}

// 收卷 mid-run and a release mid-run: each run is saved once on the
// learner's PC and once on the server.
TEST_F(ClassroomClientTest, CollectingMidRunRecordsTheRunOnceHereAndThere) {
  Start();
  LogIn();
  ASSERT_TRUE(LoggedIn());
  int runs = 0;
  for (const char* order : {"/api/collect", "/api/release"}) {
    ASSERT_EQ(Post("/api/assign", R"({"fid":12,"time":300,"text":"hello world"})").status, 200);
    // The first round's order ended its run, so the second must wait for a page that is idle again
    // before it types.
    ASSERT_TRUE(WaitUntil([this] {
      return app.CurrentExercise() != nullptr && app.CurrentExercise()->State() == ExerciseState::kIdle;
    }));
    Type("helo");
    ASSERT_TRUE(
        WaitUntil([this] { return Entry()["correct"].toInt() == 3 && Entry()["state"].toInt() == 1; }));
    ASSERT_EQ(Post(order).status, 200);
    ++runs;
    // Exactly `runs` results are wanted: 1 after the collect, 2 after the release.
    ASSERT_TRUE(WaitUntil([&] {
      return Http(server->http(), "GET", "/api/results").Json()["results"].toArray().size() == runs;
    })) << order;
    EXPECT_EQ(StoredRuns(app), runs) << order;
  }
  // Gives a run sent twice time to arrive; without the pause a late duplicate would escape the
  // count below.
  QTest::qWait(300);
  const QJsonArray results = Http(server->http(), "GET", "/api/results").Json()["results"].toArray();
  ASSERT_EQ(results.size(), 2);
  for (const QJsonValue& r : results) {
    EXPECT_EQ(r["correct"].toInt(), 3);
    // A run ended by the teacher's order counts as a finished result, not as an interrupted one.
    EXPECT_FALSE(r["interrupted"].toBool());
  }
  EXPECT_EQ(StoredRuns(app), 2);
}

// The teacher's message over a locked, running exercise: shown until the
// learner clicks 知道了, the run going on under it and the keyboard staying
// with the typed row; the room sees it read.
TEST_F(ClassroomClientTest, AMessageShowsOverARunningExerciseUntilAcknowledged) {
  Start();
  LogIn();
  ASSERT_TRUE(LoggedIn());
  ASSERT_EQ(Post("/api/assign", R"({"fid":12,"time":300,"text":"hello world"})").status, 200);
  ASSERT_TRUE(WaitUntil([this] { return app.CurrentExercise() != nullptr; }));
  Type("hel");
  ASSERT_EQ(app.CurrentExercise()->State(), ExerciseState::kRunning);
  // Remembered before the message arrives, to compare with the focus while the box is shown and
  // after it is closed.
  QWidget* focus = QApplication::focusWidget();

  ASSERT_EQ(Post("/api/message", R"({"text":"停止打字，看黑板"})").status, 200);
  ASSERT_TRUE(
      WaitUntil([this] { return p.window->MessageBox() != nullptr && p.window->MessageBox()->isVisible(); }));
  TeacherMessageBox* box = p.window->MessageBox();
  EXPECT_EQ(box->Text(), QString::fromUtf8("停止打字，看黑板"));
  EXPECT_EQ(QApplication::focusWidget(), focus);
  // Completes "hel" to "hello" with the box open; the five right characters in the room prove that
  // typing still counts.
  Type("lo");
  EXPECT_EQ(app.CurrentExercise()->State(), ExerciseState::kRunning);
  EXPECT_EQ(app.Classroom().ControlState(), ControlState::kServerDriven);
  ASSERT_TRUE(WaitUntil([this] { return Entry()["correct"].toInt() == 5; }));
  // Showing the message is not enough: it counts as read only after the click below.
  EXPECT_FALSE(Entry()["message"].toObject()["read"].toBool());

  // A real mouse click on the button, which could move the focus; the next lines check that it
  // stays where it was.
  QTest::mouseClick(box->Button(), Qt::LeftButton);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), focus);
  ASSERT_TRUE(WaitUntil([this] { return Entry()["message"].toObject()["read"].toBool(); }));
  EXPECT_EQ(app.CurrentExercise()->State(), ExerciseState::kRunning);
  EXPECT_EQ(StoredRuns(app), 0) << "the run was neither stopped nor saved";
}

// A bill drill handed out for two seconds starts by itself and ends when
// they are up, whatever its own settings say.
TEST_F(ClassroomClientTest, AnAssignedBillDrillStartsByItselfAndKeepsTheTime) {
  Start();
  DbConnection& db = *app.Database();
  db.Execute(
      "INSERT INTO [SysFunctions] ([FID],[Name],[ShortName],[ParentId],[RootId],[Flag],[MainMode]) "
      "VALUES (142, ?, ?, 1, 1, 1, 1)",
      {Gbk("收款收据"), Gbk("收款收据")});
  for (const auto& [name, value] :
       {std::pair{"扩展模式", "票据"}, {"扩展模式参数", "0"}, {"设置模式", "BILL"}}) {
    db.Execute("INSERT INTO [FunctionParams] ([FuncId],[ParamName],[ParamValue]) VALUES (142,?,?)",
               {Gbk(name), Gbk(value)});
  }
  LogIn();
  ASSERT_TRUE(LoggedIn());
  // An empty text is accepted because a bill drill makes its own exercises.
  ASSERT_EQ(Post("/api/assign", R"({"fid":142,"time":2,"text":""})").status, 200);
  BillDrill* drill = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    ExercisePage* page = app.CurrentExercise();
    auto* host = page != nullptr ? dynamic_cast<PracticeHost*>(page->Host()) : nullptr;
    auto* window = host != nullptr ? dynamic_cast<BillDrillWindow*>(host->ActiveDrillWindow()) : nullptr;
    drill = window != nullptr ? &window->Drill() : nullptr;
    // Nothing in the test starts the drill; that it runs at all is the first half of what is
    // checked.
    return drill != nullptr && drill->State() == DrillState::kRunning;
  }));
  drill->EditChanged("1");  // a digit makes the page's run go
  drill->EditChanged("1+");
  // Waits 6 s for a drill of 2 s, so a slow machine does not fail the test.
  ASSERT_TRUE(QTest::qWaitFor([&] { return drill->State() != DrillState::kRunning; }, 6000));
  EXPECT_EQ(drill->Stats().TotalTime, 2000);
  ASSERT_TRUE(WaitUntil(
      [&] { return Http(server->http(), "GET", "/api/results").Json()["results"].toArray().size() == 1; }));
  const QJsonObject result =
      Http(server->http(), "GET", "/api/results").Json()["results"].toArray()[0].toObject();
  EXPECT_EQ(result["fid"].toInt(), 142);
  EXPECT_EQ(result["time_ms"].toInt(), 2000);
  // One answer was entered. Whether 1 is the right amount depends on the bill, so the sum is
  // checked and not its parts.
  EXPECT_EQ(result["correct"].toInt() + result["wrong"].toInt(), 1);
}

// The options a teacher chooses for the voucher, bill and radicals drills
// reach the learner's drills: book, start and count of the voucher drill,
// the bill's digits and time limit, random radicals of the chosen zone.
TEST_F(ClassroomClientTest, DrillsRunWithTheOptionsTheTeacherChose) {
  Start();
  AddFunction(141, "传票录入练习", {{"扩展模式", "传票"}, {"设置模式", "传票"}});
  AddFunction(142, "收款收据", {{"扩展模式", "票据"}, {"扩展模式参数", "0"}, {"设置模式", "BILL"}});
  AddFunction(201, "五笔字根练习", {{"输入法", "字根"}, {"语料模式", "从文件生成4"}});
  // Lists two books; 传票二 is the second and its page files begin with two_.
  program.Write("material/CP/info.txt", Gbk("一号簿,传票一,one_,\r\n二号簿,传票二,two_,\r\n"));
  // The second page of that book, with three amounts. It is the page the order below asks for.
  program.Write("material/CP/two_2.txt", "12.50\r\n7.00\r\n3.25\r\n");
  // The files are empty: this test needs the names alone. H01 is the one that belongs to zone 2.
  for (const char* name : {"G01.bmp", "F02.bmp", "H01.bmp", "T03.bmp", "N01.bmp"}) {
    program.Write(std::string("Image/1024 768/字根图/") + name, "");
  }
  LogIn();
  ASSERT_TRUE(LoggedIn());

  const HttpAnswer sent =
      Post("/api/assign",
           R"({"fid":141,"time":60,"voucher":{"book":"传票二","page":2,"item":2,"random":0,"pages":3}})");
  ASSERT_EQ(sent.status, 200) << sent.body.toStdString();
  VoucherDrillWindow* voucher = DrillWindowOf<VoucherDrillWindow>();
  ASSERT_NE(voucher, nullptr);
  const VoucherDrill& v = voucher->Drill();
  // Books are counted from 0 here, so the second line of info.txt is 1.
  EXPECT_EQ(v.BookIndex(), 1);
  // The order's page 2 and item 2 count from 1 and become 1 and 1 in the drill; the number of
  // pages stays 3.
  EXPECT_EQ(std::tuple(v.Settings().start_page, v.Settings().start_item, v.Settings().page_count),
            std::tuple(1, 1, 3));
  EXPECT_EQ(v.Answers(), (std::vector<std::string>{"12.50", "7.00", "3.25"}));

  ASSERT_EQ(
      Post("/api/assign", R"({"fid":142,"time":60,"bill":{"digits":7,"timing":1,"seconds":30}})").status,
      200);
  BillDrillWindow* bill = DrillWindowOf<BillDrillWindow>();
  ASSERT_NE(bill, nullptr);
  // The three values are compared as one tuple, in the order digits, timing, seconds.
  EXPECT_EQ(std::tuple(bill->Drill().Settings().digits, bill->Drill().Settings().timing,
                       bill->Drill().Settings().seconds),
            std::tuple(7, 1, 30));

  ASSERT_EQ(Post("/api/assign", R"({"fid":201,"time":60,"radicals":{"zones":2}})").status, 200);
  RadicalsDrill* radicals = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    ExercisePage* page = app.CurrentExercise();
    auto* host = page != nullptr ? dynamic_cast<PracticeHost*>(page->Host()) : nullptr;
    radicals = host != nullptr ? host->ActiveRadicalsDrill() : nullptr;
    return radicals != nullptr && radicals->State() == DrillState::kRunning;
  }));
  EXPECT_EQ(radicals->Total(), RadicalsDrill::kGeneratedKeys);
  // npos means that the sequence holds no character but H, 0 and 1, so none of the radicals G01,
  // F02, T03 and N01 was drawn.
  EXPECT_EQ(radicals->Sequence().find_first_not_of("H01"), std::string::npos) << "only the 竖 zone's radical";
  // The drill runs on the server's keys: the first letter right counts.
  radicals->Press('H', false);
  // The FID is checked too, so that figures left from the bill drill cannot satisfy the wait.
  ASSERT_TRUE(WaitUntil([&] { return Entry()["correct"].toInt() == 1 && Entry()["fid"].toInt() == 201; }));
}

TEST_F(ClassroomClientTest, LogOutAndQuitReachTheProgram) {
  Start();
  LogIn();
  ASSERT_TRUE(LoggedIn());
  Post("/api/logout");
  ASSERT_TRUE(WaitUntil([this] { return !Entry()["connected"].toBool(); }));
  EXPECT_FALSE(app.Classroom().Socket().IsConnected());
  // A logout cuts the connection but leaves the program running; the quit order below is the one
  // that ends it.
  EXPECT_EQ(p.terminations, 0);

  // The logout closed the connection, so the quit order needs a new login to have someone to
  // reach.
  LogIn();
  ASSERT_TRUE(LoggedIn());
  ASSERT_TRUE(WaitUntil([this] { return Entry()["connected"].toBool(); }));
  Post("/api/quit");
  ASSERT_TRUE(WaitUntil([this] { return p.terminations == 1; }));
}

TEST_F(ClassroomClientTest, AfterAServerRestartTheLearnerComesBackLocked) {
  Start();
  LogIn();
  ASSERT_TRUE(LoggedIn());
  Post("/api/lock");
  ASSERT_TRUE(WaitUntil([this] { return app.Classroom().ControlState() == ControlState::kServerDriven; }));
  // Read before the server goes: the program has this port from set.ini, so the new server must
  // listen on the same one.
  const int port = server->port();
  server.reset();  // the teacher's server stops ...
  ASSERT_TRUE(WaitUntil([this] { return !app.Classroom().Socket().IsConnected(); }));
  ServeOptions options;
  options.folder = program.Path();
  // The same data folder is passed again, since the room's state is to be found there.
  server = std::make_unique<TestServer>(options, ServerTimings{}, data.Path(), port);
  ASSERT_TRUE(server->started) << server->error;  // ... and starts again on its port
  EXPECT_FALSE(Entry()["connected"].toBool());
  // The lock is known before the learner is back, so it comes from the stored data and not from
  // the program.
  EXPECT_EQ(Entry()["control"].toInt(), ControlStateValue(ControlState::kServerDriven));

  // The program reconnects on its own on the seventh silent supervision tick.
  for (int tick = 0; tick < 7 && !app.Classroom().Socket().IsConnected(); ++tick) {
    p.window->SupervisionTick();
    QTest::qWait(20);
  }
  ASSERT_TRUE(WaitUntil([this] { return Entry()["connected"].toBool(); }));
  // The program must be locked again without a new order from the teacher.
  ASSERT_TRUE(WaitUntil([this] { return app.Classroom().ControlState() == ControlState::kServerDriven; }));
}

}  // namespace
}  // namespace quillmoor::classroom
