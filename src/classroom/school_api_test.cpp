/*
 * Drives a running server from both ends: a learner on a plain socket reports two results, and
 * HTTP requests then read them back through the school view. The one test checks filters, CSV,
 * gradebook, rooms, lessons, status and history in turn, all against those same two results, so
 * another report would shift most of the counts below.
 */
#include <gtest/gtest.h>

#include <QJsonArray>

#include "classroom/server_test_util.h"
#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

// Results stored by the room's own server, read back through the school view.
TEST(SchoolApi, FiltersResultsAndRefusesMalformedOnes) {
  ServeOptions options;
  options.room = "机房一";
  options.class_name = "一班";
  TestServer s(options);
  ASSERT_TRUE(s.started) << s.error;
  RawLearner amy(s.port());
  ASSERT_EQ(amy.Login("1001", Gbk("张三")), kLoginAccepted);
  // Function 7 with 100 correct and function 1203 with 50, each over 60000 ms, which makes the
  // speeds 100 and 50 a minute. The differing figures let the checks below tell the two apart.
  amy.SendReport(kCmdResultReport, ReportRow{3, 7, 100, 0, 0, 60000});
  amy.SendReport(kCmdResultReport, ReportRow{3, 1203, 50, 0, 0, 60000});
  // The reports travel over a socket, so the test waits until the store shows both before it
  // queries.
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.server->Store().LessonResults().size() == 2; }, 5000));

  // Expects status 200 as well, so a refused request cannot pass for an empty list where 0 is
  // expected.
  auto count = [&](const QString& query) {
    const HttpAnswer answer = Http(s.http(), "GET", "/api/school/results" + query);
    EXPECT_EQ(answer.status, 200) << query.toStdString();
    return answer.Json()["results"].toArray().size();
  };
  // The date is taken from the lesson's stored start, the first 10 characters of its time, not
  // from a clock read here.
  const QString today = QString::fromStdString(s.server->Store().LessonStarted().substr(0, 10));
  EXPECT_EQ(count(""), 2);
  EXPECT_EQ(count("?fid=7"), 1);
  EXPECT_EQ(count("?room=%E6%9C%BA%E6%88%BF%E4%B8%80&class=%E4%B8%80%E7%8F%AD"), 2);  // 机房一, 一班
  EXPECT_EQ(count("?room=other"), 0);
  // The same day at both ends still finds both results, because `to` includes its whole day.
  EXPECT_EQ(count("?learner=%E5%BC%A0%E4%B8%89&from=" + today + "&to=" + today), 2);
  EXPECT_EQ(count("?limit=1"), 1);
  // Class and learner match a part of the name.
  EXPECT_EQ(count("?class=%E4%B8%80&learner=%E5%BC%A0"), 2);  // 一, 张
  // Unescaped, the % would be a wildcard and find both results.
  EXPECT_EQ(count("?learner=%25"), 0);                        // a literal %
  const QJsonObject first = Http(s.http(), "GET", "/api/school/results").Json()["results"].toArray()[0].toObject();
  EXPECT_EQ(first["room"].toString(), "机房一");
  EXPECT_EQ(first["class"].toString(), "一班");
  // Newest first: 1203 was reported after 7.
  EXPECT_EQ(first["fid"].toInt(), 1203);

  // One malformed value of each sort: a date without leading zeros, a word for a date, letters for
  // a number, and a negative number.
  for (const char* bad : {"?from=2026-1-1", "?to=yesterday", "?fid=x", "?limit=-3"}) {
    EXPECT_EQ(Http(s.http(), "GET", QString("/api/school/results") + bad).status, 400) << bad;
  }
  const HttpAnswer csv = Http(s.http(), "GET", "/api/school/results.csv?fid=7");
  EXPECT_EQ(csv.status, 200);
  EXPECT_EQ(csv.body.count("\r\n"), 2);  // the header and one result
  EXPECT_TRUE(csv.body.contains(",课次,机房,班级,中断\r\n"));
  EXPECT_TRUE(csv.body.contains("机房一,一班,\r\n"));

  // The term's gradebook: one line per learner, per function its figures.
  const HttpAnswer book =
      Http(s.http(), "GET", "/api/school/gradebook.csv?class=%E4%B8%80%E7%8F%AD&from=" + today);
  EXPECT_EQ(book.status, 200);
  const QString lines = QString::fromUtf8(book.body);
  EXPECT_TRUE(book.body.startsWith("\xEF\xBB\xBF考号,姓名,班级,")) << lines.toStdString();
  EXPECT_EQ(lines.count("\r\n"), 2) << lines.toStdString();
  // One group of figures per function, 7 before 1203: 100 correct in a minute shows as 100.0 and
  // 50 as 50.0, both at 100.0%.
  EXPECT_TRUE(lines.contains("\r\n1001,张三,一班,1,100.0,100.0,100.0%,1,50.0,50.0,100.0%,2.0\r\n"))
      << lines.toStdString();
  EXPECT_EQ(Http(s.http(), "GET", "/api/school/gradebook.csv?from=soon").status, 400);

  const QJsonArray rooms = Http(s.http(), "GET", "/api/school/rooms").Json()["rooms"].toArray();
  ASSERT_EQ(rooms.size(), 1);
  EXPECT_EQ(rooms[0]["room"].toString(), "机房一");
  EXPECT_EQ(Http(s.http(), "GET", "/api/school/lessons").Json()["lessons"].toArray()[0].toObject()["results"].toInt(), 2);
  const QJsonObject status = Http(s.http(), "GET", "/api/school/status").Json();
  EXPECT_EQ(status["engine"].toString(), "sqlite");
  EXPECT_TRUE(status["reachable"].toBool());
  EXPECT_EQ(status["waiting"].toInt(), 0);
  EXPECT_EQ(Http(s.http(), "GET", "/api/school/learners/%E5%BC%A0%E4%B8%89/history").Json()["results"].toArray().size(),
            2);
  // An unknown learner is a 404, not an empty list, and a known path with the wrong method is a
  // 405.
  EXPECT_EQ(Http(s.http(), "GET", "/api/school/learners/nobody/history").status, 404);
  EXPECT_EQ(Http(s.http(), "POST", "/api/school/rooms").status, 405);
}

}  // namespace
}  // namespace quillmoor::classroom
