// Two rooms' servers on one school database that goes away mid-lesson.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <algorithm>
#include <map>

#include "classroom/pg_test_server.h"
#include "classroom/server_test_util.h"

namespace quillmoor::classroom {
namespace {

QJsonObject Database(const TestServer& s) { return Http(s.http(), "GET", "/api/room").Json()["database"].toObject(); }

// A PostgreSQL server of the test's own with the database "school".
class SchoolDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = PgTestServer::Missing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    ASSERT_TRUE(pg.Start(&error)) << error;
    ASSERT_TRUE(pg.CreateDatabase("school"));
  }

  PgTestServer pg;
  std::string error;
};

TEST_F(SchoolDatabase, ResultsOfALessonOutlastTwentySecondsWithoutTheDatabase) {
  ServerTimings timings;
  timings.flush_ms = 200;
  timings.reports = kUnthrottledReports;
  std::vector<std::unique_ptr<TestServer>> rooms;
  for (const char* room : {"A", "B"}) {
    ServeOptions options;
    options.database = pg.ConnInfo("school");
    options.room = room;
    rooms.push_back(std::make_unique<TestServer>(options, timings));
    ASSERT_TRUE(rooms.back()->started) << rooms.back()->error;
  }
  std::vector<std::unique_ptr<RawLearner>> learners;
  std::vector<std::string> names;
  for (int i = 0; i < 6; ++i) {
    learners.push_back(std::make_unique<RawLearner>(rooms[i % 2]->port()));
    names.push_back(std::string(i % 2 ? "B" : "A") + "-" + std::to_string(i));
    ASSERT_EQ(learners.back()->Login("100" + std::to_string(i), names.back()), kLoginAccepted);
  }
  // Every learner reports a result every 200 ms, numbered by its correct
  // count; each round is taken by both servers before the next one goes.
  std::vector<int> sent(learners.size(), 0);
  int rounds_taken = 0;
  auto report_for = [&](int ms) {
    for (int round = 0; round < ms / 200; ++round) {
      for (size_t i = 0; i < learners.size(); ++i) {
        learners[i]->SendReport(kCmdResultReport, ReportRow{3, 7, ++sent[i], 0, 0, 60000});
      }
      ++rounds_taken;
      const int each_room = rounds_taken * static_cast<int>(learners.size()) / 2;
      if (!QTest::qWaitFor(
              [&] {
                return std::all_of(rooms.begin(), rooms.end(), [&](const auto& room) {
                  return room->server->ResultReports() == each_room;
                });
              },
              60000)) {
        return false;
      }
      QTest::qWait(200);
    }
    return true;
  };

  ASSERT_TRUE(report_for(2000));
  ASSERT_TRUE(pg.Stop());
  ASSERT_TRUE(report_for(20000));
  for (const auto& room : rooms) {
    const QJsonObject database = Database(*room);
    EXPECT_FALSE(database["reachable"].toBool());
    EXPECT_GT(database["waiting"].toInt(), 0);
    EXPECT_EQ(database["engine"].toString(), "postgresql");
    EXPECT_EQ(Http(room->http(), "GET", "/api/school/results").status, 503);
    // The lesson's results show those that wait, marked as not yet saved.
    int unsaved = 0;
    for (const QJsonValue& r : Http(room->http(), "GET", "/api/results").Json()["results"].toArray()) {
      if (!r["saved"].toBool(true)) ++unsaved;
    }
    EXPECT_EQ(unsaved, Database(*room)["waiting"].toInt());
  }
  ASSERT_TRUE(pg.Resume());
  ASSERT_TRUE(report_for(2000));
  for (const auto& room : rooms) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return Database(*room)["waiting"].toInt() == 0; }, 60000));
    EXPECT_TRUE(Database(*room)["reachable"].toBool());
  }

  // Each learner's results are there once each, in the order they came.
  auto check = OpenPostgresqlEngine(pg.ConnInfo("school"), &error);
  ASSERT_NE(check, nullptr) << error;
  std::vector<SqlRow> rows;
  check->Select("SELECT r.LoginId, r.Correct, l.Room FROM Results r JOIN Lessons l ON l.LessonId = r.LessonId "
                "ORDER BY r.ResultNo",
                {}, "tit", &rows);
  std::map<std::string, std::vector<int>> stored;
  for (const SqlRow& row : rows) {
    EXPECT_EQ(row[2].t, row[0].t.substr(0, 1));  // in its own room's lesson
    stored[row[0].t].push_back(static_cast<int>(row[1].i));
  }
  for (size_t i = 0; i < learners.size(); ++i) {
    std::vector<int> expected;
    for (int n = 1; n <= sent[i]; ++n) expected.push_back(n);
    EXPECT_EQ(stored[names[i]], expected) << names[i];
  }
  const QJsonObject school = Http(rooms[0]->http(), "GET", "/api/school/rooms").Json();
  EXPECT_EQ(school["rooms"].toArray().size(), 2);
}

// A room's server starts while the school database is down: the lesson of
// the morning goes on under its number from what the data folder noted, and
// a new lesson begins under the next; once the database is back both are in
// the school record with the results that waited. Lessons are numbered
// within their room.
TEST_F(SchoolDatabase, ARoomStartsWithoutTheDatabaseAndJoinsItWhenItIsBack) {
  ServeOptions a;
  a.database = pg.ConnInfo("school");
  a.room = "A";
  ServeOptions b = a;
  b.room = "B";
  ServerTimings timings;
  timings.flush_ms = 200;
  TempFolder data;
  {
    TestServer first(a, timings, data.Path());
    ASSERT_TRUE(first.started) << first.error;
    TestServer other(b, timings);
    ASSERT_TRUE(other.started) << other.error;
    EXPECT_EQ(Database(first)["lesson"].toInt(), 1);
    EXPECT_EQ(Database(other)["lesson"].toInt(), 1);  // B's first lesson is its own 1st
  }
  ASSERT_TRUE(pg.Stop());

  // Without the database: the morning's lesson goes on, then a new one.
  std::unique_ptr<TestServer> room;
  for (const bool new_lesson : {false, true}) {
    a.new_lesson = new_lesson;
    room = std::make_unique<TestServer>(a, timings, data.Path());
    ASSERT_TRUE(room->started) << room->error;
    EXPECT_FALSE(Database(*room)["reachable"].toBool());
    EXPECT_EQ(Database(*room)["lesson"].toInt(), new_lesson ? 2 : 1);
    RawLearner amy(room->port());
    ASSERT_EQ(amy.Login("1001", "amy"), kLoginAccepted);
    amy.SendReport(kCmdResultReport, ReportRow{3, 7, new_lesson ? 20 : 10, 0, 0, 60000});
    ASSERT_TRUE(amy.WaitFor(kCmdResultStored));
    ASSERT_TRUE(amy.WaitFor(kCmdResultStored));
    const QJsonArray shown = Http(room->http(), "GET", "/api/results").Json()["results"].toArray();
    ASSERT_EQ(shown.size(), 1);  // this lesson's, waiting
    EXPECT_FALSE(shown[0].toObject()["saved"].toBool(true));
    EXPECT_EQ(Http(room->http(), "GET", "/api/attendance").Json()["present"].toArray().size(), 1);
  }

  ASSERT_TRUE(pg.Resume());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Database(*room)["waiting"].toInt() == 0; }, 60000));
  EXPECT_TRUE(Database(*room)["reachable"].toBool());
  EXPECT_EQ(Database(*room)["lesson"].toInt(), 2);
  const QJsonArray shown = Http(room->http(), "GET", "/api/results").Json()["results"].toArray();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].toObject()["saved"].toBool());
  EXPECT_EQ(shown[0].toObject()["lesson"].toInt(), 2);

  auto check = OpenPostgresqlEngine(pg.ConnInfo("school"), &error);
  ASSERT_NE(check, nullptr) << error;
  std::vector<SqlRow> rows;
  check->Select(
      "SELECT l.RoomLesson, r.Correct FROM Results r JOIN Lessons l ON l.LessonId = r.LessonId "
      "WHERE l.Room = 'A' ORDER BY l.RoomLesson",
      {}, "ii", &rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0].i, 1);
  EXPECT_EQ(rows[0][1].i, 10);
  EXPECT_EQ(rows[1][0].i, 2);
  EXPECT_EQ(rows[1][1].i, 20);
  rows.clear();
  check->Select(
      "SELECT COUNT(*) FROM Logins g JOIN Lessons l ON l.LessonId = g.LessonId "
      "WHERE l.Room = 'A' AND l.RoomLesson = 2 AND g.LoginId = 'amy'",
      {}, "i", &rows);
  EXPECT_EQ(rows[0][0].i, 1);  // the sign-in waited for it
  // The learner's progress waited for the lesson too.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        std::vector<SqlRow> progress;
        check->Select(
            "SELECT COUNT(*) FROM Progress p JOIN Lessons l ON l.LessonId = p.LessonId "
            "WHERE l.Room = 'A' AND l.RoomLesson = 2",
            {}, "i", &progress);
        return progress.size() == 1 && progress[0][0].i == 1;
      },
      10000));
}

}  // namespace
}  // namespace quillmoor::classroom
