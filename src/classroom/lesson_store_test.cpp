#include "classroom/lesson_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>

#include "classroom/pg_test_server.h"
#include "classroom/schema_migrations.h"
#include "foundation/db_connection.h"
#include "platform/gbk.h"
#include "platform/temp_folder.h"

namespace quillmoor::classroom {
namespace {

constexpr const char* kMorning = "2026-12-18 08:00:00";
constexpr const char* kNoon = "2026-12-18 12:00:00";
constexpr const char* kNextDay = "2026-12-19 08:00:00";

// Every case runs on both engines: SQLite in the case's folder, and a fresh
// database of its own on one PostgreSQL server the program starts once.
class StoreTest : public ::testing::TestWithParam<SqlEngine::Kind> {
 protected:
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    if (GetParam() != SqlEngine::Kind::kPostgresql) return;
    const std::string missing = PgTestServer::Missing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    if (server_ == nullptr) {
      server_ = std::make_unique<PgTestServer>();
      std::string error;
      ASSERT_TRUE(server_->Start(&error)) << error;
    }
    static int databases = 0;
    database_ = "store" + std::to_string(++databases);
    ASSERT_TRUE(server_->CreateDatabase(database_));
  }

  std::unique_ptr<SqlEngine> Engine() {
    std::string error;
    auto engine = GetParam() == SqlEngine::Kind::kSqlite
                      ? OpenSqliteEngine(folder_.Path() + "db", &error)
                      : OpenPostgresqlEngine(server_->ConnInfo(database_), &error);
    EXPECT_NE(engine, nullptr) << error;
    return engine;
  }

  // A store of `room` over a new connection, its queue in `data`.
  bool Open(LessonStore* store, const std::string& room, const std::string& now, bool new_lesson = false,
            const std::string& class_name = "", const std::string& data = "q") {
    std::string error;
    const bool ok =
        store->Open(Engine(), folder_.Path() + data, LessonPlace{room, class_name}, new_lesson, now, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }

  // How many rows the store holds under `key`, asked on a connection of its own.
  int64_t StoredWithKey(const std::string& key) {
    std::vector<SqlRow> rows;
    Engine()->Select("SELECT COUNT(*) FROM Results WHERE ResultKey = ?", {key}, "i", &rows);
    return rows.empty() ? -1 : rows[0][0].i;
  }

  static std::unique_ptr<PgTestServer> server_;
  std::string database_;
  TempFolder folder_;
};

std::unique_ptr<PgTestServer> StoreTest::server_;

TEST_P(StoreTest, KeepsResultsWithTheirFiguresAndNewestFirst) {
  LessonStore store;
  ASSERT_TRUE(Open(&store, "A", kMorning));
  const std::string amy = Gbk("张三");
  const std::string odd = "O'Brien\"; DROP TABLE Results; --";  // bound, never spliced
  ASSERT_EQ(store.SaveResult(amy, ReportRow{3, 1203, 150, 50, 4, 60000}, kMorning), 1);
  ASSERT_EQ(store.SaveResult(amy, ReportRow{3, 1203, 0, 0, 0, 0}, kNoon), 1);
  ASSERT_EQ(store.SaveResult(odd, ReportRow{3, 7, 10, 0, 0, 30000}, kNoon), 1);
  EXPECT_EQ(store.Waiting(), 0u);

  const std::vector<ResultRecord> results = store.LessonResults();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].login_id, odd);
  EXPECT_EQ(results[2].login_id, amy);
  EXPECT_EQ(results[2].room, "A");
  EXPECT_DOUBLE_EQ(results[2].speed, 150.0);  // 150 correct in one minute
  EXPECT_DOUBLE_EQ(results[2].accuracy, 75.0);
  EXPECT_EQ(results[2].backspace, 4);
  EXPECT_EQ(results[2].time_ms, 60000);
  EXPECT_EQ(results[2].at, kMorning);
  EXPECT_DOUBLE_EQ(results[1].speed, 0.0);  // no time ran, nothing typed
  EXPECT_EQ(store.History(amy).size(), 2u);
  EXPECT_EQ(store.History(odd).size(), 1u);
  EXPECT_TRUE(store.History("nobody").empty());
}

TEST_P(StoreTest, ARestartTheSameDayGoesOnWithTheRoomsLesson) {
  int first = 0;
  {
    LessonStore store;
    ASSERT_TRUE(Open(&store, "A", kMorning));
    first = store.Lesson();
    Learner amy;
    amy.login_id = Gbk("张三");
    amy.login_code = "1001";
    amy.address = "127.0.0.1";
    amy.report = ReportRow{1, 1203, 20, 2, 1, 9000};
    amy.has_report = true;
    amy.control = ControlState::kServerDriven;
    amy.report_at = kMorning;
    ASSERT_EQ(store.SaveProgress({&amy}), 1);
    amy.report.correct = 30;
    ASSERT_EQ(store.SaveProgress({&amy}), 1);  // the latest replaces the row
    ASSERT_EQ(store.SaveResult(amy.login_id, amy.report, kMorning), 1);
    ASSERT_EQ(store.RecordLogin("1001", amy.login_id, "127.0.0.1", 0, kMorning), 1);
    ASSERT_EQ(store.RecordLogin("1001", amy.login_id, "127.0.0.1", 0, kNoon), 1);
  }
  LessonStore other_room;  // another room's lesson the same day is its own
  ASSERT_TRUE(Open(&other_room, "B", kMorning));
  EXPECT_NE(other_room.Lesson(), first);
  EXPECT_EQ(other_room.LessonNumber(), 1);  // numbered within its room

  LessonStore again;
  ASSERT_TRUE(Open(&again, "A", kNoon));
  EXPECT_EQ(again.Lesson(), first);
  const std::vector<Learner> learners = again.LoadLearners();
  ASSERT_EQ(learners.size(), 1u);
  EXPECT_EQ(learners[0].login_id, Gbk("张三"));
  EXPECT_EQ(learners[0].report.correct, 30);
  EXPECT_EQ(learners[0].report.total_time, 9000);
  EXPECT_EQ(learners[0].control, ControlState::kServerDriven);
  EXPECT_EQ(learners[0].connection, 0);
  EXPECT_EQ(again.LessonResults().size(), 1u);

  LessonStore tomorrow;
  ASSERT_TRUE(Open(&tomorrow, "A", kNextDay));
  EXPECT_NE(tomorrow.Lesson(), first);
  EXPECT_TRUE(tomorrow.LoadLearners().empty());
  EXPECT_TRUE(tomorrow.LessonResults().empty());
  EXPECT_EQ(tomorrow.History(Gbk("张三")).size(), 1u);  // history spans lessons

  LessonStore fresh;
  ASSERT_TRUE(Open(&fresh, "A", kNextDay, true));
  EXPECT_GT(fresh.Lesson(), tomorrow.Lesson());
  EXPECT_EQ(fresh.LessonNumber(), 3);
}

TEST_P(StoreTest, TheSchoolViewFiltersByRoomClassDateFunctionAndLearner) {
  const std::string amy = Gbk("张三");
  LessonStore a, b, b_next;
  ASSERT_TRUE(Open(&a, "A", kMorning, false, Gbk("一班"), "qa"));
  ASSERT_TRUE(Open(&b, "B", kMorning, false, Gbk("二班"), "qb"));
  a.SaveResult(amy, ReportRow{3, 1203, 10, 0, 0, 1000}, kMorning);
  a.SaveResult("bob", ReportRow{3, 7, 10, 0, 0, 1000}, kNoon);
  b.SaveResult(amy, ReportRow{3, 7, 20, 0, 0, 1000}, kNoon);
  ASSERT_TRUE(Open(&b_next, "B", kNextDay, false, Gbk("二班"), "qb"));
  b_next.SaveResult(amy, ReportRow{3, 7, 30, 0, 0, 1000}, kNextDay);

  struct Case {
    ResultFilter filter;
    std::vector<int> correct;  // of the results, newest first
  };
  auto with = [](auto set) {
    ResultFilter f;
    set(f);
    return f;
  };
  const Case cases[] = {
      {ResultFilter(), {30, 20, 10, 10}},
      {with([&](ResultFilter& f) { f.login_id = amy; }), {30, 20, 10}},  // across rooms and lessons
      {with([](ResultFilter& f) { f.room = "B"; }), {30, 20}},
      {with([](ResultFilter& f) { f.class_name = Gbk("一班"); }), {10, 10}},
      {with([](ResultFilter& f) { f.fid = 7; }), {30, 20, 10}},
      {with([](ResultFilter& f) { f.from = f.to = "2026-12-18"; }), {20, 10, 10}},  // the day's end included
      {with([](ResultFilter& f) { f.from = "2026-12-19"; }), {30}},
      {with([](ResultFilter& f) { f.to = "2026-12-17"; }), {}},
      {with([&](ResultFilter& f) { f.login_id = amy; f.room = "A"; f.fid = 7; }), {}},
      {with([](ResultFilter& f) { f.limit = 2; }), {30, 20}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::vector<int> correct;
    for (const ResultRecord& r : a.Results(cases[i].filter)) correct.push_back(r.correct);
    EXPECT_EQ(correct, cases[i].correct) << "case " << i;
  }
  EXPECT_EQ(b.Results(ResultFilter())[1].class_name, Gbk("二班"));

  const std::vector<RoomSummary> rooms = a.Rooms();
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_EQ(rooms[1].room, "B");
  EXPECT_EQ(rooms[1].lessons, 2);
  EXPECT_EQ(rooms[1].last_started, kNextDay);
  const std::vector<LessonSummary> lessons = a.Lessons("B");
  ASSERT_EQ(lessons.size(), 2u);
  EXPECT_EQ(lessons[0].started, kNextDay);
  EXPECT_EQ(lessons[0].results, 1);
  EXPECT_EQ(lessons[1].class_name, Gbk("二班"));
  EXPECT_EQ(a.Lessons("").size(), 3u);
}

TEST_P(StoreTest, AQueuedResultIsWrittenOnceAfterARestart) {
  std::string key;
  {
    LessonStore store;
    ASSERT_TRUE(Open(&store, "A", kMorning));
    ASSERT_EQ(store.SaveResult("amy", ReportRow{3, 7, 1, 0, 0, 1000}, kMorning), 1);
    std::vector<SqlRow> rows;
    store.Engine()->Select("SELECT ResultKey FROM Results", {}, "t", &rows);
    ASSERT_EQ(rows.size(), 1u);
    key = rows[0][0].t;
  }
  // A server stopped after the database took the result but before the
  // queue forgot it, with a second result not yet written.
  ResultQueue queue;
  ASSERT_TRUE(queue.Open(folder_.Path() + "q/pending-results"));
  ASSERT_TRUE(queue.Push(PendingResult{key, 1, "amy", ReportRow{3, 7, 1, 0, 0, 1000}, kMorning, ""}));
  ASSERT_TRUE(queue.Push(PendingResult{"A/next", 1, "amy", ReportRow{3, 7, 2, 0, 0, 1000}, kNoon, ""}));

  LessonStore again;
  ASSERT_TRUE(Open(&again, "A", kNoon));
  EXPECT_EQ(again.Waiting(), 0u);
  EXPECT_EQ(StoredWithKey(key), 1);
  EXPECT_EQ(StoredWithKey("A/next"), 1);
  ASSERT_EQ(again.History("amy").size(), 2u);
  EXPECT_EQ(again.History("amy")[0].correct, 2);
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() + "q/pending-results"));
}

// Later states of one run cut off by lost connections take its row's place,
// stored or waiting; written again in the queue's order after a restart they
// leave it as it ended.
TEST_P(StoreTest, ARunCutOffIsOneRowThroughItsLaterStates) {
  const ReportRow first{1, 7, 10, 0, 0, 10000}, later{2, 7, 30, 1, 0, 30000}, end{3, 7, 50, 1, 0, 50000};
  std::string key;
  {
    LessonStore store;
    ASSERT_TRUE(Open(&store, "A", kMorning));
    ASSERT_EQ(store.SaveResult("amy", first, kMorning, &key), 1);
    ASSERT_FALSE(key.empty());
    ASSERT_EQ(store.SaveResult("amy", later, kMorning, &key), 1);
    std::vector<ResultRecord> rows = store.LessonResults();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].state, 2);
    EXPECT_EQ(rows[0].time_ms, 30000);
    EXPECT_EQ(rows[0].key, key);
    // An earlier state changes nothing.
    ASSERT_EQ(store.SaveResult("amy", first, kMorning, &key), 1);
    EXPECT_EQ(store.LessonResults()[0].time_ms, 30000);
  }
  // Its end waits behind an earlier copy of the cut-off state (a server
  // stopped before the queue forgot it): the lesson shows the end, once.
  ResultQueue queue;
  ASSERT_TRUE(queue.Open(folder_.Path() + "q/pending-results"));
  ASSERT_TRUE(queue.Push(PendingResult{key, 1, "amy", first, kMorning, ""}));
  ASSERT_TRUE(queue.Push(PendingResult{key, 1, "amy", end, kNoon, ""}));
  ASSERT_TRUE(queue.Push(PendingResult{key, 1, "amy", later, kNoon, ""}));
  LessonStore again;
  ASSERT_TRUE(Open(&again, "A", kNoon));
  EXPECT_EQ(again.Waiting(), 0u);
  EXPECT_EQ(StoredWithKey(key), 1);
  const std::vector<ResultRecord> rows = again.LessonResults();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FALSE(rows[0].Interrupted());
  EXPECT_EQ(rows[0].correct, 50);
  EXPECT_EQ(rows[0].at, kNoon);
}

// A learner is a 考号 with a name. Rows an earlier schema merged by name
// (two 张伟 in two rooms) are split by the 考号 of their lessons' logins,
// and from then on each keeps a history of its own.
TEST_P(StoreTest, TwoLearnersOfOneNameAreTwo) {
  const std::string zhang = Gbk("张伟");
  {
    std::unique_ptr<SqlEngine> engine = Engine();
    std::string error;
    ASSERT_TRUE(MigrateSchema(*engine, kMorning, &error, 4)) << error;
    // What that schema kept: one learner 张伟 with the last 考号 seen. (Keys
    // out of the way of the ones the engine gives.)
    const std::pair<const char*, DbParams> rows[] = {
        {"INSERT INTO Lessons (LessonId, StartedAt, Room, Class, RoomLesson) VALUES "
         "(101, '2026-12-01 08:00:00', 'A', '', 1), (102, '2026-12-01 09:00:00', 'B', '', 1)",
         {}},
        {"INSERT INTO Logins (LessonId, LoginId, LoginCode, Address, Flag, At) VALUES "
         "(101, ?, '1001', '', 0, '2026-12-01 08:01:00'), (102, ?, '2001', '', 0, '2026-12-01 09:01:00')",
         {zhang, zhang}},
        {"INSERT INTO Learners (LoginId, LoginCode, FirstSeen, LastSeen) VALUES "
         "(?, '2001', '2026-12-01 08:01:00', '2026-12-01 09:01:00')",
         {zhang}},
        {"INSERT INTO Results (LessonId, LoginId, FID, Correct, Wrong, Backspace, TimeMs, Speed, Accuracy, "
         "At, "
         "ResultKey) VALUES (101, ?, 7, 10, 0, 0, 60000, 10, 100, '2026-12-01 08:10:00', 'k1'), "
         "(102, ?, 7, 20, 0, 0, 60000, 20, 100, '2026-12-01 09:10:00', 'k2')",
         {zhang, zhang}}};
    for (const auto& [sql, params] : rows) ASSERT_EQ(engine->Execute(sql, params), 1) << sql;
  }
  LessonStore store;
  ASSERT_TRUE(Open(&store, "A", kMorning));
  // A third 张伟 signs in today with his own 考号.
  ASSERT_EQ(store.RecordLogin("3001", zhang, "127.0.0.1", 0, kMorning), 1);
  ASSERT_EQ(store.SaveResult(zhang, ReportRow{3, 7, 30, 0, 0, 60000}, kMorning, nullptr, "3001"), 1);

  std::vector<SqlRow> learners;
  store.Engine()->Select("SELECT LoginCode FROM Learners WHERE LoginId = ? ORDER BY LoginCode", {zhang}, "t",
                         &learners);
  ASSERT_EQ(learners.size(), 3u);
  EXPECT_EQ(learners[0][0].t, "1001");
  EXPECT_EQ(learners[1][0].t, "2001");
  EXPECT_EQ(learners[2][0].t, "3001");
  for (const auto& [code, correct] : {std::pair{"1001", 10}, {"2001", 20}, {"3001", 30}}) {
    const std::vector<ResultRecord> history = store.History(zhang, code);
    ASSERT_EQ(history.size(), 1u) << code;
    EXPECT_EQ(history[0].correct, correct);
    EXPECT_EQ(history[0].login_code, code);
  }
  EXPECT_EQ(store.History(zhang).size(), 3u);  // everyone of the name
}

TEST_P(StoreTest, MigratingAgainChangesNothing) {
  LessonStore store;
  ASSERT_TRUE(Open(&store, "A", kMorning));
  std::string error;
  ASSERT_TRUE(MigrateSchema(*store.Engine(), kNoon, &error)) << error;
  std::vector<SqlRow> rows;
  store.Engine()->Select("SELECT Version FROM SchemaVersions ORDER BY Version", {}, "i", &rows);
  ASSERT_EQ(rows.size(), static_cast<size_t>(LatestSchemaVersion()));
  EXPECT_EQ(rows.back()[0].i, LatestSchemaVersion());
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest,
                         ::testing::Values(SqlEngine::Kind::kSqlite, SqlEngine::Kind::kPostgresql),
                         [](const auto& info) {
                           return info.param == SqlEngine::Kind::kSqlite ? "Sqlite" : "Postgresql";
                         });

// A classroom.db of the first schema, with a result, as rooms have it.
TEST(LessonStore, AnOldRoomFileIsUpgradedKeepingItsResults) {
  TempFolder folder;
  const std::string file = Utf8ToGbk(folder.Path() + "classroom.db");
  ASSERT_EQ(CreateDatabaseFile(file), 1);
  {
    DbConnection db;
    ASSERT_EQ(db.Open("Provider=SQLite;Data Source=\"" + file + "\""), 1);
    ASSERT_EQ(db.Execute("CREATE TABLE [Lessons] ([LessonId] INTEGER PRIMARY KEY, [StartedAt] TEXT NOT NULL)"), 1);
    ASSERT_EQ(db.Execute("CREATE TABLE [Results] ([ResultNo] INTEGER PRIMARY KEY, [LessonId] INTEGER, "
                         "[LoginId] TEXT, [FID] INTEGER, [Correct] INTEGER, [Wrong] INTEGER, [Backspace] INTEGER, "
                         "[TimeMs] INTEGER, [Speed] REAL, [Accuracy] REAL, [At] TEXT)"),
              1);
    ASSERT_EQ(db.Execute("INSERT INTO [Lessons] VALUES (1, '2026-12-01 08:00:00')"), 1);
    ASSERT_EQ(db.Execute("INSERT INTO [Results] VALUES (1, 1, 'amy', 7, 5, 0, 0, 1000, 300.0, 100.0, "
                         "'2026-12-01 08:10:00')"),
              1);
  }
  LessonStore store;
  std::string error;
  ASSERT_TRUE(store.Open(folder.Path(), false, kMorning, &error)) << error;
  ASSERT_EQ(store.History("amy").size(), 1u);
  EXPECT_EQ(store.History("amy")[0].correct, 5);
  EXPECT_EQ(store.SaveResult("amy", ReportRow{3, 7, 6, 0, 0, 1000}, kMorning), 1);
  EXPECT_EQ(store.History("amy").size(), 2u);
}

TEST(LessonStore, AFolderThatCannotBeMadeFails) {
  TempFolder folder;
  const std::string file = folder.Write("plain-file", "x");
  LessonStore store;
  std::string error;
  EXPECT_FALSE(store.Open(file + "/data", false, kMorning, &error));
  EXPECT_FALSE(error.empty());
}

// The password of a school database comes from libpq's password file.
TEST(LessonStore, ThePasswordComesFromThePasswordFile) {
  const std::string missing = PgTestServer::Missing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  PgTestServer server;
  std::string error;
  ASSERT_TRUE(server.Start(&error, "s3cret")) << error;
  TempFolder folder;
  const std::string empty = folder.Write("empty.pgpass", "");
  const std::string good = folder.Write("good.pgpass", "*:*:*:quillmoor:s3cret\n");
  chmod(empty.c_str(), 0600);
  chmod(good.c_str(), 0600);
  setenv("PGPASSFILE", empty.c_str(), 1);
  EXPECT_EQ(OpenPostgresqlEngine(server.ConnInfo("postgres"), &error), nullptr);
  setenv("PGPASSFILE", good.c_str(), 1);
  EXPECT_NE(OpenPostgresqlEngine(server.ConnInfo("postgres"), &error), nullptr) << error;
  unsetenv("PGPASSFILE");
}

TEST(LessonStore, APasswordInTheConnectionStringIsRefusedUnshown) {
  for (const char* target : {"postgresql://teacher:s3cret@127.0.0.1/school",
                             "host=127.0.0.1 dbname=school password=s3cret"}) {
    std::string error;
    EXPECT_EQ(OpenSqlEngine(target, "", &error), nullptr);
    EXPECT_NE(error.find("~/.pgpass"), std::string::npos) << error;
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(OpenSqlEngine("mysql://x", "", &error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace quillmoor::classroom
