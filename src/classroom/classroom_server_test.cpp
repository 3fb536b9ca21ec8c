/*
 * Drives a classroom server from both sides at once: raw learner connections exchange packets with
 * one port while HTTP requests play the teacher's page on another. A test starts its own server,
 * signs learners in, sends a report or an order on one side and checks what shows up on the other.
 * The two sides share no ordering, so figures sent by a learner are polled for with qWaitFor
 * before they are compared. WaitFor uses up the packet it returns, which makes the sequence of
 * waits within a test part of its meaning. Tests about restarts hand one data folder from the
 * first server to the next.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include <QJsonArray>
#include <QUdpSocket>

#include "classroom/server_test_util.h"
#include "keyboard/radicals_drill.h"
#include "platform/files.h"
#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

// Asks the server afresh on every call, so it can be polled inside qWaitFor. A learner the room
// doesn't list gives an empty object, whose fields read as 0, false or "". A check for such a
// value therefore passes for an absent learner too, unless the test has already seen the entry.
QJsonObject RoomEntry(const TestServer& s, const QString& login_id) {
  for (const QJsonValue& v : Http(s.http(), "GET", "/api/room").Json()["learners"].toArray()) {
    if (v["login_id"].toString() == login_id) return v.toObject();
  }
  return {};
}

TEST(ClassroomServer, AnswersLoginsAsTheClientExpects) {
  TempFolder files;
  ServeOptions options;
  options.roster = files.Write("roster.csv", "1001,张三\n1002,李四\n");
  TestServer s(options);
  ASSERT_TRUE(s.started) << s.error;

  RawLearner amy(s.port());
  EXPECT_EQ(amy.Login("1001", Gbk("张三")), kLoginAccepted);
  RawLearner stranger(s.port());
  EXPECT_EQ(stranger.Login("1003", Gbk("王五")), kLoginRefused);
  // 李四 is on the roster, but under 1002: number and name must match as a pair, and a known name
  // alone isn't enough.
  RawLearner wrong_number(s.port());
  EXPECT_EQ(wrong_number.Login("1009", Gbk("李四")), kLoginRefused);

  // The same name from a second address: -2 with the first one's address.
  RawLearner twin(s.port(), "127.0.0.2");
  std::string address;
  EXPECT_EQ(twin.Login("1001", Gbk("张三"), &address), kLoginNameInUse);
  EXPECT_EQ(address, "127.0.0.1");

  const QJsonObject entry = RoomEntry(s, "张三");
  EXPECT_EQ(entry["login_code"].toString(), "1001");
  EXPECT_EQ(entry["address"].toString(), "127.0.0.1");
  EXPECT_TRUE(entry["connected"].toBool());
  // Five sign-ins were not all counted as learners: the refused ones and the twin leave no entry,
  // so only the first connection is listed.
  EXPECT_EQ(Http(s.http(), "GET", "/api/room").Json()["learners"].toArray().size(), 1);
}

TEST(ClassroomServer, RequestsReportsAndServesWhatItStored) {
  ServeOptions options;
  // Short enough that the second request, which comes from the timer and not from the login,
  // arrives well within the wait.
  options.report_interval_ms = 100;
  TestServer s(options);
  ASSERT_TRUE(s.started) << s.error;
  RawLearner amy(s.port());
  ASSERT_EQ(amy.Login("1001", Gbk("张三")), kLoginAccepted);
  ASSERT_TRUE(amy.WaitFor(kCmdReportRequest));  // at once after the login
  amy.Drop();
  ASSERT_TRUE(amy.WaitFor(kCmdReportRequest));  // and then every interval

  // The row's values are state, function, correct, wrong, backspaces and milliseconds, in the
  // order in which the checks below read them back.
  amy.SendReport(kCmdProgressReport, ReportRow{1, 229, 90, 10, 3, 30000});
  ASSERT_TRUE(QTest::qWaitFor([&] { return RoomEntry(s, "张三")["correct"].toInt() == 90; }, 5000));
  QJsonObject entry = RoomEntry(s, "张三");
  EXPECT_EQ(entry["state"].toInt(), 1);
  EXPECT_EQ(entry["fid"].toInt(), 229);
  EXPECT_EQ(entry["wrong"].toInt(), 10);
  EXPECT_EQ(entry["backspace"].toInt(), 3);
  EXPECT_EQ(entry["time_ms"].toInt(), 30000);
  // Speed counts correct characters per minute: 90 in 30000 ms is 90 * 60000 / 30000 = 180.
  // Accuracy is the correct share of all that was typed: 90 of 90 + 10 is 90 percent.
  EXPECT_DOUBLE_EQ(entry["speed"].toDouble(), 180.0);
  EXPECT_DOUBLE_EQ(entry["accuracy"].toDouble(), 90.0);

  amy.SendReport(kCmdResultReport, ReportRow{3, 229, 200, 0, 0, 45000});
  // A progress report only updates the room; it takes a result report to make a row in the
  // results, so the list is empty until this one has been handled.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return !Http(s.http(), "GET", "/api/results").Json()["results"].toArray().isEmpty();
  }, 5000));
  const QJsonObject result = Http(s.http(), "GET", "/api/results").Json()["results"].toArray()[0].toObject();
  EXPECT_EQ(result["login_id"].toString(), "张三");
  EXPECT_EQ(result["correct"].toInt(), 200);
  // 200 * 60000 / 45000 is 266.666..., and EXPECT_DOUBLE_EQ allows hardly any difference, so the
  // server has to round to two places before it writes the JSON.
  EXPECT_DOUBLE_EQ(result["speed"].toDouble(), 266.67);
  EXPECT_DOUBLE_EQ(result["accuracy"].toDouble(), 100.0);
  EXPECT_FALSE(result["at"].toString().isEmpty());

  const HttpAnswer csv = Http(s.http(), "GET", "/api/results.csv");
  EXPECT_EQ(csv.status, 200);
  // The leading line break ties the match to the start of a row, and the final comma leaves the
  // rest of the row open. Unlike the JSON, the CSV writes both decimals even when they are zero:
  // 100.00.
  EXPECT_TRUE(csv.body.contains("\r\n1001,张三,229,200,0,0,45000,266.67,100.00,")) << csv.body.toStdString();
  // The escaped bytes are 张三 in UTF-8, so the server has to decode the path before it looks the
  // learner up.
  const HttpAnswer history = Http(s.http(), "GET", "/api/learners/%E5%BC%A0%E4%B8%89/history");
  EXPECT_EQ(history.status, 200);
  EXPECT_EQ(history.Json()["results"].toArray().size(), 1);
}

TEST(ClassroomServer, OrdersReachTheChosenLearners) {
  TestServer s;
  ASSERT_TRUE(s.started) << s.error;
  RawLearner amy(s.port()), bob(s.port());
  ASSERT_EQ(amy.Login("1", "amy"), kLoginAccepted);
  ASSERT_EQ(bob.Login("2", "bob"), kLoginAccepted);
  // The room's view before the order, so that the one after it must be new.
  EXPECT_EQ(RoomEntry(s, "amy")["control"].toInt(), 0);

  // "zed" never signed in. An unknown name doesn't fail the request: the order still goes to the
  // others, and the answer lists who got it and who wasn't found.
  const QJsonObject locked = Http(s.http(), "POST", "/api/lock", R"({"learners":["amy","zed"]})").Json();
  EXPECT_EQ(locked["sent"].toArray(), QJsonArray{"amy"});
  EXPECT_EQ(locked["unknown"].toArray(), QJsonArray{"zed"});
  RawLearner::Packet p;
  ASSERT_TRUE(amy.WaitFor(kCmdControl, &p));
  // The control values used here are 2 for locked, 1 for monitored and 0 for released.
  EXPECT_EQ(ControlValue(*p.set), 2);
  EXPECT_EQ(RoomEntry(s, "amy")["control"].toInt(), 2);

  EXPECT_EQ(Http(s.http(), "POST", "/api/monitor").status, 200);  // no body: everyone
  // The wait above already took amy's lock, so the next control order for either of them has to be
  // the monitoring one.
  for (RawLearner* l : {&amy, &bob}) {
    ASSERT_TRUE(l->WaitFor(kCmdControl, &p));
    EXPECT_EQ(ControlValue(*p.set), 1);
  }
  EXPECT_FALSE(bob.WaitFor(kCmdControl, nullptr, 200));  // the lock went to amy only

  Http(s.http(), "POST", "/api/release", R"({"learners":["bob"]})");
  ASSERT_TRUE(bob.WaitFor(kCmdControl, &p));
  EXPECT_EQ(ControlValue(*p.set), 0);
  Http(s.http(), "POST", "/api/logout", R"({"learners":["bob"]})");
  EXPECT_TRUE(bob.WaitFor(kCmdLogOut));
  Http(s.http(), "POST", "/api/quit", R"({"learners":["amy"]})");
  EXPECT_TRUE(amy.WaitFor(kCmdQuit));
  // A wait that should find nothing always lasts its full time, hence 200 ms here instead of the
  // default.
  EXPECT_FALSE(bob.WaitFor(kCmdQuit, nullptr, 200));
}

TEST(ClassroomServer, AResultSentAgainAfterALostConnectionIsKeptOnce) {
  TestServer s;
  ASSERT_TRUE(s.started) << s.error;
  // The same figures are sent in every pass, so the server can't tell the runs apart by their
  // numbers alone; the command has to make the difference.
  const ReportRow run{3, 229, 200, 4, 0, 45000};
  RawLearner::Packet ack;
  // The run as it ended, then sent again on a new connection (twice), then a
  // second run that ended with the same figures.
  for (const int command : {kCmdResultReport, kCmdResultResent, kCmdResultResent, kCmdResultReport}) {
    // Declared inside the loop, so each pass ends by dropping the connection and the next one
    // signs in on a new one.
    RawLearner amy(s.port());
    ASSERT_EQ(amy.Login("1001", Gbk("张三")), kLoginAccepted);
    // Right after the login: this server acknowledges results.
    ASSERT_TRUE(amy.WaitFor(kCmdResultStored, &ack));
    // An acknowledgement without rows names no run; it only tells the learner that results will be
    // acknowledged. The one after the report carries the stored row itself.
    EXPECT_EQ(ack.set->RowCount(), 0);
    amy.SendReport(command, run);
    ASSERT_TRUE(amy.WaitFor(kCmdResultStored, &ack));
    ReportRow stored;
    ASSERT_TRUE(ReadReportRow(*ack.set, &stored));
    // The resent copies are acknowledged like the first one although they add nothing. Without
    // that answer the learner would have no sign that its run had arrived.
    EXPECT_EQ(stored, run);
  }
  // Four sends make two rows: the first report adds one, the two resent copies match it, and the
  // last, sent as a new result, adds another despite its equal figures.
  EXPECT_EQ(Http(s.http(), "GET", "/api/results").Json()["results"].toArray().size(), 2);
}

TEST(ClassroomServer, AnAssignmentLocksAndCarriesTheBlockAndTheText) {
  TestServer s;
  ASSERT_TRUE(s.started) << s.error;
  RawLearner amy(s.port());
  ASSERT_EQ(amy.Login("1", "amy"), kLoginAccepted);

  const HttpAnswer sent = Http(s.http(), "POST", "/api/assign",
                               R"({"fid":229,"time":120,"contrast":5,"scroll":1,"prompt":2,"keyboard":0,)"
                               R"("random":1,"repeat":0,"ime":"五笔","learners":["amy"]})");
  ASSERT_EQ(sent.status, 200) << sent.body.toStdString();
  RawLearner::Packet control, assignment;
  // The request asked only for an assignment; the lock comes along with it, so that the learner is
  // under the server's control when the exercise starts.
  ASSERT_TRUE(amy.WaitFor(kCmdControl, &control));
  EXPECT_EQ(ControlValue(*control.set), 2);
  ASSERT_TRUE(amy.WaitFor(kCmdAssignment, &assignment));
  // The first row holds the block in its first cell and the text in its second, which is why later
  // checks read the text with CellAt(0, 1).
  ASSERT_EQ(assignment.set->CellLength(0, 0), 528);
  AssignmentBlock block;
  std::string text;
  ASSERT_TRUE(ReadAssignmentMessage(*assignment.set, &block, &text));
  const Assignment expected{.FID = 229,
                            .exercise = {.ExerciseTime = 120,
                                         .ContrastMode = 5,
                                         .ScrollMode = 1,
                                         .PromptType = 2,
                                         .ShowKeyboard = 0,
                                         .RandomMode = 1,
                                         .RepeatMode = 0},
                            .ImeName = Gbk("五笔")};
  // Compares the whole assignment at once, so a JSON option that landed in the wrong field would
  // show up here. The values differ where they can, apart from the switches that are 0 or 1.
  EXPECT_EQ(DecodeAssignment(block), expected);
  // No text given: the function's own material, the first article of its folder.
  std::string article;
  // The expected text comes from the material folder named by QUILLMOOR_FOLDER, so this test needs
  // that variable set and at least one .txt file among the Chinese articles. "First" means first
  // in the order ListFolder returns.
  const std::string folder = Utf8ToGbk(getenv("QUILLMOOR_FOLDER")) + "/material/article/chinese/";
  ASSERT_TRUE(ReadWholeFile(folder + ListFolder(folder, ".txt").at(0).name, &article));
  EXPECT_EQ(text, article);

  // Without a list of learners the assignment goes to the whole room, which is only amy here.
  Http(s.http(), "POST", "/api/assign", R"({"fid":229,"text":"春天来了"})");
  ASSERT_TRUE(amy.WaitFor(kCmdAssignment, &assignment));
  EXPECT_EQ(assignment.set->CellAt(0, 1)->View(), Gbk("春天来了"));
  EXPECT_FALSE(amy.WaitFor(kCmdControl, nullptr, 200));  // locked already

  // A browser's text box sends LF alone; the learner cuts paragraphs at CR LF.
  Http(s.http(), "POST", "/api/assign", R"({"fid":229,"text":"春天\n夏天\r\n秋天\r冬天\n\n"})");
  ASSERT_TRUE(amy.WaitFor(kCmdAssignment, &assignment));
  EXPECT_EQ(assignment.set->CellAt(0, 1)->View(), Gbk("春天\r\n夏天\r\n秋天\r\n冬天\r\n\r\n"));

  // The drills that make their own exercises take no text.
  for (const int drill : {141, 142, 131}) {
    const QString body = QString(R"({"fid":%1,"learners":["amy"]})").arg(drill);
    ASSERT_EQ(Http(s.http(), "POST", "/api/assign", body.toUtf8()).status, 200) << drill;
    ASSERT_TRUE(amy.WaitFor(kCmdAssignment, &assignment));
    // The variable text still holds the article from the first assignment, so the check for an
    // empty string also needs the read to overwrite it.
    ASSERT_TRUE(ReadAssignmentMessage(*assignment.set, &block, &text));
    EXPECT_EQ(DecodeAssignment(block).FID, drill);
    EXPECT_EQ(text, "") << drill;
    // The page learns from needs_text whether to offer a text box, so this answer has to agree
    // with what the assignment above carried.
    EXPECT_FALSE(
        Http(s.http(), "GET", QString("/api/material?fid=%1").arg(drill)).Json()["needs_text"].toBool());
  }
  EXPECT_TRUE(Http(s.http(), "GET", "/api/material?fid=229").Json()["needs_text"].toBool());

  const HttpAnswer bad = Http(s.http(), "POST", "/api/assign", R"({"fid":22})");  // a folder, no exercise
  EXPECT_EQ(bad.status, 422);
  EXPECT_FALSE(bad.Json()["error"].toString().isEmpty());
}

// A drill's options go with its assignment in a cell of our own, as the
// learner's drill settings blocks; the radicals drill gets random radicals of
// the chosen zones.
TEST(ClassroomServer, DrillOptionsTravelWithTheAssignment) {
  TestServer s;
  ASSERT_TRUE(s.started) << s.error;
  RawLearner amy(s.port());
  ASSERT_EQ(amy.Login("1", "amy"), kLoginAccepted);
  // Posts one assignment to the whole room and returns the drill settings amy received, along with
  // the text if asked for. An assignment without a settings cell gives the default blocks. The
  // checks inside are EXPECT and not ASSERT because gtest's ASSERT macros return without a value,
  // which a function returning settings can't do.
  auto assigned = [&](const char* body, std::string* text = nullptr) {
    EXPECT_EQ(Http(s.http(), "POST", "/api/assign", body).status, 200) << body;
    RawLearner::Packet packet;
    AssignmentBlock block;
    std::string material;
    std::optional<DrillSettingsBlocks> drills;
    EXPECT_TRUE(amy.WaitFor(kCmdAssignment, &packet));
    EXPECT_TRUE(ReadAssignmentMessage(*packet.set, &block, &material, &drills));
    if (text != nullptr) *text = material;
    return drills.value_or(DrillSettingsBlocks{});
  };
  DrillSettingsBlocks d =
      assigned(R"({"fid":141,"voucher":{"book":"传票二","page":3,"item":2,"random":0,"pages":5}})");
  EXPECT_EQ(d.voucher.BookName(), Gbk("传票二"));
  // The teacher counts pages and items from 1, the block from 0: page 3 and item 2 arrive as 2 and
  // 1. The switch and the number of pages are passed on unchanged.
  EXPECT_EQ(std::tuple(d.voucher.start_page, d.voucher.start_item, d.voucher.random, d.voucher.page_count),
            std::tuple(2, 1, 0, 5));
  EXPECT_EQ(d.bill.digits, BillSettings{}.digits) << "the other drills' first values";

  // This time unit, digits, timing, seconds and enter are copied as they are; none of them is a
  // position that needs shifting.
  d = assigned(R"({"fid":142,"bill":{"unit":0,"digits":6,"timing":1,"seconds":90,"enter":0}})");
  EXPECT_EQ(
      std::tuple(d.bill.unit_decimals, d.bill.digits, d.bill.timing, d.bill.seconds, d.bill.enter_operator),
      std::tuple(0, 6, 1, 90, 0));
  d = assigned(R"({"fid":131,"word":{"mode":1,"seconds":45,"range":3}})");
  EXPECT_EQ(std::tuple(d.word.mode, d.word.seconds, d.word.range), std::tuple(1, 45, 3));

  std::string keys;
  assigned(R"({"fid":201,"radicals":{"zones":1}})", &keys);
  // Each generated exercise takes three characters, so the length must be three times the number
  // of keys. The u keeps the comparison with size() unsigned.
  ASSERT_EQ(keys.size(), 3u * RadicalsDrill::kGeneratedKeys);
  // Looks at the first character of each group of three, the key. With the mask set to 1 only the
  // zone on G, F, D, S and A is chosen, so any other letter would mean that the mask was ignored.
  for (size_t i = 0; i < keys.size(); i += 3)
    ASSERT_NE(std::string("GFDSA").find(keys[i]), std::string::npos) << i;
  // Given text wins over generation: H01 and T02 come through exactly as sent, though the same
  // function makes up its own radicals when the text is missing.
  assigned(R"({"fid":201,"text":"H01T02"})", &keys);
  EXPECT_EQ(keys, "H01T02") << "the teacher's own radicals";

  // The form builds itself from the options' description.
  const QJsonObject voucher = Http(s.http(), "GET", "/api/material?fid=141").Json();
  EXPECT_EQ(voucher["drill"].toString(), "voucher");
  const QJsonArray fields = voucher["options"].toArray();
  ASSERT_FALSE(fields.isEmpty());
  // Checked by position, since the order of the fields in this list is part of the answer: book
  // first, then page.
  EXPECT_EQ(fields[0]["name"].toString(), "book");
  EXPECT_EQ(fields[0]["values"].toArray().size(), 2);
  EXPECT_EQ(fields[1]["name"].toString(), "page");
  // The description uses the teacher's counting: the first page is 1, both as minimum and as
  // starting value, while the block sent to the learner would hold 0 for it.
  EXPECT_EQ(std::tuple(fields[1]["min"].toInt(), fields[1]["max"].toInt(), fields[1]["value"].toInt()),
            std::tuple(1, 100, 1));
  EXPECT_EQ(Http(s.http(), "GET", "/api/material?fid=201")
                .Json()["options"]
                .toArray()[0]
                .toObject()["kind"]
                .toString(),
            "mask");
  // An exercise without drill options still has the field, as an empty list.
  EXPECT_TRUE(Http(s.http(), "GET", "/api/material?fid=229").Json()["options"].toArray().isEmpty());
}

// The teacher sees who is absent and whose sign-in was refused, in the API
// and in the CSV.
TEST(ClassroomServer, AttendanceListsTheAbsentAndTheRefused) {
  TempFolder data;
  ServeOptions options;
  options.roster = data.Write("roster.csv", "1001,张三\n1002,李四\n");
  TestServer s(options);
  ASSERT_TRUE(s.started) << s.error;
  RawLearner zhang(s.port());
  ASSERT_EQ(zhang.Login("1001", Gbk("张三")), kLoginAccepted);
  // Signs in from another address, so that the address in the refused entry can't be mistaken for
  // the one 张三 uses.
  RawLearner stranger(s.port(), "127.0.0.2");
  ASSERT_EQ(stranger.Login("7", Gbk("赵六")), kLoginRefused);

  const QJsonObject a = Http(s.http(), "GET", "/api/attendance").Json();
  EXPECT_TRUE(a["roster"].toBool());
  ASSERT_EQ(a["present"].toArray().size(), 1);
  EXPECT_EQ(a["present"].toArray()[0].toObject()["login_id"].toString(), "张三");
  // Absent means on the roster without having signed in. 赵六 isn't on it and so appears only among
  // the refused.
  ASSERT_EQ(a["absent"].toArray().size(), 1);
  EXPECT_EQ(a["absent"].toArray()[0].toObject()["login_id"].toString(), "李四");
  ASSERT_EQ(a["refused"].toArray().size(), 1);
  const QJsonObject refused = a["refused"].toArray()[0].toObject();
  EXPECT_EQ(refused["login_id"].toString(), "赵六");
  EXPECT_EQ(refused["address"].toString(), "127.0.0.2");
  EXPECT_EQ(refused["why"].toString(), "不在本班名单上");

  const HttpAnswer csv = Http(s.http(), "GET", "/api/attendance.csv");
  const QString text = QString::fromUtf8(csv.body);
  // The three bytes in front are the UTF-8 byte order mark, by which spreadsheet programs
  // recognise the encoding of the Chinese headings. It may appear only at the very start of the
  // file.
  EXPECT_TRUE(csv.body.startsWith("\xEF\xBB\xBF考号,姓名,出勤,地址,时间,说明\r\n"));
  // An absent learner has no address, time or remark, but the commas stay, so that every row keeps
  // the six columns of the heading.
  EXPECT_TRUE(text.contains("\r\n1002,李四,缺勤,,,\r\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("7,赵六,拒绝登录,127.0.0.2,")) << text.toStdString();
}

// Taking a locked learner out of a run (release, monitor, log out) collects
// it first; an order to a learner with no run going on collects nothing.
TEST(ClassroomServer, OrdersThatEndARunCollectItFirst) {
  TestServer s;
  ASSERT_TRUE(s.started) << s.error;
  // States 1 and 2 count as a run going on and state 3 as one that has ended, so the same release
  // collects in the first case and not in the fourth. The collect order itself goes out whatever
  // the state, here with 0.
  const struct {
    const char* path;
    int order;
    int state;  // the learner's last report
    bool collected;
  } cases[] = {
      {"/api/release", kCmdControl, 1, true}, {"/api/monitor", kCmdControl, 2, true},
      {"/api/logout", kCmdLogOut, 1, true},   {"/api/release", kCmdControl, 3, false},
      {"/api/collect", kCmdCollect, 0, true},
  };
  for (const auto& c : cases) {
    RawLearner amy(s.port());
    ASSERT_EQ(amy.Login("1", "amy"), kLoginAccepted);
    ASSERT_EQ(Http(s.http(), "POST", "/api/lock").status, 200);
    ASSERT_TRUE(amy.WaitFor(kCmdControl));
    amy.SendReport(kCmdProgressReport, ReportRow{c.state, 12, 5, 1, 0, 3000});
    // The order below depends on the state the server knows, so the report has to be in before it
    // is posted. Neighbouring cases use different states (1, 2, 1, 3, 0); with two equal ones in a
    // row this wait could be satisfied by the report of the case before.
    ASSERT_TRUE(QTest::qWaitFor([&] { return RoomEntry(s, "amy")["state"].toInt() == c.state; }, 5000));
    ASSERT_EQ(Http(s.http(), "POST", c.path).status, 200) << c.path;
    ASSERT_TRUE(amy.WaitFor(c.order)) << c.path;
    // Where the order is itself a collect, the wait above has taken it and no second one may
    // follow. That is why the expected value excludes kCmdCollect although its case is marked as
    // collected.
    EXPECT_EQ(amy.WaitFor(kCmdCollect, nullptr, c.collected ? 5000 : 200),
              c.collected && c.order != kCmdCollect)
        << c.path << " " << c.state;
  }
}

// A run cut off by a lost connection is kept as interrupted, and a learner
// whose program lost it gets the assignment back on signing in again, with
// the time that is left; once its result is in, nothing comes back.
TEST(ClassroomServer, ARunCutOffIsKeptAndItsAssignmentComesBack) {
  TestServer s;
  ASSERT_TRUE(s.started) << s.error;
  // Held by pointer so that the connection can be cut in the middle of the test with reset().
  auto amy = std::make_unique<RawLearner>(s.port());
  ASSERT_EQ(amy->Login("1", "amy"), kLoginAccepted);
  ASSERT_EQ(Http(s.http(), "POST", "/api/assign", R"({"fid":229,"time":300,"text":"abc"})").status, 200);
  ASSERT_TRUE(amy->WaitFor(kCmdAssignment));
  amy->SendReport(kCmdProgressReport, ReportRow{1, 229, 657, 20, 3, 88000});
  ASSERT_TRUE(QTest::qWaitFor([&] { return RoomEntry(s, "amy")["correct"].toInt() == 657; }, 5000));
  amy.reset();
  // No result was ever sent: the server makes this row itself from the last progress report when
  // the connection goes, which is why its figures below are the reported 657 and 88000 ms.
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.server->Store().LessonResults().size() == 1; }, 5000));
  const QJsonObject kept = Http(s.http(), "GET", "/api/results").Json()["results"].toArray()[0].toObject();
  EXPECT_TRUE(kept["interrupted"].toBool());
  EXPECT_EQ(kept["correct"].toInt(), 657);
  EXPECT_EQ(kept["time_ms"].toInt(), 88000);

  RawLearner back(s.port());
  ASSERT_EQ(back.Login("1", "amy"), kLoginAccepted);
  RawLearner::Packet control, assignment;
  ASSERT_TRUE(back.WaitFor(kCmdControl, &control));
  EXPECT_EQ(ControlValue(*control.set), ControlStateValue(ControlState::kServerDriven));
  // The lock comes with the login, but the assignment waits for this report. A row of defaults
  // shows that the program has no run of its own left; one that was still in its run would simply
  // go on.
  back.SendReport(kCmdProgressReport, ReportRow{});  // a fresh program, on its home page
  ASSERT_TRUE(back.WaitFor(kCmdAssignment, &assignment));
  AssignmentBlock block;
  std::string text;
  ASSERT_TRUE(ReadAssignmentMessage(*assignment.set, &block, &text));
  EXPECT_EQ(DecodeAssignment(block).FID, 229);
  // The time already used is taken off the assignment: 300 s minus the 88000 ms last reported
  // leaves 212 s. The text comes back in full.
  EXPECT_EQ(DecodeAssignment(block).exercise.ExerciseTime, 212);
  EXPECT_EQ(text, "abc");

  back.SendReport(kCmdResultReport, ReportRow{3, 229, 400, 2, 0, 212000});
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.server->Store().LessonResults().size() == 2; }, 5000));
  // The newest result comes first in the list, so the first entry is now the finished run and the
  // interrupted row has moved to second place.
  EXPECT_FALSE(Http(s.http(), "GET", "/api/results")
                   .Json()["results"]
                   .toArray()[0]
                   .toObject()["interrupted"]
                   .toBool());
}

// A run cut off by a lost connection that the learner's program goes on
// with is one row in the results, whichever way its end arrives: it is cut
// off once more after going on, the server restarts in between, and the
// result comes on the connection or sent again after a later login. Another
// run that follows leaves the cut-off row as it was.
TEST(ClassroomServer, ARunThatGoesOnAfterALostConnectionIsOneRow) {
  // The four cases cross how the end arrives with whose end it is. The end of the cut-off run
  // replaces the interrupted row and leaves one; the end of a fresh run adds its own and leaves
  // two. In the last case a fresh run has begun, yet the end sent again still belongs to the older
  // one and has to find its row.
  struct Case {
    const char* what;
    bool restart;
    int end_command;
    bool goes_on;  // false: a fresh run of the same function first
    bool old_end;  // the cut-off run's end (sent again), not the fresh run's
  };
  for (const Case& c : {Case{"reported", false, kCmdResultReport, true, true},
                        Case{"sent again after a restart", true, kCmdResultResent, true, true},
                        Case{"a fresh run", true, kCmdResultReport, false, false},
                        Case{"sent again after a fresh run began", false, kCmdResultResent, false, true}}) {
    SCOPED_TRACE(c.what);
    TempFolder data;
    // The folder is declared before the server, so it outlives every server that works in it, and
    // the one started after the restart finds the stored results there.
    auto server = std::make_unique<TestServer>(ServeOptions{}, ServerTimings{}, data.Path());
    ASSERT_TRUE(server->started) << server->error;
    auto results = [&] { return Http(server->http(), "GET", "/api/results").Json()["results"].toArray(); };
    // Two cuts: at 30 s, then at 50 s of the same run once it went on.
    for (const int ms : {30000, 50000}) {
      auto amy = std::make_unique<RawLearner>(server->port());
      ASSERT_EQ(amy->Login("1", "amy"), kLoginAccepted);
      // The correct count follows the time, 150 at 30 s and 250 at 50 s. Since both figures only
      // grow, the second report can be a continuation of the first run.
      amy->SendReport(kCmdProgressReport, ReportRow{1, 229, ms / 200, 3, 0, ms});
      ASSERT_TRUE(QTest::qWaitFor([&] { return RoomEntry(*server, "amy")["time_ms"].toInt() == ms; }, 5000));
      amy.reset();
      // The server has to notice the lost connection before the next sign-in, or the two would not
      // be separate cuts.
      ASSERT_TRUE(QTest::qWaitFor([&] { return !RoomEntry(*server, "amy")["connected"].toBool(); }, 5000));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return results().size() == 1; }, 5000));
    EXPECT_TRUE(results()[0].toObject()["interrupted"].toBool());
    // The second cut updates the row of the first, from 30000 to 50000 ms, instead of adding one.
    EXPECT_EQ(results()[0].toObject()["time_ms"].toInt(), 50000);
    if (c.restart) {
      // The old server is destroyed before the new one is built. Assigning straight away would
      // start the second on the same folder while the first was still running.
      server.reset();
      server = std::make_unique<TestServer>(ServeOptions{}, ServerTimings{}, data.Path());
      ASSERT_TRUE(server->started) << server->error;
    }
    RawLearner amy(server->port());
    ASSERT_EQ(amy.Login("1", "amy"), kLoginAccepted);
    // The times tell the runs apart: 80000 ms lies beyond the 50000 at the cut and so can be its
    // continuation, while 9000 ms is less than had already been typed.
    const ReportRow end = c.old_end ? ReportRow{3, 229, 400, 4, 0, 80000} : ReportRow{3, 229, 40, 1, 0, 9000};
    if (!c.goes_on) amy.SendReport(kCmdProgressReport, ReportRow{1, 229, 5, 0, 0, 2000});
    amy.SendReport(c.end_command, end);
    // Waits twice because the first acknowledgement is the empty one that follows the login. Only
    // the second shows that the result has been stored.
    ASSERT_TRUE(amy.WaitFor(kCmdResultStored));
    ASSERT_TRUE(amy.WaitFor(kCmdResultStored));
    const QJsonArray rows = results();
    ASSERT_EQ(rows.size(), c.old_end ? 1 : 2);
    EXPECT_FALSE(rows[0].toObject()["interrupted"].toBool());
    EXPECT_EQ(rows[0].toObject()["time_ms"].toInt(), end.total_time);
    if (!c.old_end) {
      // The cut-off run keeps its row behind the newer one, with the time of its last cut.
      EXPECT_EQ(rows[1].toObject()["time_ms"].toInt(), 50000);
    }
  }
}

TEST(ClassroomServer, ALyingOrOversizePacketClosesOnlyItsConnection) {
  TestServer s;
  ASSERT_TRUE(s.started) << s.error;
  RawLearner amy(s.port());
  ASSERT_EQ(amy.Login("1", "amy"), kLoginAccepted);

  // A valid heartbeat is the starting point, and each case spoils a single field of it, so that
  // nothing else can be the reason for closing the connection.
  ByteString good;
  DataPacket::Write(DataSet(), kCmdHeartbeat, &good);
  // Overwrites four bytes with the value, highest byte first: 2000001 is 0x001E8481 and goes in as
  // 00 1E 84 81, and -5 as FF FF FF FB. It works on a copy, so good stays intact for the next
  // case.
  auto with_field = [&](int offset, int value) {
    QByteArray bytes(good.Data(), good.Length());
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
  };
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"length above 2000000", with_field(32, 2000001)},
      {"negative length", with_field(32, -5)},
      {"length below its header", with_field(32, 20)},
      {"header length below 44", with_field(0, 12)},
      {"description length that lies", with_field(40, 8)},
      {"fewer rows than its header says", with_field(16, 1)},
  };
  for (const auto& c : cases) {
    RawLearner liar(s.port(), "127.0.0.3");
    ASSERT_EQ(liar.Login("9", "liar"), kLoginAccepted) << c.what;
    liar.SendBytes(c.bytes);
    EXPECT_TRUE(liar.WaitClosed()) << c.what;
    // The login was accepted, so the entry exists and false really means disconnected.
    EXPECT_FALSE(RoomEntry(s, "liar")["connected"].toBool()) << c.what;
  }
  EXPECT_FALSE(amy.Closed());
  // An open socket alone would not prove much; an order that still arrives shows that the server
  // goes on serving amy.
  Http(s.http(), "POST", "/api/lock", R"({"learners":["amy"]})");
  EXPECT_TRUE(amy.WaitFor(kCmdControl));
}

TEST(ClassroomServer, ResultsThatCannotBeTrueOrComeInAFloodAreKeptOut) {
  TestServer s;
  ASSERT_TRUE(s.started) << s.error;
  RawLearner liar(s.port()), amy(s.port());
  ASSERT_EQ(liar.Login("9", "liar"), kLoginAccepted);
  ASSERT_EQ(amy.Login("1", "amy"), kLoginAccepted);
  auto results = [&] { return Http(s.http(), "GET", "/api/results").Json()["results"].toArray(); };

  liar.SendReport(kCmdResultReport, ReportRow{3, 229, 2147483647, 0, 0, 1000});  // a speed of billions
  amy.SendReport(kCmdResultReport, ReportRow{3, 229, 200, 0, 0, 45000});
  ASSERT_TRUE(QTest::qWaitFor([&] { return results().size() == 1; }, 5000));
  EXPECT_EQ(results()[0].toObject()["login_id"].toString(), "amy");
  // The result isn't lost without a trace: the server writes it, separated by tabs, to a file of
  // its own in its data folder, outside the results.
  std::ifstream aside(s.folder.Path() + "implausible-results");
  std::string line;
  ASSERT_TRUE(std::getline(aside, line));
  EXPECT_NE(line.find("liar\t229\t2147483647"), std::string::npos) << line;
  EXPECT_EQ(s.server->LearnerRoom().Find("liar")->has_report, false);  // nor shown in the room

  // Three thousand at once from one connection: a few get through, as from
  // a program catching up, and the rest are dropped.
  QByteArray flood;
  // Every row has a different correct count, so the server can't take them for one run sent again;
  // only the limit on reports can hold them back. The packets are joined into one block of bytes,
  // and the server has to find the borders between them.
  for (int i = 0; i < 3000; ++i) {
    ByteString packet;
    DataPacket::Write(ReportMessage(ReportRow{3, 229, 100 + i, 0, 0, 60000}), kCmdResultReport, &packet);
    flood.append(packet.Data(), packet.Length());
  }
  liar.SendBytes(flood);
  amy.SendReport(kCmdResultReport, ReportRow{3, 229, 300, 0, 0, 45000});
  ASSERT_TRUE(QTest::qWaitFor([&] { return results().size() >= 3; }, 5000));
  // Three results can be there while the flood is still being read. The pause gives the server
  // time to store more than it should, if it were going to.
  QTest::qWait(300);
  // The two are amy's own results; the rest may be at most the burst allowed to one connection.
  // amy's second result has its own allowance and isn't held up by the flood.
  EXPECT_LE(results().size(), 2 + static_cast<int>(ReportLimits().result_burst));
  // Too many reports are dropped but the connection stays, unlike a malformed packet, which closes
  // it.
  EXPECT_FALSE(liar.Closed());
}

TEST(ClassroomServer, LearnersWhoseNamesAreNoTextAreReachedByTheirIds) {
  TestServer s;
  ASSERT_TRUE(s.started) << s.error;
  // Two names that are not GBK: both read as "\uFFFD" in the page.
  RawLearner first(s.port()), second(s.port());
  ASSERT_EQ(first.Login("1", "\x80"), kLoginAccepted);
  ASSERT_EQ(second.Login("2", "\xff"), kLoginAccepted);
  // The room keeps the names as the bytes that were sent, so they still differ here although the
  // page shows both alike. Names in a request could not tell them apart, hence the ids.
  const int id = s.server->LearnerRoom().Find("\x80")->id;
  EXPECT_EQ(RoomEntry(s, QString::fromUtf8("\uFFFD"))["id"].toInt() > 0, true);

  const QJsonObject locked =
      Http(s.http(), "POST", "/api/lock", QByteArray("{\"ids\":[") + QByteArray::number(id) + ",99]}").Json();
  EXPECT_EQ(locked["sent"].toArray().size(), 1);
  // An unknown id is reported with a # in front, which keeps it distinct from an unknown name in
  // the same list.
  EXPECT_EQ(locked["unknown"].toArray(), QJsonArray{"#99"});
  RawLearner::Packet control;
  ASSERT_TRUE(first.WaitFor(kCmdControl, &control));
  EXPECT_EQ(ControlValue(*control.set), 2);
  EXPECT_FALSE(second.WaitFor(kCmdControl, nullptr, 200));

  // Only ids the room lacks: nobody, not everybody.
  const QJsonObject nobody = Http(s.http(), "POST", "/api/quit", R"({"ids":[42]})").Json();
  EXPECT_TRUE(nobody["sent"].toArray().isEmpty());
  EXPECT_FALSE(second.WaitFor(kCmdQuit, nullptr, 200));

  first.SendReport(kCmdResultReport, ReportRow{3, 229, 100, 0, 0, 60000});
  // Waits on the server's own count of result reports, since the name shown in the results would
  // not say which of the two learners it belongs to.
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.server->ResultReports() == 1; }, 5000));
  const HttpAnswer history = Http(s.http(), "GET", QString("/api/learners/id/%1/history").arg(id));
  EXPECT_EQ(history.status, 200);
  EXPECT_EQ(history.Json()["results"].toArray().size(), 1);
  EXPECT_EQ(Http(s.http(), "GET", "/api/learners/id/99/history").status, 404);
  EXPECT_EQ(Http(s.http(), "POST", "/api/lock", R"({"ids":["x"]})").status, 400);
}

TEST(ClassroomServer, HeartbeatsGoOutAndASilentLearnerIsGone) {
  // Twenty beats fit into the allowed silence. The two waits below need only the first of them,
  // which shows that beats repeat while the learner still counts as connected.
  ServerTimings timings;
  timings.heartbeat_ms = 100;
  timings.silence_ms = 2000;  // long enough for a loaded machine to see the beats first
  TestServer s({}, timings);
  ASSERT_TRUE(s.started) << s.error;
  RawLearner amy(s.port());
  ASSERT_EQ(amy.Login("1", "amy"), kLoginAccepted);
  ASSERT_TRUE(amy.WaitFor(kCmdHeartbeat));
  ASSERT_TRUE(amy.WaitFor(kCmdHeartbeat));
  EXPECT_TRUE(RoomEntry(s, "amy")["connected"].toBool());
  EXPECT_TRUE(amy.WaitClosed());  // it sent nothing after its login
  EXPECT_FALSE(RoomEntry(s, "amy")["connected"].toBool());
}

TEST(ClassroomServer, ARestartLosesNothingAndLearnersComeBackLocked) {
  TempFolder data;
  {
    // Leaving this block destroys the learner and then the server, so nothing of the first server
    // is running when the second opens the same folder.
    TestServer first({}, {}, data.Path());
    ASSERT_TRUE(first.started) << first.error;
    RawLearner amy(first.port());
    ASSERT_EQ(amy.Login("1", "amy"), kLoginAccepted);
    Http(first.http(), "POST", "/api/lock");
    ASSERT_TRUE(amy.WaitFor(kCmdControl));
    amy.SendReport(kCmdResultReport, ReportRow{3, 229, 50, 5, 1, 60000});
    // The report has to reach the server before the block ends; otherwise the shutdown could come
    // first and there would be nothing to restore.
    ASSERT_TRUE(QTest::qWaitFor([&] { return RoomEntry(first, "amy")["correct"].toInt() == 50; }, 5000));
  }
  TestServer second({}, {}, data.Path());
  ASSERT_TRUE(second.started) << second.error;
  // Read before amy signs in again: the entry comes from the stored data, with her last figures
  // but not connected.
  QJsonObject entry = RoomEntry(second, "amy");
  EXPECT_FALSE(entry["connected"].toBool());
  EXPECT_EQ(entry["correct"].toInt(), 50);
  EXPECT_EQ(Http(second.http(), "GET", "/api/results").Json()["results"].toArray().size(), 1);

  RawLearner amy(second.port());
  ASSERT_EQ(amy.Login("1", "amy"), kLoginAccepted);
  RawLearner::Packet control;
  ASSERT_TRUE(amy.WaitFor(kCmdControl, &control));
  // Nobody has given the second server a lock order. The value 2 sent at login comes from the
  // state the first one saved.
  EXPECT_EQ(ControlValue(*control.set), 2);
  EXPECT_TRUE(RoomEntry(second, "amy")["connected"].toBool());
}

TEST(ClassroomServer, AnnouncesOnlyToTheGivenAddresses) {
  QUdpSocket receiver;
  // Port 0 lets the system pick a free port, which is then given to the server. Binding comes
  // first so that the number is known and no announcement can be missed.
  ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0));
  ServeOptions options;
  options.announce = {"127.0.0.1"};
  ServerTimings timings;
  timings.announce_port = receiver.localPort();
  timings.announce_ms = 100;
  TestServer s(options, timings);
  ASSERT_TRUE(s.started) << s.error;
  ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.hasPendingDatagrams(); }, 5000));
  QHostAddress sender;
  // The buffer is made as large as the waiting datagram, because readDatagram discards whatever
  // doesn't fit.
  QByteArray datagram(static_cast<int>(receiver.pendingDatagramSize()), '\0');
  receiver.readDatagram(datagram.data(), datagram.size(), &sender);
  EXPECT_EQ(sender.toIPv4Address(), QHostAddress(QHostAddress::LocalHost).toIPv4Address());
}

TEST(ClassroomServer, BadRequestsGetAJsonError) {
  TestServer s;
  ASSERT_TRUE(s.started) << s.error;
  // The status tells the page what went wrong: 400 for a body that is malformed or has a value of
  // the wrong type or out of range, 405 for a known path with the wrong method, 404 for an unknown
  // path or learner, and 422 for a well-formed request naming an exercise or a book that can't be
  // assigned.
  const struct {
    const char* method;
    const char* path;
    const char* body;
    int status;
  } cases[] = {
      {"POST", "/api/lock", "not json", 400},
      {"POST", "/api/lock", R"({"learners":"amy"})", 400},
      {"POST", "/api/release", R"({"learners":[1]})", 400},
      {"GET", "/api/lock", "", 405},
      {"POST", "/api/room", "", 405},
      {"POST", "/api/assign", R"({"time":60})", 400},
      {"POST", "/api/assign", R"({"fid":-1})", 400},
      {"POST", "/api/assign", R"({"fid":229,"time":1.5})", 400},
      {"POST", "/api/assign", R"({"fid":229,"text":7})", 400},
      {"POST", "/api/assign", R"({"fid":999999,"text":"x"})", 422},
      {"POST", "/api/assign", R"({"fid":142,"bill":{"digits":9}})", 400},
      {"POST", "/api/assign", R"({"fid":142,"bill":7})", 400},
      {"POST", "/api/assign", R"({"fid":131,"word":{"count":1.5}})", 400},
      {"POST", "/api/assign", R"({"fid":201,"radicals":{"zones":0}})", 400},
      {"POST", "/api/assign", R"({"fid":141,"voucher":{"book":"无此传票"}})", 422},
      {"GET", "/api/learners/nobody/history", "", 404},
      {"GET", "/api/nothing", "", 404},
  };
  for (const auto& c : cases) {
    const HttpAnswer answer = Http(s.http(), c.method, c.path, c.body);
    EXPECT_EQ(answer.status, c.status) << c.method << " " << c.path << " " << c.body;
    EXPECT_FALSE(answer.Json()["error"].toString().isEmpty()) << c.path << " " << answer.body.toStdString();
  }
  // A name of 496 bytes is refused with an error rather than cut to fit and sent to the learners.
  const std::string long_ime = "{\"fid\":229,\"ime\":\"" + std::string(496, 'x') + "\"}";
  EXPECT_EQ(Http(s.http(), "POST", "/api/assign", QByteArray::fromStdString(long_ime)).status, 400);
}

}  // namespace
}  // namespace quillmoor::classroom

namespace quillmoor::classroom {
namespace {

// Our own server asks for a run's keystroke statistics with each result and
// answers them per learner and for the class; an unknown learner is 404.
TEST(ClassroomServer, KeyStatisticsFollowEachResultAndAnswerPerLearnerAndClass) {
  TestServer s;
  ASSERT_TRUE(s.started) << s.error;
  RawLearner amy(s.port());
  ASSERT_EQ(amy.Login("1001", Gbk("张三")), kLoginAccepted);
  amy.Drop();
  amy.SendReport(kCmdResultReport, ReportRow{3, 19, 200, 10, 0, 45000});
  ASSERT_TRUE(amy.WaitFor(kCmdKeyStatsRequest)) << "asked with the result";

  // Takes the time per attempt and stores the total: 20 attempts at 200 ms go in as 4000.
  auto row = [](int kind, const std::string& unit, int attempts, int errors, int ms) {
    return KeyStatRow{kind, unit, attempts, errors, 0, ms * attempts, attempts, "", ""};
  };
  // Kind 0 is listed under keys and kind 1 under characters. Of the last two rows one has no unit
  // and the other has 9 errors in 3 attempts; both are left out, so two keys remain.
  std::vector<KeyStatRow> rows = {row(0, "r", 20, 8, 200), row(0, "a", 20, 0, 200),
                                  row(1, Gbk("雨"), 6, 3, 2500), row(0, "", 5, 1, 200),
                                  row(0, "t", 3, 9, 200)};  // the last two are no rows
  amy.Send(kCmdKeyStatsReport, KeyStatsMessage(7, 19, rows));
  QJsonObject keys;
  // The answer is kept in keys outside the lambda, so the checks below look at the very one that
  // ended the wait.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        keys = Http(s.http(), "GET", "/api/learners/张三/keys").Json();
        return keys["runs"].toInt() == 1;
      },
      5000));
  ASSERT_EQ(keys["keys"].toArray().size(), 2);
  EXPECT_EQ(keys["keys"].toArray()[0].toObject()["unit"].toString(), "r");
  // 8 errors in 20 attempts is 0.4: the rate is a fraction, not a percentage like the accuracy in
  // the results.
  EXPECT_DOUBLE_EQ(keys["keys"].toArray()[0].toObject()["error_rate"].toDouble(), 0.4);
  EXPECT_EQ(keys["characters"].toArray()[0].toObject()["unit"].toString(), QStringLiteral("雨"));

  // Carries the same 7 as the first message, which marks it as the same run. Replacing gives 2
  // errors for r; adding the two up would give 10, and the wait would run out.
  amy.Send(kCmdKeyStatsReport, KeyStatsMessage(7, 19, {row(0, "r", 20, 2, 200)}));  // the same run again
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return Http(s.http(), "GET", "/api/keys").Json()["keys"].toArray()[0].toObject()["errors"].toInt() ==
               2;
      },
      5000))
      << "a run sent again replaces itself";
  EXPECT_EQ(Http(s.http(), "GET", "/api/learners/nobody/keys").status, 404);
}

// The number and text of the next teacher's message the learner got, or 0.
int MessageTo(RawLearner& learner, std::string* text = nullptr, int timeout_ms = 5000) {
  RawLearner::Packet p;
  int number = 0;
  std::string got;
  // A timeout and an unreadable message both give 0 and leave the caller's text untouched. That
  // works because real numbers are above 0, which the test below checks for its first message.
  if (!learner.WaitFor(kCmdTeacherMessage, &p, timeout_ms) || !ReadTeacherMessage(*p.set, &number, &got))
    return 0;
  if (text != nullptr) *text = got;
  return number;
}

TEST(ClassroomServer, AMessageStaysUnreadUntilItsLearnerAcknowledgesIt) {
  TestServer s;
  ASSERT_TRUE(s.started) << s.error;
  RawLearner amy(s.port()), bob(s.port());
  ASSERT_EQ(amy.Login("1", "amy"), kLoginAccepted);
  ASSERT_EQ(bob.Login("2", "bob"), kLoginAccepted);

  const HttpAnswer sent =
      Http(s.http(), "POST", "/api/message", R"({"text":"  停止打字，看黑板 ","learners":["amy","zed"]})");
  ASSERT_EQ(sent.status, 200) << sent.body.toStdString();
  EXPECT_EQ(sent.Json()["sent"].toArray(), QJsonArray{"amy"});
  EXPECT_EQ(sent.Json()["unknown"].toArray(), QJsonArray{"zed"});
  std::string text;
  const int first = MessageTo(amy, &text);
  ASSERT_GT(first, 0);
  // The spaces around the text are gone: the server trims it before sending and before showing it
  // in the room.
  EXPECT_EQ(text, Gbk("停止打字，看黑板"));
  EXPECT_EQ(MessageTo(bob, nullptr, 200), 0);
  EXPECT_EQ(RoomEntry(s, "amy")["message"].toObject()["text"].toString(), "停止打字，看黑板");
  EXPECT_FALSE(RoomEntry(s, "amy")["message"].toObject()["read"].toBool());
  EXPECT_TRUE(RoomEntry(s, "bob")["message"].isNull());

  // To the whole room; amy signs in again before reading it and gets it again.
  ASSERT_EQ(Http(s.http(), "POST", "/api/message", R"({"text":"下课"})").status, 200);
  const int second = MessageTo(amy);
  EXPECT_GT(second, first);
  EXPECT_EQ(MessageTo(bob), second);
  // amy's first connection is still open, but a second sign-in from the same address is accepted,
  // unlike one from another address. Of the two messages she hasn't acknowledged, only the newest
  // is sent again.
  RawLearner amy_again(s.port());
  ASSERT_EQ(amy_again.Login("1", "amy"), kLoginAccepted);
  EXPECT_EQ(MessageTo(amy_again, &text), second);
  EXPECT_EQ(text, Gbk("下课"));

  // Only the newest message's number marks it read.
  amy_again.Send(kCmdMessageRead, MessageRead(first));
  bob.Send(kCmdMessageRead, MessageRead(second));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return RoomEntry(s, "bob")["message"].toObject()["read"].toBool(); }, 5000));
  EXPECT_FALSE(RoomEntry(s, "amy")["message"].toObject()["read"].toBool());
  amy_again.Send(kCmdMessageRead, MessageRead(second));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return RoomEntry(s, "amy")["message"].toObject()["read"].toBool(); }, 5000));
  EXPECT_FALSE(RoomEntry(s, "amy")["message"].toObject()["read_at"].toString().isEmpty());
  RawLearner amy_third(s.port());
  ASSERT_EQ(amy_third.Login("1", "amy"), kLoginAccepted);
  EXPECT_EQ(MessageTo(amy_third, nullptr, 300), 0) << "a message read is not shown again";

  // Blank text counts as missing, since nothing is left of it after trimming, and gets the same
  // 400 as no text at all or a number in its place.
  for (const char* body : {R"({"text":"   "})", R"({"learners":["amy"]})", R"({"text":7})"}) {
    EXPECT_EQ(Http(s.http(), "POST", "/api/message", body).status, 400) << body;
  }
  // Builds 201 Chinese characters, which is more than a message may have. Such a text is refused
  // as a whole, not shortened.
  const QByteArray too_long = "{\"text\":\"" + QString(201, QChar(0x5B57)).toUtf8() + "\"}";
  EXPECT_EQ(Http(s.http(), "POST", "/api/message", too_long).status, 400);
  EXPECT_EQ(Http(s.http(), "GET", "/api/message").status, 405);
}

}  // namespace
}  // namespace quillmoor::classroom
