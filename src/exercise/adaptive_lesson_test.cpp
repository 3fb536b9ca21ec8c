#include "exercise/adaptive_lesson.h"

#include <gtest/gtest.h>

#include "exercise/key_stats_test_util.h"
#include "platform/gbk.h"
#include "platform/random.h"

namespace quillmoor {
namespace {

using testing::TypedUnit;

// Keys: every letter of `good` mastered (fast, no errors), plus `extra`.
std::vector<UnitSummary> Ranked(const std::string& good, std::vector<UnitStats> extra = {}) {
  for (char c : good) extra.push_back(TypedUnit(UnitKind::kKey, std::string(1, c), 20, 0, 200));
  return Summarise(extra, KeyTargets{});
}

const std::vector<std::string>& EnglishTexts() {
  static const std::vector<std::string> texts = {
      "The rain on the roof is a nice sound at night. Rita and her sister read in the train.\r\n"
      "Dinner is at nine. Our teacher told us a story about a rat, a tree and the north star.\r\n",
      Gbk("river n. 河流\r\nrose n. 玫瑰\r\nstone n. 石头\r\n")};
  return texts;
}

TEST(AdaptiveLesson, ConfidenceIsTheWeakerOfSpeedAndAccuracy) {
  const KeyTargets targets;  // 150 keys a minute (400 ms), 95 %
  struct Case {
    int attempts, errors;
    uint32_t ms;
    double low, high;
  } cases[] = {
      {0, 0, 0, 0.0, 0.0},       // never typed
      {20, 0, 200, 1.0, 1.1},    // fast and right: judged by accuracy
      {20, 0, 800, 0.45, 0.55},  // slow: about half the target speed
      {20, 10, 200, 0.5, 0.55},  // half of them wrong
  };
  for (const Case& c : cases) {
    const double confidence = Confidence(TypedUnit(UnitKind::kKey, "a", c.attempts, c.errors, c.ms), targets);
    EXPECT_GE(confidence, c.low) << c.attempts << " " << c.errors << " " << c.ms;
    EXPECT_LE(confidence, c.high) << c.attempts << " " << c.errors << " " << c.ms;
  }
}

TEST(AdaptiveLesson, LettersAreIntroducedByFrequencyOnceTheKnownOnesAreConfident) {
  const KeyTargets targets;
  EXPECT_EQ(KnownLetters({}, targets), "etaoin");
  EXPECT_EQ(KnownLetters(Ranked("etaoi", {TypedUnit(UnitKind::kKey, "n", 20, 8, 200)}), targets), "etaoin")
      << "n is not confident yet";
  EXPECT_EQ(KnownLetters(Ranked("etaoin"), targets), "etaoins");
  EXPECT_EQ(KnownLetters(Ranked("etaoinshrdlcumwfgypbvkjxqz"), targets), "etaoinshrdlcumwfgypbvkjxqz");
  // A letter practised elsewhere (an article) is known, weak or not.
  EXPECT_EQ(KnownLetters(Ranked("e", {TypedUnit(UnitKind::kKey, "r", 20, 9, 900)}), targets), "etaoinshr");
}

TEST(AdaptiveLesson, EnglishFocusAndItsShareOfTheWords) {
  struct Case {
    const char* name;
    std::vector<UnitSummary> ranked;
    const char* focus;
  } cases[] = {
      {"no statistics: the most frequent letter", {}, "e"},
      {"the least confident known key",
       Ranked("etaoinshd",
              {TypedUnit(UnitKind::kKey, "r", 20, 6, 300), TypedUnit(UnitKind::kKey, "t", 20, 2, 300)}),
       "r"},
      {"a slow key counts like a wrong one",
       Ranked("etaoinsrd", {TypedUnit(UnitKind::kKey, "h", 20, 0, 1500)}), "h"},
      {"a new letter once all are confident", Ranked("etaoin"), "s"},
  };
  for (const Case& c : cases) {
    Random random(7);
    const AdaptiveLesson lesson =
        MakeAdaptiveLesson(AdaptiveKind::kEnglish, c.ranked, EnglishTexts(), KeyTargets{}, random);
    ASSERT_EQ(lesson.FocusUnits, std::vector<std::string>{c.focus}) << c.name;
    EXPECT_GE(lesson.Words, 30) << c.name;
    EXPECT_GE(lesson.FocusWords * 10, lesson.Words * 8) << c.name << ": " << lesson.Material;
    EXPECT_EQ(lesson.Material.find_first_not_of(lesson.KnownLetters + " "), std::string::npos)
        << c.name << ": only known letters in " << lesson.Material;
    EXPECT_FALSE(lesson.Reason.empty()) << c.name;
  }
}

TEST(AdaptiveLesson, ChineseDrillsTheWeakCharactersInRealPhrases) {
  const std::vector<std::string> texts = {
      Gbk("秋天的雨，是一把钥匙。它带着清香，把秋天的大门打开了。雨滴落在小河里，河水很清。秋风吹过。")};
  const std::vector<UnitSummary> ranked =
      Summarise(std::vector<UnitStats>{TypedUnit(UnitKind::kCharacter, Gbk("雨"), 6, 3, 2000),
                                       TypedUnit(UnitKind::kCharacter, Gbk("的"), 20, 0, 600)},
                KeyTargets{});
  for (AdaptiveKind kind : {AdaptiveKind::kChinese, AdaptiveKind::kWubi}) {
    Random random(3);
    const AdaptiveLesson lesson = MakeAdaptiveLesson(kind, ranked, texts, KeyTargets{}, random);
    ASSERT_FALSE(lesson.FocusUnits.empty());
    EXPECT_EQ(lesson.FocusUnits[0], Gbk("雨")) << "the weakest character first";
    EXPECT_EQ(std::count(lesson.FocusUnits.begin(), lesson.FocusUnits.end(), Gbk("的")), 0) << "mastered";
    EXPECT_GE(lesson.FocusWords * 10, lesson.Words * 8) << GbkToUtf8(lesson.Material);
    EXPECT_NE(lesson.Reason.find(Gbk("雨")), std::string::npos);
  }
  Random random(3);
  const AdaptiveLesson fresh = MakeAdaptiveLesson(AdaptiveKind::kChinese, {}, texts, KeyTargets{}, random);
  ASSERT_FALSE(fresh.FocusUnits.empty());
  EXPECT_EQ(fresh.FocusUnits[0], Gbk("秋")) << "no statistics: the most frequent characters of the material";
}

}  // namespace
}  // namespace quillmoor
