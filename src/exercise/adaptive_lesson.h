#pragma once

#include <functional>
#include <string>
#include <vector>

#include "exercise/key_analysis.h"

namespace quillmoor {

class CodeTable;
class DbConnection;
class Random;
struct FunctionConfig;

// Whether a GBK text of two to four characters is a word (the Wubi code table
// has a code for it); null: no word is known.
using WordCheck = std::function<bool(const std::string& text)>;

// What an adaptive lesson drills: the keys of English text, Chinese
// characters typed with any input method, or Chinese characters typed by
// their Wubi codes.
enum class AdaptiveKind { kEnglish, kChinese, kWubi };

// The order English letters are introduced in: most frequent first.
inline constexpr char kLetterOrder[] = "etaoinshrdlcumwfgypbvkjxqz";
// A beginner starts with this many of them.
inline constexpr int kFirstLetters = 6;
// Share of a lesson's words that hold the focus: at least this many in ten.
inline constexpr int kFocusWordsInTen = 9;

// A lesson made for one learner from what the statistics say now.
struct AdaptiveLesson {
  std::string Material;                 // GBK text to type
  std::vector<std::string> FocusUnits;  // GBK units drilled (a key lower case, or characters)
  std::string FocusText;                // GBK, as shown after "本次重点："
  std::string Reason;                   // GBK: why these units
  std::string KnownLetters;             // English: the letters the lesson may use
  int Words = 0;                        // words or phrases in the material
  int FocusWords = 0;                   // of them, those holding a focus unit
};

// The letters a lesson may use: the first kFirstLetters of kLetterOrder, every
// letter up to the last one practised at least kMinAttempts times, and one
// more once every letter so far is confident.
std::string KnownLetters(const std::vector<UnitSummary>& ranked, const KeyTargets& targets);

// Makes the lesson. `ranked` is the learner's statistics, weakest first
// (Summarise); `texts` are the GBK texts real words and phrases are taken
// from (articles, sentences, word lists: of a line that mixes English and
// Chinese only its first word counts). Chinese is drilled in whole phrases of
// the texts (between punctuation marks), never in pieces cut from one; Wubi
// in the words of those phrases that `is_word` knows, short phrases and the
// characters alone. Deterministic for a given generator.
AdaptiveLesson MakeAdaptiveLesson(AdaptiveKind kind, const std::vector<UnitSummary>& ranked,
                                  const std::vector<std::string>& texts, const KeyTargets& targets,
                                  Random& random, const WordCheck& is_word = nullptr);

// The lesson of function `config` (语料模式 智能生成 or 智能生成2) for the
// learner now, from every run of theirs stored in `db`; Wubi words are those
// `codes` has (null: none).
AdaptiveLesson LessonForLearner(DbConnection& db, const std::string& login_id, const FunctionConfig& config,
                                const std::string& app_folder, const KeyTargets& targets, Random& random,
                                const CodeTable* codes = nullptr);

// "本次重点：R", a line break and the reason: what the page shows of the
// lesson (empty without a focus).
std::string FocusLine(const AdaptiveLesson& lesson);

// Reads the texts a lesson draws from: `locations` is a list of program
// paths (GBK) separated by "|", each a file or a folder of *.txt files.
std::vector<std::string> ReadLessonTexts(const std::string& app_folder, const std::string& locations);

// Words (split at spaces) or, for Chinese without spaces, phrases (split at
// punctuation) of `material`, and how many of them hold one of `units`.
int CountFocusItems(const std::string& material, const std::vector<std::string>& units, int* items);

}  // namespace quillmoor
