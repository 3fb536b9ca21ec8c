// Choosing an article, saving assignments, running a lesson plan and the
// seating map, through the teacher's API over real sockets, learners on the
// protocol.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QUrl>

#include "classroom/server_test_util.h"
#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

// Percent-encoding works on the UTF-8 bytes and yields plain ASCII, so Latin-1 loses nothing: 中文
// becomes %E4%B8%AD%E6%96%87.
QString Query(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// The FID and first text cell of the next assignment the learner got.
std::pair<int, std::string> NextAssignment(RawLearner& learner, int timeout_ms = 5000) {
  RawLearner::Packet p;
  AssignmentBlock block;
  std::string text;
  // A timeout or an unreadable message gives FID 0, which the tests below use to say that nothing
  // came.
  if (!learner.WaitFor(kCmdAssignment, &p, timeout_ms) || !ReadAssignmentMessage(*p.set, &block, &text))
    return {0, {}};
  return {DecodeAssignment(block).FID, text};
}

TEST(LessonPlans, AnyArticleOfAFunctionCanBeChosenButNoOtherFile) {
  TestServer s;
  ASSERT_TRUE(s.started) << s.error;
  const QJsonArray articles = Http(s.http(), "GET", "/api/articles?fid=221").Json()["articles"].toArray();
  // Two articles are needed: a request without a name has its own default text, so only a
  // different, later article shows that the name counts.
  ASSERT_GE(articles.size(), 2);
  const QString second = articles[1].toObject()["name"].toString();
  EXPECT_TRUE(second.endsWith(".txt"));
  const HttpAnswer text = Http(s.http(), "GET", "/api/material?fid=221&article=" + Query(second));
  ASSERT_EQ(text.status, 200) << text.body.toStdString();
  const HttpAnswer first = Http(s.http(), "GET", "/api/material?fid=221");
  EXPECT_FALSE(text.Json()["text"].toString().isEmpty());
  EXPECT_NE(text.Json()["text"], first.Json()["text"]) << "the chosen one, not the first";
  // A function of one file offers that file.
  const QJsonArray one = Http(s.http(), "GET", "/api/articles?fid=213").Json()["articles"].toArray();
  ASSERT_EQ(one.size(), 1);
  EXPECT_EQ(
      Http(s.http(), "GET", "/api/material?fid=213&article=" + Query(one[0].toObject()["name"].toString()))
          .Json()["text"],
      Http(s.http(), "GET", "/api/material?fid=213").Json()["text"]);
  EXPECT_TRUE(Http(s.http(), "GET", "/api/articles?fid=141").Json()["articles"].toArray().isEmpty())
      << "a drill without material";
  // The names are appended without Query, so the second one keeps its %2F as written. Paths that
  // lead out of the folder and a name that does not exist must get the same answer, 404.
  for (const char* bad : {"../../set.ini", "..%2F..%2Fset.ini", "nothing.txt"}) {
    EXPECT_EQ(Http(s.http(), "GET", QString("/api/material?fid=221&article=") + bad).status, 404) << bad;
  }
}

TEST(LessonPlans, SavedAssignmentsAndPlansAreKeptAcrossARestart) {
  // Both servers of the test share this folder; the inner block ends the first one before the
  // second starts, so what the second returns can only come from the files.
  TempFolder data;
  {
    TestServer s({}, {}, data.Path());
    ASSERT_TRUE(s.started) << s.error;
    const QByteArray saved =
        R"({"name":"打字热身","assignment":{"fid":229,"time":60,"text":"abc","ids":[3]}})";
    ASSERT_EQ(Http(s.http(), "POST", "/api/saved/assignments", saved).status, 200);
    ASSERT_EQ(Http(s.http(), "POST", "/api/saved/assignments",
                   R"({"name":"中文","assignment":{"fid":221,"time":120}})")
                  .status,
              200);
    // The same name takes the old one's place.
    ASSERT_EQ(Http(s.http(), "POST", "/api/saved/assignments",
                   R"({"name":"打字热身","assignment":{"fid":229,"time":90,"text":"xyz"}})")
                  .status,
              200);
    // 400 is for a malformed request, here a blank name or a fid given as a string; 422 is for a
    // well-formed one whose fid cannot be used.
    const struct {
      const char* body;
      int status;
    } refused[] = {
        {R"({"name":"  ","assignment":{"fid":229}})", 400},
        {R"({"name":"x","assignment":{"fid":"229"}})", 400},
        {R"({"name":"x","assignment":{"fid":99999}})", 422},
    };
    for (const auto& r : refused) {
      EXPECT_EQ(Http(s.http(), "POST", "/api/saved/assignments", r.body).status, r.status) << r.body;
    }
    ASSERT_EQ(
        Http(s.http(), "POST", "/api/saved/plans", R"({"name":"第一课","steps":["打字热身","中文"]})").status,
        200);
    EXPECT_EQ(Http(s.http(), "POST", "/api/saved/plans", R"({"name":"坏","steps":["没有这个"]})").status,
              422);
    EXPECT_EQ(Http(s.http(), "POST", "/api/saved/plans", R"({"name":"空","steps":[]})").status, 400);
  }
  TestServer s({}, {}, data.Path());
  ASSERT_TRUE(s.started) << s.error;
  const QJsonObject saved = Http(s.http(), "GET", "/api/saved/assignments").Json();
  const QJsonArray assignments = saved["assignments"].toArray();
  // Three saves succeeded but two entries remain: the repeated name replaced the first entry, in
  // its old position and with time 90 instead of 60.
  ASSERT_EQ(assignments.size(), 2);
  EXPECT_EQ(assignments[0].toObject()["name"].toString(), "打字热身");
  EXPECT_EQ(assignments[0].toObject()["assignment"].toObject()["time"].toInt(), 90);
  // The replacing save carried no ids, so the [3] of the first must not be left over.
  EXPECT_FALSE(assignments[0].toObject()["assignment"].toObject().contains("ids"));
  const QJsonArray plans = saved["plans"].toArray();
  ASSERT_EQ(plans.size(), 1);
  EXPECT_EQ(plans[0].toObject()["steps"].toArray().size(), 2);
  EXPECT_EQ(Http(s.http(), "DELETE", "/api/saved/assignments?name=" + Query("中文")).status, 200);
  // Deleting the same name again finds nothing, which must be told apart from a successful
  // removal.
  EXPECT_EQ(Http(s.http(), "DELETE", "/api/saved/assignments?name=" + Query("中文")).status, 404);
  EXPECT_EQ(Http(s.http(), "GET", "/api/saved/assignments").Json()["assignments"].toArray().size(), 1);
  EXPECT_EQ(Http(s.http(), "GET", "/api/saved/assignments").Json()["plans"].toArray().size(), 1)
      << "a plan keeps its own copies";
}

TEST(LessonPlans, APlansStepsFollowEachLearnersResults) {
  ServerTimings timings;
  // A short pause keeps the test quick, and it must stay well under the 300 ms for which the
  // checks below wait to see that nothing comes.
  timings.plan_pause_ms = 50;
  TestServer s({}, timings);
  ASSERT_TRUE(s.started) << s.error;
  RawLearner amy(s.port()), bob(s.port());
  ASSERT_EQ(amy.Login("1", "amy"), kLoginAccepted);
  ASSERT_EQ(bob.Login("2", "bob"), kLoginAccepted);
  // The two differ in both FID and text, so NextAssignment shows which step arrived.
  for (const char* body : {R"({"name":"a","assignment":{"fid":229,"time":60,"text":"one"}})",
                           R"({"name":"b","assignment":{"fid":111,"time":60,"text":"two"}})"}) {
    ASSERT_EQ(Http(s.http(), "POST", "/api/saved/assignments", body).status, 200);
  }
  ASSERT_EQ(Http(s.http(), "POST", "/api/saved/plans", R"({"name":"课","steps":["a","b","a"]})").status, 200);
  const HttpAnswer run = Http(s.http(), "POST", "/api/plans/run", R"({"name":"课"})");
  ASSERT_EQ(run.status, 200) << run.body.toStdString();
  EXPECT_EQ(run.Json()["sent"].toArray().size(), 2);
  for (RawLearner* l : {&amy, &bob}) EXPECT_EQ(NextAssignment(*l), std::make_pair(229, std::string("one")));
  // An empty object means no plan, but also a learner who is not in the room, so isEmpty() alone
  // does not show that the learner is still there.
  auto plan_of = [&](const char* name) {
    for (const QJsonValue& v : Http(s.http(), "GET", "/api/room").Json()["learners"].toArray()) {
      if (v["login_id"].toString() == name) return v["plan"].toObject();
    }
    return QJsonObject();
  };
  EXPECT_EQ(plan_of("amy")["step"].toInt(), 1);
  EXPECT_EQ(plan_of("amy")["steps"].toInt(), 3);

  // amy's result brings her the next step; bob, still on the first, gets nothing.
  amy.SendReport(kCmdResultReport, ReportRow{3, 229, 3, 0, 0, 5000});
  // The report carried 229, the FID of step 1, and the answer is step 2, which is b with FID 111.
  EXPECT_EQ(NextAssignment(amy), std::make_pair(111, std::string("two")));
  // bob has sent no result. 300 ms is six times the pause, so a step sent by mistake would show up
  // here.
  EXPECT_EQ(NextAssignment(bob, 300).first, 0);
  EXPECT_EQ(plan_of("amy")["step"].toInt(), 2);

  // The teacher's own assignment ends bob's plan; a result then brings nothing.
  ASSERT_EQ(Http(s.http(), "POST", "/api/assign", R"({"fid":229,"time":30,"text":"own","learners":["bob"]})")
                .status,
            200);
  EXPECT_EQ(NextAssignment(bob).second, "own");
  EXPECT_TRUE(plan_of("bob").isEmpty());
  // This result has the same FID as the first step of the old plan, and still it must not bring
  // step 2.
  bob.SendReport(kCmdResultReport, ReportRow{3, 229, 3, 0, 0, 5000});
  EXPECT_EQ(NextAssignment(bob, 300).first, 0);

  // After the last step the plan is over.
  amy.SendReport(kCmdResultReport, ReportRow{3, 111, 3, 0, 0, 6000});
  EXPECT_EQ(NextAssignment(amy).second, "one");
  amy.SendReport(kCmdResultReport, ReportRow{3, 229, 3, 0, 0, 7000});
  // No packet marks the end of a plan, so the room is polled for up to 5 seconds; qWaitFor keeps
  // Qt's events running meanwhile.
  ASSERT_TRUE(QTest::qWaitFor([&] { return plan_of("amy").isEmpty(); }, 5000));
  EXPECT_EQ(NextAssignment(amy, 300).first, 0);
  EXPECT_EQ(Http(s.http(), "POST", "/api/plans/run", R"({"name":"无"})").status, 404);

  // Releasing a learner ends its plan.
  ASSERT_EQ(Http(s.http(), "POST", "/api/plans/run", R"({"name":"课","learners":["amy"]})").status, 200);
  EXPECT_EQ(NextAssignment(amy).second, "one");
  EXPECT_EQ(plan_of("amy")["step"].toInt(), 1);
  ASSERT_EQ(Http(s.http(), "POST", "/api/release", R"({"learners":["amy"]})").status, 200);
  EXPECT_TRUE(plan_of("amy").isEmpty());
}

TEST(LessonPlans, ADamagedFileIsSetAsideNotLost) {
  TempFolder data;
  const std::string path = data.Write("teacher-plans.json", "{not json");
  TestServer s({}, {}, data.Path());
  // A file that cannot be parsed must not keep the server from starting; KeptDocument::Load moves
  // it aside and begins with an empty object.
  ASSERT_TRUE(s.started) << s.error;
  EXPECT_TRUE(Http(s.http(), "GET", "/api/saved/assignments").Json()["assignments"].toArray().isEmpty());
  QFile aside(QString::fromStdString(path + ".damaged"));
  ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
  // The copy holds byte for byte what was there, so its content can still be recovered by hand.
  EXPECT_EQ(aside.readAll(), "{not json");
}

TEST(SeatingMap, SeatsByAddressAreCheckedAndKeptAcrossARestart) {
  TempFolder data;
  {
    TestServer s({}, {}, data.Path());
    ASSERT_TRUE(s.started) << s.error;
    const QJsonObject empty = Http(s.http(), "GET", "/api/seats").Json();
    EXPECT_EQ(empty["columns"].toInt(), 8);
    EXPECT_TRUE(empty["seats"].toArray().isEmpty());
    // In order: no columns, too many columns, column 4 where 4 columns allow 0 to 3, a host name
    // instead of an IP address, one address in two seats, and two addresses in one seat.
    const char* refused[] = {
        R"({"columns":0,"rows":5,"seats":[]})",
        R"({"columns":21,"rows":5,"seats":[]})",
        R"({"columns":4,"rows":2,"seats":[{"address":"127.0.0.2","column":4,"row":0}]})",
        R"({"columns":4,"rows":2,"seats":[{"address":"PC-7","column":0,"row":0}]})",
        R"({"columns":4,"rows":2,"seats":[{"address":"127.0.0.2","column":0,"row":0},)"
        R"({"address":"127.0.0.2","column":1,"row":0}]})",
        R"({"columns":4,"rows":2,"seats":[{"address":"127.0.0.2","column":0,"row":0},)"
        R"({"address":"127.0.0.3","column":0,"row":0}]})",
    };
    for (const char* body : refused)
      EXPECT_EQ(Http(s.http(), "POST", "/api/seats", body).status, 400) << body;
    // Column 3 and row 1 are the last cell of a map of 4 by 2 and must be accepted; the unknown
    // key `extra` does not make the request fail.
    const HttpAnswer saved =
        Http(s.http(), "POST", "/api/seats",
             R"({"columns":4,"rows":2,"seats":[{"address":"127.0.0.2","column":3,"row":1},)"
             R"({"address":"127.0.0.3","column":0,"row":0,"extra":1}]})");
    ASSERT_EQ(saved.status, 200) << saved.body.toStdString();
  }
  TestServer s({}, {}, data.Path());
  ASSERT_TRUE(s.started) << s.error;
  const QJsonObject kept = Http(s.http(), "GET", "/api/seats").Json();
  EXPECT_EQ(kept["columns"].toInt(), 4);
  EXPECT_EQ(kept["rows"].toInt(), 2);
  const QJsonArray seats = kept["seats"].toArray();
  ASSERT_EQ(seats.size(), 2);
  EXPECT_EQ(seats[0].toObject(), (QJsonObject{{"address", "127.0.0.2"}, {"column", 3}, {"row", 1}}));
  EXPECT_FALSE(seats[1].toObject().contains("extra"));
}

}  // namespace
}  // namespace quillmoor::classroom
