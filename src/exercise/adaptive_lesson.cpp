/*
 * Builds a typing lesson from a learner's statistics and a set of texts. LessonForLearner loads
 * and summarises the stored runs and reads the texts; MakeAdaptiveLesson then takes either the
 * English path, with one focus letter among the known ones, or the Chinese path, with up to five
 * focus characters. Both fill the same AdaptiveLesson in a fixed order: the focus comes first,
 * since the material is drawn at random from items sorted by whether they hold it, and
 * CountFocusItems measures the finished material last. Chinese text is handled as GBK, two bytes
 * to a character.
 */
#include "exercise/adaptive_lesson.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "exercise/function_config.h"
#include "exercise/material.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/random.h"
#include "wubi/code_table.h"

namespace quillmoor {
namespace {

constexpr int kEnglishWords = 40;
constexpr int kChinesePhrases = 20;
constexpr int kWubiItems = 30;
constexpr size_t kFocusCharacters = 5;
constexpr size_t kMaxPhraseCharacters = 10;
// A focus character found only in longer phrases is drilled in the shortest
// few of them, whole.
constexpr size_t kLongPhrasesKept = 3;
constexpr size_t kMaxWubiWord = 4;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string Uppercase(std::string text) {
  for (char& c : text) c = AsciiUpper(c);
  return text;
}

// A double-byte character that is a Chinese character, not a symbol or
// full-width punctuation (GBK rows A1-A9).
bool IsHanzi(unsigned char lead) { return lead >= 0x81 && !(lead >= 0xA1 && lead <= 0xA9); }

// Linear search for one unit's statistics. The result points into `ranked`, so it is valid only as
// long as that vector is unchanged; null means the learner has no record of the unit.
const UnitSummary* Find(const std::vector<UnitSummary>& ranked, UnitKind kind, const std::string& unit) {
  for (const UnitSummary& s : ranked) {
    if (s.Stats.Kind == kind && s.Stats.Unit == unit) return &s;
  }
  return nullptr;
}

// Good figures from fewer than kMinAttempts tries do not count as mastery, nor does a unit without
// a record.
bool Confident(const UnitSummary* s) {
  return s != nullptr && s->Stats.Attempts >= kMinAttempts && s->Confidence >= 1.0;
}

// Rounds to the nearest whole percent: 0.296 becomes 30.1 after adding the half and is cut to 30.
std::string Percent(double share) { return std::to_string(static_cast<int>(share * 100 + 0.5)) + "%"; }

// "错误率 30%，中速 520 毫秒（目标 400 毫秒）" for one unit.
std::string Figures(const UnitSummary& s, const KeyTargets& targets) {
  std::string text = Gbk("错误率 ") + Percent(s.ErrorRate);
  // Without a median time there is nothing to set against the target, so the text stops after the
  // error rate.
  if (s.MedianMs > 0) {
    text += Gbk("，用时中位 ") + std::to_string(static_cast<int>(s.MedianMs + 0.5)) + Gbk(" 毫秒（目标 ") +
            std::to_string(static_cast<int>(targets.TargetMs(s.Stats.Kind) + 0.5)) + Gbk(" 毫秒）");
  }
  return text;
}

// `items` must not be empty, or the remainder divides by zero; the callers put in a fallback item
// or test for emptiness first. The reference returned points into `items`.
template <typename T>
const T& Pick(const std::vector<T>& items, Random& random) {
  return items[static_cast<size_t>(random.Next()) % items.size()];
}

// ------------------------------------------------------------------ English

std::vector<std::string> EnglishWords(const std::vector<std::string>& texts) {
  // The set drops repeated words and returns them in sorted order, so a word that is frequent in
  // the texts is no likelier to be picked than a rare one.
  std::set<std::string> words;
  for (const std::string& text : texts) {
    size_t line_start = 0;
    while (line_start < text.size()) {
      size_t line_end = text.find('\n', line_start);
      if (line_end == std::string::npos) line_end = text.size();
      const std::string_view line(text.data() + line_start, line_end - line_start);
      // One byte above 0x7F marks the line as a word list entry, of which only the leading word is
      // taken: "river n. 河流" gives "river" and not the "n". Stopping there also keeps the second
      // bytes of GBK characters, which can equal ASCII letters, from being read as words.
      const bool word_list = std::any_of(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; });
      std::string word;
      // Runs one step past the end so that a word reaching the end of the line is stored too.
      for (size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && IsLetter(line[i])) {
          word += AsciiLower(line[i]);
          continue;
        }
        // Single letters are left out: "a" is dropped, and "don't" gives just "don".
        if (word.size() >= 2) words.insert(word);
        word.clear();
        if (word_list) break;
      }
      line_start = line_end + 1;
    }
  }
  return {words.begin(), words.end()};
}

void ChooseEnglishFocus(const std::vector<UnitSummary>& ranked, const std::string& known,
                        const KeyTargets& targets, AdaptiveLesson* lesson) {
  // Any key statistics at all, not only those of letters, take the learner out of the beginner's
  // case.
  const bool any = std::any_of(ranked.begin(), ranked.end(),
                               [](const UnitSummary& s) { return s.Stats.Kind == UnitKind::kKey; });
  // KnownLetters returns letters in the order of introduction and at least kFirstLetters of them,
  // so back() exists and is the latest one.
  const std::string newest(1, known.back());
  const UnitSummary* newest_stats = Find(ranked, UnitKind::kKey, newest);
  std::string focus;
  if (!any) {
    focus = std::string(1, kLetterOrder[0]);
    lesson->Reason = Gbk("还没有练习记录，从最常用的字母开始");
  } else if (known.size() > static_cast<size_t>(kFirstLetters) &&
             (newest_stats == nullptr || newest_stats->Stats.Attempts < kMinAttempts)) {
    focus = newest;
    lesson->Reason = Gbk("前面的字母都已达到目标速度和正确率，新加入字母 ") + Uppercase(newest);
  } else {
    // The least confident known letter; one never typed counts as 0.
    double lowest = 1e9;
    for (char c : known) {
      const UnitSummary* s = Find(ranked, UnitKind::kKey, std::string(1, c));
      const double confidence = s != nullptr ? s->Confidence : 0.0;
      // The strict comparison settles ties in favour of the earlier, more frequent letter: if t
      // and n were both never typed, t wins.
      if (confidence < lowest) {
        lowest = confidence;
        focus = std::string(1, c);
      }
    }
    const UnitSummary* s = Find(ranked, UnitKind::kKey, focus);
    lesson->Reason = s != nullptr ? Gbk("最不熟练的键：") + Figures(*s, targets) : Gbk("这个键还没有练习过");
  }
  lesson->FocusUnits = {focus};
  lesson->FocusText = Uppercase(focus);
}

void MakeEnglish(const std::vector<UnitSummary>& ranked, const std::vector<std::string>& texts,
                 const KeyTargets& targets, Random& random, AdaptiveLesson* lesson) {
  const std::string known = KnownLetters(ranked, targets);
  lesson->KnownLetters = known;
  ChooseEnglishFocus(ranked, known, targets, lesson);
  const char focus = lesson->FocusUnits[0][0];
  std::vector<std::string> with_focus, others;
  for (const std::string& w : EnglishWords(texts)) {
    // A word with even one letter not yet introduced is dropped, so the lesson never asks for an
    // unknown key.
    if (w.find_first_not_of(known) != std::string::npos) continue;
    (w.find(focus) != std::string::npos ? with_focus : others).push_back(w);
  }
  if (with_focus.empty()) {
    // No real word of these letters holds it: short groups of it alone.
    with_focus = {std::string(3, focus), std::string(2, focus)};
  }
  std::string material;
  for (int i = 0; i < kEnglishWords; ++i) {
    // The last place in each ten goes to a word without the focus: i = 9, 19, 29 and 39, so 36 of
    // 40 words hold it. With no other words to draw on, those places get focus words as well.
    const bool filler = i % 10 >= kFocusWordsInTen && !others.empty();
    if (!material.empty()) material += ' ';
    material += filler ? Pick(others, random) : Pick(with_focus, random);
  }
  lesson->Material = material;
}

// ------------------------------------------------------------------ Chinese

// Runs of Chinese characters between punctuation, spaces and anything else.
std::vector<std::string> Phrases(const std::vector<std::string>& texts) {
  // Phrases stay in the order they first appear; `seen` only filters out repeats.
  std::vector<std::string> phrases;
  std::set<std::string> seen;
  for (const std::string& text : texts) {
    std::string phrase;
    for (size_t i = 0; i <= text.size(); ++i) {
      // The zero past the end counts as a separator, which closes a phrase that runs up to the end
      // of the text.
      const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
      if (c >= 0x81 && i + 1 < text.size() && IsHanzi(c)) {
        phrase += text.substr(i, 2);
        ++i;
        continue;
      }
      // Four bytes are two characters, so a lone character between marks is not a phrase.
      if (phrase.size() >= 4 && seen.insert(phrase).second) phrases.push_back(phrase);
      phrase.clear();
      if (c >= 0x81) ++i;  // a punctuation mark's second byte
    }
  }
  return phrases;
}

// Steps by whole characters, so that the second byte of one character and the first of the next
// are not taken for a match. `phrase` must therefore consist of two-byte characters only.
bool Holds(const std::string& phrase, const std::string& character) {
  for (size_t i = 0; i + 1 < phrase.size(); i += 2) {
    if (phrase.compare(i, 2, character) == 0) return true;
  }
  return false;
}

void ChooseCharacters(const std::vector<UnitSummary>& ranked, const std::vector<std::string>& phrases,
                      const KeyTargets& targets, AdaptiveLesson* lesson) {
  std::vector<std::string> weak_notes;
  for (const UnitSummary& s : ranked) {
    if (lesson->FocusUnits.size() >= kFocusCharacters) break;
    // Since `ranked` is weakest first, the first five units to pass are the weakest. A single
    // attempt is too little to call a character weak; such a character can still come in through
    // the fill-up below.
    if (s.Stats.Kind != UnitKind::kCharacter || s.Stats.Attempts < 2 || s.Confidence >= 1.0) continue;
    if (s.Stats.Unit.size() != 2 || !IsHanzi(static_cast<unsigned char>(s.Stats.Unit[0]))) continue;
    lesson->FocusUnits.push_back(s.Stats.Unit);
    weak_notes.push_back(s.Stats.Unit + Gbk("（") + Figures(s, targets) + Gbk("）"));
  }
  // Remembered before the fill-up, because the reason text differs for no weak characters, some,
  // or a full set.
  const size_t weak = lesson->FocusUnits.size();
  if (weak < kFocusCharacters) {
    // Filled up with the most frequent characters of the material that are
    // not mastered yet.
    std::map<std::string, int> frequency;
    // Phrases holds no repeats, so a sentence that occurs in several texts adds to the counts
    // once.
    for (const std::string& p : phrases) {
      for (size_t i = 0; i + 1 < p.size(); i += 2) ++frequency[p.substr(i, 2)];
    }
    std::vector<std::pair<int, std::string>> by_count;
    // Negated counts let the plain ascending sort put the most frequent first: (-3, c) comes
    // before (-2, d). Equal counts fall back to byte order, which keeps the choice repeatable.
    for (const auto& [c, n] : frequency) by_count.emplace_back(-n, c);
    std::sort(by_count.begin(), by_count.end());
    for (const auto& [n, c] : by_count) {
      if (lesson->FocusUnits.size() >= kFocusCharacters) break;
      if (std::find(lesson->FocusUnits.begin(), lesson->FocusUnits.end(), c) != lesson->FocusUnits.end())
        continue;
      if (Confident(Find(ranked, UnitKind::kCharacter, c))) continue;
      lesson->FocusUnits.push_back(c);
    }
  }
  for (size_t i = 0; i < lesson->FocusUnits.size(); ++i) {
    lesson->FocusText += (i > 0 ? Gbk("、") : std::string()) + lesson->FocusUnits[i];
  }
  if (weak == 0) {
    lesson->Reason = Gbk("还没有需要加强的字，从最常用的字开始");
  } else {
    lesson->Reason = Gbk("错得多或打得慢的字：");
    for (size_t i = 0; i < weak_notes.size(); ++i) lesson->Reason += (i > 0 ? Gbk("；") : "") + weak_notes[i];
    if (weak < lesson->FocusUnits.size()) lesson->Reason += Gbk("；其余按常用字补足");
  }
}

// The words of two to four characters in `phrase` that hold `character` at
// one of their places and that `is_word` knows, each once.
void AddWordsHolding(const std::string& phrase, const std::string& character, const WordCheck& is_word,
                     std::vector<std::string>* words) {
  // Calling an empty std::function throws, so without a word check nothing is added.
  if (!is_word) return;
  const size_t chars = phrase.size() / 2;
  for (size_t at = 0; at < chars; ++at) {
    if (phrase.compare(at * 2, 2, character) != 0) continue;
    for (size_t length = 2; length <= kMaxWubiWord && length <= chars; ++length) {
      // `first` runs over each start whose window covers `at` and ends inside the phrase. With
      // five characters, at = 2 and length 3 it takes 0, 1 and 2; with at = 1 and length 4 it
      // takes 0 and 1. The conditional stops the unsigned subtraction from wrapping below zero.
      for (size_t first = at + 1 >= length ? at + 1 - length : 0; first <= at && first + length <= chars;
           ++first) {
        const std::string word = phrase.substr(first * 2, length * 2);
        // The list is searched first, so a word already found is not looked up again.
        if (std::find(words->begin(), words->end(), word) == words->end() && is_word(word)) {
          words->push_back(word);
        }
      }
    }
  }
}

void MakeChinese(bool wubi, const std::vector<UnitSummary>& ranked, const std::vector<std::string>& texts,
                 const KeyTargets& targets, const WordCheck& is_word, Random& random,
                 AdaptiveLesson* lesson) {
  const std::vector<std::string> phrases = Phrases(texts);
  ChooseCharacters(ranked, phrases, targets, lesson);
  // Happens when there are neither weak characters nor phrases. The material stays empty, and the
  // loops below are spared a remainder by zero.
  if (lesson->FocusUnits.empty()) return;
  // Per focus character: the whole phrases (or, for Wubi, the words and short
  // phrases) that hold it.
  std::vector<std::vector<std::string>> holding(lesson->FocusUnits.size());
  std::vector<std::vector<std::string>> longer(lesson->FocusUnits.size());
  std::vector<std::string> others;
  for (const std::string& p : phrases) {
    bool held = false;
    const size_t chars = p.size() / 2;
    // No break here: a phrase holding several focus characters is a candidate for each of them.
    for (size_t f = 0; f < lesson->FocusUnits.size(); ++f) {
      if (!Holds(p, lesson->FocusUnits[f])) continue;
      held = true;
      if (wubi) {
        AddWordsHolding(p, lesson->FocusUnits[f], is_word, &holding[f]);
        if (chars <= kMaxWubiWord) holding[f].push_back(p);
      } else {
        (chars <= kMaxPhraseCharacters ? holding[f] : longer[f]).push_back(p);
      }
    }
    // Fillers hold no focus character at all, so they do not add to the lesson's FocusWords.
    if (!held && chars <= kMaxPhraseCharacters) others.push_back(p);
  }
  for (size_t f = 0; f < holding.size(); ++f) {
    // Long phrases are a last resort, used only if no short one holds the character. From lengths
    // 18, 12, 15 and 11 the ones of 11, 12 and 15 are kept; the stable sort leaves equal lengths
    // in text order.
    if (holding[f].empty() && !longer[f].empty()) {
      std::stable_sort(longer[f].begin(), longer[f].end(),
                       [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
      // The minimum keeps resize from growing the list with empty phrases.
      longer[f].resize(std::min(longer[f].size(), kLongPhrasesKept));
      holding[f] = std::move(longer[f]);
    }
    // A weak character known from the statistics may not occur in these texts; it is then drilled
    // by itself. This also guarantees that Pick gets a non-empty list.
    if (holding[f].empty()) holding[f].push_back(lesson->FocusUnits[f]);
    if (wubi) holding[f].push_back(lesson->FocusUnits[f]);  // the character alone, too
  }
  const int items = wubi ? kWubiItems : kChinesePhrases;
  // CountFocusItems splits at these same separators, so a change here has to be made there as
  // well.
  const std::string separator = wubi ? " " : Gbk("，");
  std::string material;
  for (int i = 0; i < items; ++i) {
    const bool filler = i % 10 >= kFocusWordsInTen && !others.empty();
    if (!material.empty()) material += separator;
    // The focus characters take turns by position, so each gets its share however many phrases
    // hold it; only the phrase is random.
    material +=
        filler ? Pick(others, random) : Pick(holding[static_cast<size_t>(i) % holding.size()], random);
  }
  if (!wubi) material += Gbk("。");
  lesson->Material = material;
}

}  // namespace

std::string KnownLetters(const std::vector<UnitSummary>& ranked, const KeyTargets& targets) {
  const std::string order = kLetterOrder;
  size_t count = kFirstLetters;
  for (size_t i = 0; i < order.size(); ++i) {
    const UnitSummary* s = Find(ranked, UnitKind::kKey, std::string(1, order[i]));
    // Practice far along the order brings in the letters before it: r is ninth in kLetterOrder, so
    // enough attempts at r give "etaoinshr" even if s and h were never typed.
    if (s != nullptr && s->Stats.Attempts >= kMinAttempts) count = std::max(count, i + 1);
  }
  bool all_confident = true;
  for (size_t i = 0; i < count && all_confident; ++i) {
    all_confident = Confident(Find(ranked, UnitKind::kKey, std::string(1, order[i])));
  }
  // At most one letter is added per call, and none once all 26 are in.
  if (all_confident && count < order.size()) ++count;
  return order.substr(0, count);
}

AdaptiveLesson MakeAdaptiveLesson(AdaptiveKind kind, const std::vector<UnitSummary>& ranked,
                                  const std::vector<std::string>& texts, const KeyTargets& targets,
                                  Random& random, const WordCheck& is_word) {
  AdaptiveLesson lesson;
  if (kind == AdaptiveKind::kEnglish) {
    MakeEnglish(ranked, texts, targets, random, &lesson);
  } else {
    MakeChinese(kind == AdaptiveKind::kWubi, ranked, texts, targets, is_word, random, &lesson);
  }
  // Counted from the finished text rather than from the planned shares, so the numbers fit what
  // the learner types; empty material gives 0 of 0.
  lesson.FocusWords = CountFocusItems(lesson.Material, lesson.FocusUnits, &lesson.Words);
  return lesson;
}

AdaptiveLesson LessonForLearner(DbConnection& db, const std::string& login_id, const FunctionConfig& config,
                                const std::string& app_folder, const KeyTargets& targets, Random& random,
                                const CodeTable* codes) {
  KeyStatsFilter filter;
  filter.LoginId = login_id;
  std::vector<RunUnitStats> rows;
  SelectUnitStats(db, filter, &rows);  // none readable: a lesson as for a new learner
  // The material mode alone decides for English; the input method matters only in the other modes.
  const AdaptiveKind kind = config.material_mode == MaterialMode::kAdaptive ? AdaptiveKind::kEnglish
                            : config.ime == InputMethodKind::kWubi          ? AdaptiveKind::kWubi
                                                                            : AdaptiveKind::kChinese;
  WordCheck is_word;
  if (codes != nullptr) {
    // The lambda keeps a bare pointer, which is enough because `is_word` is used only until this
    // function returns.
    is_word = [codes](const std::string& text) {
      std::string code;
      return codes->CodeOf(text, &code) > 0;
    };
  }
  return MakeAdaptiveLesson(kind, Summarise(rows, targets), ReadLessonTexts(app_folder, config.material_path),
                            targets, random, is_word);
}

std::string FocusLine(const AdaptiveLesson& lesson) {
  // Chinese lessons without any focus still carry a reason, which would make no sense on its own.
  if (lesson.FocusText.empty()) return std::string();
  return Gbk("本次重点：") + lesson.FocusText + "\n" + lesson.Reason;
}

std::vector<std::string> ReadLessonTexts(const std::string& app_folder, const std::string& locations) {
  std::vector<std::string> texts;
  auto read = [&](const std::string& path) {
    std::string bytes;
    // The path is joined as it stands, with no separator added. A file that cannot be read is
    // skipped, and the others are still used.
    if (!ReadWholeFile(app_folder + path, &bytes)) return;
    std::string text;
    MaterialFileText(bytes, &text);
    texts.push_back(std::move(text));
  };
  size_t start = 0;
  // Moving to end + 1 steps over the "|", and past the size after the last entry, which ends the
  // loop. Empty entries, as from a trailing "|", fall through both branches.
  while (start <= locations.size()) {
    size_t end = locations.find('|', start);
    if (end == std::string::npos) end = locations.size();
    const std::string location = locations.substr(start, end - start);
    // A closing slash is what tells a folder from a file. Only the files directly in the folder
    // are read, not those of its subfolders.
    if (!location.empty() && (location.back() == '\\' || location.back() == '/')) {
      for (const FolderEntry& e : ListFolder(app_folder + location, ".txt")) {
        if (!e.is_folder) read(location + e.name);
      }
    } else if (!location.empty()) {
      read(location);
    }
    start = end + 1;
  }
  return texts;
}

int CountFocusItems(const std::string& material, const std::vector<std::string>& units, int* items) {
  const std::string comma = Gbk("，"), stop = Gbk("。");
  int count = 0, holding = 0;
  std::string item;
  auto close = [&] {
    // Separators in a row, or one at the end, leave an empty item that must not be counted.
    if (item.empty()) return;
    ++count;
    for (const std::string& u : units) {
      // One-byte units are keys and may stand anywhere in the item; longer ones are compared
      // character by character. The break below counts an item once even if it holds several
      // units: "tea on" with the unit "e" gives 2 items, 1 of them holding it.
      const bool held = u.size() == 1 ? item.find(u[0]) != std::string::npos : Holds(item, u);
      if (held) {
        ++holding;
        break;
      }
    }
    item.clear();
  };
  for (size_t i = 0; i < material.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(material[i]);
    if (c >= 0x81 && i + 1 < material.size()) {
      const std::string ch = material.substr(i++, 2);
      if (ch == comma || ch == stop) {
        close();
      } else {
        item += ch;
      }
    } else if (c == ' ' || c == '\r' || c == '\n') {
      close();
    } else {
      // Lower case to match the focus keys, which are stored in lower case.
      item += AsciiLower(static_cast<char>(c));
    }
  }
  // English and Wubi material ends without a separator, so the last item is still open here.
  close();
  if (items != nullptr) *items = count;
  return holding;
}

}  // namespace quillmoor
