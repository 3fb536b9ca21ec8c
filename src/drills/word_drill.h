#pragma once

#include <string>
#include <string_view>

#include "drills/drill_run.h"
#include "foundation/data_set.h"
#include "net/drill_settings.h"

namespace quillmoor {

class Random;

// Adds the entries of one word file's text to `table` (two text columns:
// word, meaning). A line is a word, or a word, a space and its meaning; a
// line that begins with a space continues the meaning of the entry above,
// after a CR LF.
void AppendWordEntries(std::string_view text, DataSet& table);

// The word drill: one English word at a time with its meaning, drawn at
// random from the letter files; the learner types it and presses Enter, the
// drill judges the whole word (exactly, case included) and draws the next.
// Stops after `count` words (计时) or after `seconds` (限时).
//
// Word files are `prefix` + letter + ".txt" (prefix: the program folder and
// "语料位置", GBK). The random generator must outlive the drill.
class WordDrill : public DrillRun {
 public:
  static constexpr size_t kMaxTyped = 15;

  WordDrill(DrillPage& page, Prompter& prompter, Clock& clock, Random& random, std::string prefix,
            const WordSettings& settings);

  // When the window is made: the words of the block's range, a first word
  // drawn, counters cleared and published.
  void InitDrill();
  // Reads the files of `range` (0 every letter A-Z, 1-26 one letter); unless
  // `keep`, the table is emptied first. A new word is drawn, nothing counted.
  void LoadWords(int range, bool keep);
  // From the settings dialog: stored, the words of the new range loaded, the
  // run ends (result shown), and the learner is asked whether to start again.
  void ApplyWordSettings(const WordSettings& block);

  void StartDrill() override;

  // Letters, digits and "-" (an idle drill starts first; appended while
  // fewer than 15 are typed), "." (appended, no start). Others: nothing.
  void TypeChar(char c);
  void Backspace();
  // False when nothing is typed: the key goes on.
  bool Enter();
  // Judges the current word against the typed text, then draws another.
  void NextWord();

  // Makes `word` (GBK) the current word, adding a row for it when no row
  // holds it (tests, the headless driver).
  void SetCurrentWord(const std::string& word);

  const WordSettings& Settings() const { return settings_; }
  const DataSet& Table() const { return table_; }
  // The current word and its meaning (GBK), empty without one.
  std::string Word() const;
  std::string Meaning() const;
  const std::string& Typed() const { return typed_; }

 private:
  int32_t PublishedMaterialChars() const override;
  void AfterSecond() override;
  void StartIfIdle();
  void Append(char c);
  void DrawWord();
  std::string Cell(int column) const;

  Random& random_;
  std::string prefix_;
  WordSettings settings_;
  DataSet table_{2};
  int current_ = -1;
  std::string typed_;
};

}  // namespace quillmoor
