/*
 * Checks the figure texts and the counting of typed results against tables of worked cases. Each
 * figures case passes one ExerciseStats value through the function for a display place and
 * compares the texts, turning GBK into UTF-8 where a Chinese unit is attached. The counting test
 * instead carries one stats object and one history through all its steps, so the order of its rows
 * matters.
 */
#include "exercise/figures.h"

#include <gtest/gtest.h>

#include "platform/gbk.h"

namespace quillmoor {
namespace {

// time_ms is in milliseconds; fields not named here keep their defaults.
ExerciseStats Stats(int correct, int wrong, int time_ms, int material) {
  ExerciseStats s;
  s.Correct = correct;
  s.Wrong = wrong;
  s.TotalTime = time_ms;
  s.MaterialChars = material;
  return s;
}

// The panel truncates speed: 1239 characters in 600000 ms are 123.9 a minute, shown as 123, while
// progress is 1239 / 2000 = 61.95%. The row with -5 ms shows that a negative time counts as no
// time, giving speed 0 and 00:00.
TEST(FiguresTest, StatisticsPanel) {
  struct Case {
    ExerciseStats stats;
    const char *speed, *accuracy, *correct, *wrong, *time, *progress;
  } cases[] = {
      {Stats(0, 0, 0, 100), "0字/分", "0.00%", "0", "0", "00:00", "0.00%"},
      {Stats(0, 0, 0, 0), "0字/分", "0.00%", "0", "0", "00:00", ""},  // no progress drawn
      {Stats(1239, 0, 600000, 2000), "123字/分", "100.00%", "1239", "0", "10:00", "61.95%"},
      {Stats(101, 0, 0, 400), "0字/分", "100.00%", "101", "0", "00:00", "25.25%"},  // no time yet, no speed
      {Stats(3, 0, -5, 4), "0字/分", "100.00%", "3", "0", "00:00", "75.00%"},
      {Stats(2, 1, 59999, 3), "2字/分", "66.67%", "2", "1", "00:59", "100.00%"},
      {Stats(2, 1, 60000, 3), "2字/分", "66.67%", "2", "1", "01:00", "100.00%"},
  };
  for (const Case& c : cases) {
    PanelFigures f = PanelFiguresOf(c.stats);
    EXPECT_EQ(GbkToUtf8(f.speed), c.speed);
    EXPECT_EQ(f.accuracy, c.accuracy);
    EXPECT_EQ(f.correct, c.correct);
    EXPECT_EQ(f.wrong, c.wrong);
    EXPECT_EQ(f.time, c.time);
    EXPECT_EQ(f.progress, c.progress);
  }
}

// 30 results in 60000 ms give 30 a minute whatever the unit, as only the suffix changes. With 100
// material characters progress would read 30.00%, so the empty text comes from the style flag
// alone.
TEST(FiguresTest, DrillUnitsAndFreeInputWithoutProgress) {
  const ExerciseStats s = Stats(30, 0, 60000, 100);
  EXPECT_EQ(GbkToUtf8(PanelFiguresOf(s, {SpeedUnit::kAnswers, true}).speed), "30题/分");
  EXPECT_EQ(GbkToUtf8(PanelFiguresOf(s, {SpeedUnit::kWords, true}).speed), "30词/分");
  EXPECT_EQ(PanelFiguresOf(s, {SpeedUnit::kCharacters, false}).progress, "");
  EXPECT_EQ(GbkToUtf8(ResultFiguresOf(s, SpeedUnit::kWords).speed), "30.00词/分");
}

// Unlike the panel, this dialog leaves a figure empty when its divisor is zero: 3 correct in 0 ms
// still has an accuracy but no speed.
TEST(FiguresTest, ResultDialog) {
  struct Case {
    ExerciseStats stats;
    const char *correct, *wrong, *time, *accuracy, *speed;
  } cases[] = {
      {Stats(0, 0, 0, 10), "0", "0", "0秒", "", ""},  // nothing typed, no time: empty texts
      {Stats(1239, 0, 600000, 0), "1239", "0", "600秒", "100.00%", "123.90字/分"},
      {Stats(2, 1, 59999, 0), "2", "1", "59秒", "66.67%", "2.00字/分"},
      {Stats(2, 1, 60000, 0), "2", "1", "60秒", "66.67%", "2.00字/分"},
      {Stats(3, 0, 0, 0), "3", "0", "0秒", "100.00%", ""},
  };
  for (const Case& c : cases) {
    ResultFigures f = ResultFiguresOf(c.stats);
    EXPECT_EQ(f.correct, c.correct);
    EXPECT_EQ(f.wrong, c.wrong);
    EXPECT_EQ(GbkToUtf8(f.time), c.time);
    EXPECT_EQ(f.accuracy, c.accuracy);
    EXPECT_EQ(GbkToUtf8(f.speed), c.speed);
  }
}

// List and export share their numbers and differ in the speed's unit. For 2 correct in 1999 ms,
// 120000 / 1999 is 60.03 in the list and 60 in the graph's integer division; the time drops to 1
// whole second.
TEST(FiguresTest, ScoreListExportAndGraph) {
  struct Case {
    ExerciseStats stats;
    const char *list_speed, *export_speed, *accuracy, *total, *time;
    int64_t graph;
  } cases[] = {
      {Stats(0, 0, 0, 0), "0.00字／分", "0.00", "0.00%", "0", "0", 0},
      {Stats(1239, 0, 600000, 0), "123.90字／分", "123.90", "100.00%", "1239", "600", 123},
      {Stats(5, 0, 0, 0), "0.00字／分", "0.00", "100.00%", "5", "0", 0},
      {Stats(2, 2, 1999, 0), "60.03字／分", "60.03", "50.00%", "4", "1", 60},
      // Correct x 60000 no longer fits 32 bits here.
      {Stats(40000, 0, 3600000, 0), "666.67字／分", "666.67", "100.00%", "40000", "3600", 666},
  };
  for (const Case& c : cases) {
    ScoreFigures list = ScoreListFiguresOf(c.stats);
    ScoreFigures out = ExportFiguresOf(c.stats);
    EXPECT_EQ(GbkToUtf8(list.speed), c.list_speed);
    EXPECT_EQ(out.speed, c.export_speed);
    EXPECT_EQ(list.accuracy, c.accuracy);
    EXPECT_EQ(out.accuracy, c.accuracy);
    EXPECT_EQ(list.total, c.total);
    EXPECT_EQ(list.time, c.time);
    EXPECT_EQ(out.time, c.time);
    EXPECT_EQ(GraphSpeed(c.stats.Correct, c.stats.TotalTime), c.graph);
  }
}

// Each row holds a code, its delta and the totals expected afterwards. The 0x0A0D row adds 3 to
// Wrong as one entry, so a single backspace takes all 3 back. A delta of 0 is remembered too and
// uses up one backspace.
TEST(CountTypedResultTest, BackspacesUndoTheLastResults) {
  struct Step {
    uint16_t code;
    int delta;
    int correct, wrong;
  };
  const Step steps[] = {
      {0x6100, 1, 1, 0},  {0x6200, 1, 2, 0},  {0x6300, 1, 3, 0}, {0x7800, -1, 3, 1},
      {0x0800, 0, 3, 0},  {0x0800, 0, 2, 0},  {0x0800, 0, 1, 0}, {0x0A0D, -3, 1, 3},
      {0x0800, 0, 1, 0},  {0x0800, 0, 0, 0},  {0x0800, 0, 0, 0},  // empty history: nothing
      {0x6100, 0, 0, 0},  {0x0800, 0, 0, 0},                      // a 0 entry undoes nothing
  };
  ExerciseStats stats;
  ResultHistory history;
  for (const Step& s : steps) {
    CountTypedResult(stats, history, s.code, s.delta);
    EXPECT_EQ(stats.Correct, s.correct);
    EXPECT_EQ(stats.Wrong, s.wrong);
  }
  // Gives the counters, the text and the history something to lose, so the checks after ResetStats
  // cannot pass on values that were already empty.
  stats.KeyCount = 7;
  stats.StartTime = "2026-01-01 00:00:00";
  history.Push(1);
  ResetStats(stats, history);
  EXPECT_EQ(stats.KeyCount, 0);
  EXPECT_TRUE(stats.StartTime.empty());
  EXPECT_TRUE(history.IsEmpty());
}

}  // namespace
}  // namespace quillmoor
