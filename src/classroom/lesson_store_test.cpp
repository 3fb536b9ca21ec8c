#include "classroom/lesson_store.h"

#include <gtest/gtest.h>

#include "platform/gbk.h"
#include "platform/temp_folder.h"

namespace quillmoor::classroom {
namespace {

constexpr const char* kMorning = "2026-12-18 08:00:00";
constexpr const char* kNoon = "2026-12-18 12:00:00";
constexpr const char* kNextDay = "2026-12-19 08:00:00";

TEST(LessonStore, KeepsResultsWithTheirFiguresAndNewestFirst) {
  TempFolder folder;
  LessonStore store;
  std::string error;
  ASSERT_TRUE(store.Open(folder.path() + "data/sub", false, kMorning, &error)) << error;
  const std::string amy = Gbk("张三");
  ASSERT_EQ(store.SaveResult(amy, ReportRow{3, 1203, 150, 50, 4, 60000}, kMorning), 1);
  ASSERT_EQ(store.SaveResult(amy, ReportRow{3, 1203, 0, 0, 0, 0}, kNoon), 1);
  ASSERT_EQ(store.SaveResult("bob", ReportRow{3, 7, 10, 0, 0, 30000}, kNoon), 1);

  const std::vector<ResultRecord> results = store.LessonResults();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].login_id, "bob");
  EXPECT_EQ(results[2].login_id, amy);
  EXPECT_DOUBLE_EQ(results[2].speed, 150.0);  // 150 correct in one minute
  EXPECT_DOUBLE_EQ(results[2].accuracy, 75.0);
  EXPECT_EQ(results[2].backspace, 4);
  EXPECT_EQ(results[2].at, kMorning);
  EXPECT_DOUBLE_EQ(results[1].speed, 0.0);  // no time ran, nothing typed
  EXPECT_DOUBLE_EQ(results[1].accuracy, 0.0);
  EXPECT_EQ(store.History(amy).size(), 2u);
  EXPECT_TRUE(store.History("nobody").empty());
}

TEST(LessonStore, ARestartTheSameDayGoesOnWithTheLesson) {
  TempFolder folder;
  std::string error;
  int first = 0;
  {
    LessonStore store;
    ASSERT_TRUE(store.Open(folder.path(), false, kMorning, &error));
    first = store.lesson();
    Learner amy;
    amy.login_id = Gbk("张三");
    amy.login_code = "1001";
    amy.address = "127.0.0.1";
    amy.report = ReportRow{1, 1203, 20, 2, 1, 9000};
    amy.has_report = true;
    amy.control = 2;
    amy.report_at = kMorning;
    ASSERT_EQ(store.SaveProgress({&amy}), 1);
    amy.report.correct = 30;
    ASSERT_EQ(store.SaveProgress({&amy}), 1);  // the latest replaces the row
    ASSERT_EQ(store.SaveResult(amy.login_id, amy.report, kMorning), 1);
    ASSERT_EQ(store.RecordLogin("1001", amy.login_id, "127.0.0.1", 0, kMorning), 1);
  }
  LessonStore again;
  ASSERT_TRUE(again.Open(folder.path(), false, kNoon, &error));
  EXPECT_EQ(again.lesson(), first);
  const std::vector<Learner> learners = again.LoadLearners();
  ASSERT_EQ(learners.size(), 1u);
  EXPECT_EQ(learners[0].login_id, Gbk("张三"));
  EXPECT_EQ(learners[0].report.correct, 30);
  EXPECT_EQ(learners[0].report.total_time, 9000);
  EXPECT_EQ(learners[0].control, 2);
  EXPECT_EQ(learners[0].connection, 0);
  EXPECT_EQ(again.LessonResults().size(), 1u);

  LessonStore tomorrow;
  ASSERT_TRUE(tomorrow.Open(folder.path(), false, kNextDay, &error));
  EXPECT_NE(tomorrow.lesson(), first);
  EXPECT_TRUE(tomorrow.LoadLearners().empty());
  EXPECT_TRUE(tomorrow.LessonResults().empty());
  EXPECT_EQ(tomorrow.History(Gbk("张三")).size(), 1u);  // history spans lessons

  LessonStore fresh;
  ASSERT_TRUE(fresh.Open(folder.path(), true, kNextDay, &error));
  EXPECT_GT(fresh.lesson(), tomorrow.lesson());
}

TEST(LessonStore, AFolderThatCannotBeMadeFails) {
  TempFolder folder;
  const std::string file = folder.Write("plain-file", "x");
  LessonStore store;
  std::string error;
  EXPECT_FALSE(store.Open(file + "/data", false, kMorning, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace quillmoor::classroom
