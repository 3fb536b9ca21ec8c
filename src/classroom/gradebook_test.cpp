/*
 * Checks the gradebook on small hand-made lists of results, from BuildGradebook through to the
 * figures and the exact CSV text. The first test covers grouping, sums and the file's layout, the
 * second the class statistics with odd, even and empty sets of learners.
 */
#include "classroom/gradebook.h"

#include <gtest/gtest.h>

#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

// Makes a result as the store would hold it, with name and class in GBK. State 3 is a finished
// run; the tests pass 1 and 2 for runs cut off.
ResultRecord Result(const char* code, const char* name, int fid, double speed, double accuracy, int time_ms,
                    int state = 3) {
  ResultRecord r;
  r.login_code = code;
  r.login_id = Gbk(name);
  r.class_name = Gbk("高一(3)班");
  r.fid = fid;
  r.speed = speed;
  r.accuracy = accuracy;
  r.time_ms = time_ms;
  r.state = state;
  return r;
}

TEST(Gradebook, OneLinePerLearnerWithEachFunctionsFigures) {
  const std::vector<ResultRecord> results = {
      Result("1002", "李四", 221, 30, 90, 60000),     Result("1001", "张三", 111, 120, 96, 120000),
      Result("1001", "张三", 111, 80, 100, 60000),    Result("1001", "张三", 221, 40, 95, 60000),
      Result("1001", "张三", 221, 900, 50, 30000, 1),  // cut off: only its time counts
      Result("2001", "张三", 111, 10, 90, 60000),      // another 张三: a line of his own
  };
  const Gradebook book = BuildGradebook(results);
  ASSERT_EQ(book.fids, (std::vector<int>{111, 221}));
  ASSERT_EQ(book.rows.size(), 3u);
  const GradebookRow& zhang = book.rows[0];
  EXPECT_EQ(zhang.login_code, "1001");
  const GradebookCell& english = zhang.functions.at(111);
  EXPECT_EQ(english.runs, 2);
  EXPECT_DOUBLE_EQ(english.best_speed, 120);
  // (120 + 80) / 2 for the speed; the accuracy is (96 + 100) / 2.
  EXPECT_DOUBLE_EQ(english.AverageSpeed(), 100);
  EXPECT_DOUBLE_EQ(english.AverageAccuracy(), 98);
  EXPECT_EQ(zhang.functions.at(221).runs, 1);
  EXPECT_DOUBLE_EQ(zhang.functions.at(221).best_speed, 40);
  // 120000 + 60000 + 60000, and 30000 of the run cut off.
  EXPECT_EQ(zhang.time_ms, 270000);

  // The second name begins with "=", which a spreadsheet would read as a formula; the expected
  // headers carry an apostrophe before it.
  const std::string csv = GradebookCsv(book, [](int fid) { return fid == 111 ? "英文打字" : "=中文"; });
  const std::string expected =
      "\xEF\xBB\xBF考号,姓名,班级,英文打字 次数,英文打字 最高速度,英文打字 平均速度,英文打字 平均正确率,"
      "'=中文 次数,'=中文 最高速度,'=中文 平均速度,'=中文 平均正确率,练习总时间（分钟）\r\n"
      "1001,张三,高一(3)班,2,120.0,100.0,98.0%,1,40.0,40.0,95.0%,4.5\r\n"
      "1002,李四,高一(3)班,,,,,1,30.0,30.0,90.0%,1.0\r\n"
      "2001,张三,高一(3)班,1,10.0,10.0,90.0%,,,,,1.0\r\n";
  EXPECT_EQ(csv, expected);
}

TEST(Gradebook, TheClassFiguresOfAFunctionTakeEachLearnersBest) {
  const std::vector<ResultRecord> results = {
      Result("1", "a", 111, 100, 90, 1), Result("1", "a", 111, 140, 100, 1),
      Result("2", "b", 111, 60, 80, 1),  Result("3", "c", 111, 300, 40, 1, 2),  // cut off: not counted
      Result("4", "d", 111, 90, 70, 1),  Result("5", "e", 221, 20, 99, 1),
  };
  const FunctionFigures f = FiguresOf(BuildGradebook(results), 111);
  // Learners 1, 2 and 4: the third has only a run cut off, the fifth practised another function.
  EXPECT_EQ(f.learners, 3);
  EXPECT_DOUBLE_EQ(f.average, (140 + 60 + 90) / 3.0);
  EXPECT_DOUBLE_EQ(f.median, 90);
  EXPECT_DOUBLE_EQ(f.lowest, 60);
  EXPECT_DOUBLE_EQ(f.highest, 140);
  // Learner 1 enters with the mean of his two runs, (90 + 100) / 2 = 95.
  EXPECT_DOUBLE_EQ(f.accuracy, (95 + 80 + 70) / 3.0);
  // Bests of 100 and 60 give 80.
  EXPECT_DOUBLE_EQ(FiguresOf(BuildGradebook({results[0], results[2]}), 111).median, 80)
      << "even: the middle two";
  EXPECT_EQ(FiguresOf(BuildGradebook(results), 999).learners, 0);
}

}  // namespace
}  // namespace quillmoor::classroom
