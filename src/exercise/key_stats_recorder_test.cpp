/*
 * Tests the counting from two sides: whole typing sessions run through an InputArea with a fake
 * clock, and a bare recorder fed with code letters. Summary flattens the units into one string, so
 * a single comparison covers attempts, errors, corrections, times, typos and the order of the
 * units. The last two tests turn to UnitStats itself, its median and the round trip of its
 * histogram and typos through text.
 */
#include "exercise/key_stats_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exercise/typing_session.h"
#include "platform/fake_clock.h"
#include "platform/gbk.h"
#include "typing/line_layout.h"

namespace quillmoor {
namespace {

// "unit attempts/errors/corrections time-sum [typed-instead...]" per unit in
// the order first typed, separated by "; ". Enter shows as "CR".
std::string Summary(const std::vector<UnitStats>& units) {
  // "a 2/1/1 200 xx1" reads as two attempts at a, one error, one correction, 200 ms in all, and x
  // typed once in its place.
  std::string out;
  for (const UnitStats& u : units) {
    if (!out.empty()) out += "; ";
    const std::string unit = u.Unit == "\r" ? "CR" : GbkToUtf8(u.Unit);
    out += (u.Kind == UnitKind::kCodeLetter ? "code " : "") + unit + " " + std::to_string(u.Attempts) + "/" +
           std::to_string(u.Errors) + "/" + std::to_string(u.Corrections) + " " + std::to_string(u.TimeSum);
    for (const auto& [typed, n] : u.Typos)
      out += " " + (typed == "\r" ? "CR" : GbkToUtf8(typed)) + "x" + std::to_string(n);
  }
  return out;
}

// Types `strokes` (UTF-8; "\b" a backspace) into `material`, one stroke every
// 200 ms; a stroke starting with "~" comes after a 20 s pause instead.
std::string Typed(const std::string& material, const std::vector<std::string>& strokes,
                  IgnoreChar ignore = IgnoreChar::kNone) {
  FixedCellMeasure measure(12, 24);
  InputArea area(&measure);
  KeystrokeRules rules;
  rules.ignore = ignore;
  TypingSession session(area, rules);
  FakeClock clock;
  session.SetClock(&clock);
  area.SetListener(&session);
  area.SetView(0, 0, 1);
  // At 12 per narrow cell a line of 600 holds 50 letters, which is why the next-line case puts 50
  // letters before its b.
  area.SetLineWidths(600, 600);
  area.SetMaterial(EncodeCells(ByteString(Gbk(material))));
  area.SetAccepting(true);
  for (std::string stroke : strokes) {
    clock.Advance(stroke.starts_with("~") ? 20000 : 200);
    if (stroke.starts_with("~")) stroke.erase(0, 1);
    // The clock stands still within a stroke, so the two bytes of a Chinese character share one
    // tick. So do the 50 letters given as one stroke, whose time sum is therefore 0.
    for (char b : Gbk(stroke)) area.KeyInput(static_cast<unsigned char>(b));
  }
  return Summary(session.KeyStats().Units());
}

TEST(KeyStatsRecorder, CountsEachExpectedUnit) {
  // In the correction case x is untimed and the backspace restarts the clock, so the second a gets
  // 200 ms, not 400. In the capital letter case both cells count for the unit a, yet the second
  // "A" is wrong against "a": units fold case, the comparison does not. In the last case the
  // material's space must not show up in the expected text at all.
  struct Case {
    const char* name;
    const char* material;
    std::vector<std::string> strokes;
    IgnoreChar ignore;
    const char* expected;
  } cases[] = {
      {"first keystroke untimed",
       "abc",
       {"a", "b", "c"},
       IgnoreChar::kNone,
       "a 1/0/0 0; b 1/0/0 200; c 1/0/0 200"},
      {"error goes to the expected key", "ab", {"x", "b"}, IgnoreChar::kNone, "a 1/1/0 0 xx1; b 1/0/0 200"},
      {"correction of the unit typed over",
       "ab",
       {"x", "\b", "a", "b"},
       IgnoreChar::kNone,
       "a 2/1/1 200 xx1; b 1/0/0 200"},
      {"capital and small letter are one key", "Aa", {"A", "A"}, IgnoreChar::kNone, "a 2/1/0 200 Ax1"},
      {"Chinese characters",
       "中文中",
       {"中", "又", "中"},
       IgnoreChar::kNone,
       "中 2/0/0 200; 文 1/1/0 200 又x1"},
      {"Enter is a key",
       "a\r\nb",
       {"a", "\r", "b"},
       IgnoreChar::kNone,
       "a 1/0/0 0; CR 1/0/0 200; b 1/0/0 200"},
      {"early Enter is an error of the expected key",
       "ab\r\nc",
       {"a", "\r", "c"},
       IgnoreChar::kNone,
       "a 1/0/0 0; b 1/1/0 200 CRx1; c 1/0/0 200"},
      {"an error on the next line goes to that line's key",
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab",
       {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "x"},
       IgnoreChar::kNone,
       "a 50/0/0 0; b 1/1/0 200 xx1"},
      {"a pause is no keystroke time", "ab", {"a", "~b"}, IgnoreChar::kNone, "a 1/0/0 0; b 1/0/0 0"},
      {"space typed for the learner is no attempt",
       "a bc",
       {"a", "b", "\b", "\b", "a"},
       IgnoreChar::kSpace,
       "a 2/0/1 200; b 1/0/1 200"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Typed(c.material, c.strokes, c.ignore), c.expected) << c.name;
  }
}

// The Wubi input method's keys: each letter counts against the letter the
// expected character's code has there.
TEST(KeyStatsRecorder, CodeLettersAgainstTheExpectedCode) {
  KeyStatsRecorder recorder;
  // Any character but this one has an empty code, the answer for an unknown character.
  recorder.SetCodeLookup([](const std::string& character) {
    return character == Gbk("中") ? std::string("khk") : std::string();
  });
  const Cell zhong(static_cast<unsigned char>(Gbk("中")[0]), static_cast<unsigned char>(Gbk("中")[1]));
  uint32_t tick = 1000;
  // The keys fall at 1100 to 1500. The backspace at 1300 removes j without restarting the clock,
  // so h at 1400 is timed from j at 1200 and gets 200 ms.
  for (int key : {int{'k'}, int{'j'}, 8, int{'h'}, int{'k'}})
    recorder.CodeKey(static_cast<unsigned char>(key), tick += 100);
  recorder.Typed(zhong, zhong, false, tick += 100);
  // Typed as "kkk" against "khk", the middle letter is an error of h. With 300 ms for each letter,
  // k adds up to 100 + 300 + 300 = 700 and h to 200 + 300 = 500.
  for (int key : {'k', 'k', 'k'}) recorder.CodeKey(static_cast<unsigned char>(key), tick += 300);
  recorder.Typed(zhong, zhong, false, tick += 100);
  // The character is timed from one typed cell to the next, 1600 to 2600, and the first has no
  // time. j comes first because its slot is made at the backspace, before any letter is counted
  // against the code.
  EXPECT_EQ(Summary(recorder.Units()),
            "code j 0/0/1 0; code k 4/0/0 700; code h 2/1/0 500 kx1; 中 2/0/0 1000");
}

TEST(KeyStatsRecorder, MedianFromTheHistogram) {
  UnitStats u;
  // An empty histogram gives 0, which Confidence takes as no usable time.
  EXPECT_EQ(u.MedianMs(), 0.0);
  // Three of the four times lie from 120 to 140, so the 900 must not pull the median up as it does
  // the mean, which is 322.5. The bounds are loose because buckets do not keep exact times.
  for (uint32_t ms : {120u, 130u, 140u, 900u}) ++u.Histogram[static_cast<size_t>(TimeBucketOf(ms))];
  EXPECT_GT(u.MedianMs(), 100.0);
  EXPECT_LT(u.MedianMs(), 150.0);
  EXPECT_EQ(DecodeHistogram(EncodeHistogram(u.Histogram)), u.Histogram);
  u.AddTypo(Gbk("又"), 2);
  u.AddTypo("x");
  EXPECT_EQ(DecodeTypos(EncodeTypos(u.Typos)), u.Typos);
  EXPECT_TRUE(DecodeTypos("zz=1 00").empty()) << "a damaged list gives nothing, not a crash";
}

TEST(KeyStatsRecorder, ATypoMadeOftenAfterSixOneOffsIsKept) {
  UnitStats u;
  // Six single typos come before g, so keeping the first ones to arrive would lose it; g must
  // survive the encoding and lead the list by its count of 3.
  for (const char* once : {"a", "b", "c", "d", "e", "f"}) u.AddTypo(once);
  for (int i = 0; i < 3; ++i) u.AddTypo("g");
  const auto kept = DecodeTypos(EncodeTypos(u.Typos));
  // ASSERT stops the test on a wrong size, so front() is not called on an empty list.
  ASSERT_EQ(kept.size(), kKeptTypos);
  EXPECT_EQ(kept.front(), (std::pair<std::string, int32_t>{"g", 3}));
}

}  // namespace
}  // namespace quillmoor
