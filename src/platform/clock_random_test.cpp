/*
 * Tests the date text, tick counter and random generator, with a settable fake clock where exact
 * values matter and the system clock for loose bounds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/fake_clock.h"
#include "platform/random.h"

namespace quillmoor {
namespace {

TEST(Clock, FormatsTheStoredDateTimeText) {
  EXPECT_EQ(FormatDateTime({2006, 3, 5, 8, 7, 9}), "2006-03-05 08:07:09");
  EXPECT_EQ(FormatDateTime({2026, 12, 31, 23, 59, 59}), "2026-12-31 23:59:59");

  FakeClock clock;
  clock.SetNow({2010, 1, 2, 0, 0, 0});
  EXPECT_EQ(clock.NowText(), "2010-01-02 00:00:00");
}

TEST(Clock, TickDifferencesSurviveTheWrapAround) {
  FakeClock clock;
  // 256 ticks before the wrap. After 500 more the counter reads 244, and the unsigned subtraction
  // still yields 500.
  clock.SetTickCount(0xFFFFFF00u);
  const uint32_t last = clock.TickCount();
  clock.Advance(500);
  EXPECT_EQ(clock.TickCount() - last, 500u);
}

TEST(Clock, SystemClockIsSteadyAndGivesAPlausibleLocalTime) {
  Clock& clock = SystemClock();
  const uint32_t first = clock.TickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const uint32_t elapsed = clock.TickCount() - first;
  EXPECT_GE(elapsed, 20u);
  EXPECT_LT(elapsed, 10000u);
  // The keystroke tick is the same counter read coarsely: never ahead, and
  // behind by no more than the coarse clock's step.
  const uint32_t before = clock.TickCount();
  const uint32_t keystroke = clock.KeystrokeTick();
  const uint32_t after = clock.TickCount();
  // One extra ms is allowed because the keystroke tick cuts the current time and the start to
  // whole ms separately. With start 0.9 and now 2.0 it gives 2 - 0 = 2, where TickCount gives 1.
  EXPECT_LE(int64_t{keystroke}, int64_t{after} + 1) << "not ahead of the precise tick";
  // Widened to 64 bits so that a keystroke tick ahead of `before` gives a negative number, not a
  // huge one.
  EXPECT_LT(int64_t{before} - keystroke, 50) << "at most a few ms behind";
  const DateTime now = clock.Now();
  EXPECT_GE(now.year, 2020);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_EQ(clock.NowText().size(), 19u);
}

TEST(Random, SameSeedSameSequenceWithinRange) {
  Random fresh;
  Random seeded(12345);
  // Seeding again must wipe out the state left by 12345.
  seeded.Seed(1);
  // The C standard's example generator, which a fresh one starts as if seeded with 1.
  EXPECT_EQ(fresh.Next(), 16838);
  EXPECT_EQ(seeded.Next(), 16838);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(fresh.Next(), seeded.Next());

  Random r;
  r.Seed(42);
  std::vector<int> first;
  bool saw_high = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.Next();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, Random::kMax);
    // Shows that values come near the top of the range, not merely stay within it.
    saw_high = saw_high || v > 30000;
    if (i < 10) first.push_back(v);
  }
  EXPECT_TRUE(saw_high);
  r.Seed(42);
  for (int v : first) EXPECT_EQ(r.Next(), v);

  // Seeded through one call and read through another, so both must reach the same generator.
  SystemRandom().Seed(7);
  Random same(7);
  EXPECT_EQ(SystemRandom().Next(), same.Next());
}

}  // namespace
}  // namespace quillmoor
