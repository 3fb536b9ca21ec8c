/*
 * Checks the lesson maker from its confidence figures up to finished English, Chinese and Wubi
 * material. Statistics are made up with TypedUnit and ranked by Summarise, as the lesson code
 * expects them, and a generator with a fixed seed makes each lesson repeatable. The tests look at
 * the focus chosen, its share of the items and which items may appear at all, not at exact
 * material.
 */
#include "exercise/adaptive_lesson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "exercise/key_stats_test_util.h"
#include "platform/gbk.h"
#include "platform/random.h"

namespace quillmoor {
namespace {

using testing::TypedUnit;

// Keys: every letter of `good` mastered (fast, no errors), plus `extra`.
std::vector<UnitSummary> Ranked(const std::string& good, std::vector<UnitStats> extra = {}) {
  // Twenty attempts, no errors and 200 ms, half the 400 ms target, make a letter confident.
  // `extra` is taken by value, so it can be extended here before the ranking.
  for (char c : good) extra.push_back(TypedUnit(UnitKind::kKey, std::string(1, c), 20, 0, 200));
  return Summarise(extra, KeyTargets{});
}

const std::vector<std::string>& EnglishTexts() {
  // The last text is a word list: its lines contain Chinese, so they should yield just river, rose
  // and stone.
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
  // With the targets above, the expected ranges follow from two ratios, the lower of which counts.
  // Twenty right at 200 ms give 2.0 for speed but 1 / 0.95 = 1.05 for accuracy; 800 ms gives 400 /
  // 800 = 0.5; ten wrong of twenty give 0.5 / 0.95 = 0.53.
  for (const Case& c : cases) {
    const double confidence = Confidence(TypedUnit(UnitKind::kKey, "a", c.attempts, c.errors, c.ms), targets);
    EXPECT_GE(confidence, c.low) << c.attempts << " " << c.errors << " " << c.ms;
    EXPECT_LE(confidence, c.high) << c.attempts << " " << c.errors << " " << c.ms;
  }
}

TEST(AdaptiveLesson, LettersAreIntroducedByFrequencyOnceTheKnownOnesAreConfident) {
  const KeyTargets targets;
  EXPECT_EQ(KnownLetters({}, targets), "etaoin");
  // Eight errors in twenty leave 60 % right, under the 95 % target, so the seventh letter is held
  // back.
  EXPECT_EQ(KnownLetters(Ranked("etaoi", {TypedUnit(UnitKind::kKey, "n", 20, 8, 200)}), targets), "etaoin")
      << "n is not confident yet";
  EXPECT_EQ(KnownLetters(Ranked("etaoin"), targets), "etaoins");
  // With the whole alphabet confident there is no further letter to add.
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
    // Created anew for each case, so that a case's words do not depend on the cases before it.
    Random random(7);
    const AdaptiveLesson lesson =
        MakeAdaptiveLesson(AdaptiveKind::kEnglish, c.ranked, EnglishTexts(), KeyTargets{}, random);
    ASSERT_EQ(lesson.FocusUnits, std::vector<std::string>{c.focus}) << c.name;
    EXPECT_GE(lesson.Words, 30) << c.name;
    // Eight in ten is asked for although the lesson aims at nine, which leaves some room: 36 focus
    // words of 40 compare as 360 against 320.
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
  // The focus is chosen the same way for both kinds, so the same expectations apply; only the
  // items differ.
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
  // 秋 is in three phrases of the text, and no other character is in more than two, so the result
  // does not hang on how ties are ordered.
  EXPECT_EQ(fresh.FocusUnits[0], Gbk("秋")) << "no statistics: the most frequent characters of the material";
}

// The items of a lesson: its material split at spaces, commas and the full stop.
std::vector<std::string> Items(const std::string& material) {
  std::vector<std::string> items;
  std::string item;
  const std::string comma = Gbk("，"), stop = Gbk("。");
  for (size_t i = 0; i <= material.size(); ++i) {
    // The size test comes first, so the end of the text closes the last item before material[i] is
    // read.
    const bool end = i == material.size() || material[i] == ' ' || material.compare(i, 2, comma) == 0 ||
                     material.compare(i, 2, stop) == 0;
    if (!end) {
      item += material[i];
      continue;
    }
    // Converted to UTF-8 so that items can be compared with the plain literals in the tests.
    if (!item.empty()) items.push_back(GbkToUtf8(item));
    item.clear();
    // Commas and full stops take two bytes; this skips the second one, while a space needs no
    // extra step.
    if (i < material.size() && material[i] != ' ') ++i;
  }
  return items;
}

// A weak character found only in a long clause is drilled in that clause
// whole, not in a piece cut out of it; for Wubi, in the words of it the code
// table knows, never in a character and its neighbour.
TEST(AdaptiveLesson, ChineseItemsAreWholePhrasesAndWubiItemsRealWords) {
  // Eighteen characters, beyond the ten a phrase may normally have, so this clause is used only
  // because no shorter phrase holds 雨.
  const std::string clause = "秋雨绵绵下个不停地落在远处的山坡上面";
  const std::vector<std::string> texts = {Gbk(clause + "，天晴了。")};
  const std::vector<UnitSummary> ranked =
      Summarise(std::vector<UnitStats>{TypedUnit(UnitKind::kCharacter, Gbk("雨"), 6, 3, 2000)}, KeyTargets{});
  Random random(5);
  const AdaptiveLesson chinese =
      MakeAdaptiveLesson(AdaptiveKind::kChinese, ranked, texts, KeyTargets{}, random);
  ASSERT_EQ(chinese.FocusUnits.at(0), Gbk("雨"));
  for (const std::string& item : Items(chinese.Material)) {
    // 天晴了 may appear as a filler or through a focus character of its own, as the focus is filled
    // up to five from both phrases.
    EXPECT_TRUE(item == clause || item == "天晴了") << item;
  }

  // 秋雨 is the only one of these words that holds 雨; the other two can come in through other focus
  // characters.
  const std::set<std::string> words = {Gbk("秋雨"), Gbk("绵绵"), Gbk("山坡")};
  const WordCheck is_word = [&](const std::string& text) { return words.count(text) > 0; };
  const AdaptiveLesson wubi =
      MakeAdaptiveLesson(AdaptiveKind::kWubi, ranked, texts, KeyTargets{}, random, is_word);
  const std::vector<std::string> items = Items(wubi.Material);
  // For 雨 the choice is between this word and the character alone, at random. The generator
  // carries on from the Chinese lesson, so a change in how many numbers that one draws also
  // changes the picks here.
  EXPECT_NE(std::find(items.begin(), items.end(), "秋雨"), items.end()) << GbkToUtf8(wubi.Material);
  for (const std::string& item : items) {
    const bool word = words.count(Gbk(item)) > 0;
    // Two bytes are a character drilled alone. 天晴了 is not a known word but is allowed as a short
    // phrase of the text.
    EXPECT_TRUE(word || item == "天晴了" || Gbk(item).size() == 2) << item;
  }
}

}  // namespace
}  // namespace quillmoor
