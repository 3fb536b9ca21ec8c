#include "records/score_graph.h"

#include <gtest/gtest.h>

#include "foundation/data_set.h"
#include "records/records_test_util.h"
#include "store/test_database.h"

namespace quillmoor {
namespace {

std::vector<std::string> TickLabels(const GraphPicture& p) {
  // "0" and the four tick values come first.
  std::vector<std::string> labels;
  for (int i = 0; i < 5; ++i) labels.push_back(p.labels[static_cast<size_t>(i)].text);
  return labels;
}

class Graph : public ::testing::Test {
 protected:
  // Scores of one user and function; ids ascend, so `scores` comes back newest first.
  DataSet Load() {
    DataSet set;
    SelectFunctionScores(*t.db, "u", 5, &set);
    return set;
  }
  TestDatabase t;
};

TEST_F(Graph, ScaleRoundsTheFastestRunUpToAHundred) {
  // Speeds 0 ... 137 characters per minute (Correct in one minute), and a run
  // without time, which is drawn at 0 and sets no scale.
  for (int i = 0; i <= 137; i += 17) AddScore(*t.db, i, "u", 5, "f", i, 0, 60000);
  AddScore(*t.db, 500, "u", 5, "f", 137, 1, 60000);
  AddScore(*t.db, 501, "u", 5, "f", 101, 3, 0);
  ScoreGraph graph;
  graph.SetRows(Load());
  EXPECT_EQ(graph.Scale(), 200);
  const GraphPicture p = graph.Draw(600, 400, 0);
  EXPECT_EQ(TickLabels(p), (std::vector<std::string>{"0", "50", "100", "150", "200"}));
  // Tick k at h - 50 - k x (h - 110) / 4, its label 8 pixels higher.
  EXPECT_EQ(p.labels[1].y, 400 - 50 - 72 - 8);
  EXPECT_EQ(p.labels[4].y, 400 - 50 - 4 * 72 - 8);
  EXPECT_EQ(p.labels[5].text, Gbk("速度（字/分）"));
  EXPECT_EQ(p.labels[6].text, Gbk("测试"));
  EXPECT_EQ(p.labels[6].x, 600 - 40);
}

TEST_F(Graph, NoScoresGiveScaleOneAndZeroLabelsAndNoPoints) {
  ScoreGraph graph;
  graph.SetRows(Load());
  EXPECT_EQ(graph.Scale(), 1);
  const GraphPicture p = graph.Draw(600, 400, 0);
  EXPECT_EQ(TickLabels(p), (std::vector<std::string>{"0", "0", "0", "0", "0"}));
  EXPECT_TRUE(p.points.empty());
  EXPECT_EQ(p.lines.size(), 6u + 4u) << "two axes, four arrow strokes, four ticks";
  EXPECT_EQ(graph.MaxScrollPosition(), 0);
}

TEST_F(Graph, FortyFiveRunsShowTheThirtyOldestFirstAndTheNewestAtTheEnd) {
  // Run i types i + 1 characters in a minute, so each point's height names its run.
  for (int i = 0; i < 45; ++i) AddScore(*t.db, i, "u", 5, "f", 100 + i, 0, 60000);
  ScoreGraph graph;
  graph.SetRows(Load());
  ASSERT_EQ(graph.Scale(), 200);
  EXPECT_EQ(graph.MaxScrollPosition(), 15);
  const int w = 670, h = 310;  // (w - 70) / 30 = 20 pixels per run, (h - 110) / 200 = 1 pixel per speed
  auto speed_at = [&](const GraphLine& box) { return h - 50 - (box.y1 + 2); };

  GraphPicture first = graph.Draw(w, h, 0);
  ASSERT_EQ(first.points.size(), 30u);
  EXPECT_EQ(speed_at(first.points.front()), 100) << "oldest run on the left";
  EXPECT_EQ(speed_at(first.points.back()), 129);
  EXPECT_EQ(first.points[1].x1 + 2, 1 * 20 + 50);
  EXPECT_EQ(first.lines.size(), 10u + 29u) << "29 lines join 30 points";

  GraphPicture end = graph.Draw(w, h, graph.ClampScrollPosition(1000));
  ASSERT_EQ(end.points.size(), 30u);
  EXPECT_EQ(speed_at(end.points.front()), 115);
  EXPECT_EQ(speed_at(end.points.back()), 144) << "newest run on the right";
  EXPECT_EQ(graph.ClampScrollPosition(-4), 0);
}

TEST_F(Graph, HugeSpeedsDoNotOverflow) {
  AddScore(*t.db, 1, "u", 5, "f", 2000000000, 0, 1);  // in 1 ms
  ScoreGraph graph;
  graph.SetRows(Load());
  EXPECT_EQ(graph.Scale(), 120000000000000);
  const GraphPicture p = graph.Draw(600, 400, 0);
  ASSERT_EQ(p.points.size(), 1u);
  EXPECT_EQ(p.points[0].y1 + 2, 400 - 290 - 50);
}

}  // namespace
}  // namespace quillmoor
