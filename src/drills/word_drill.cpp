/*
 * Loads words and meanings from letter files into a table, draws one at random and judges what is
 * typed against it. Typing a word character, Backspace or Enter starts an idle drill, and starting
 * clears the typed text. Enter then leads to NextWord, which counts, publishes, draws again and
 * may end the run. A run ends by word count in mode 0 and by elapsed time otherwise.
 */
#include "drills/word_drill.h"

#include <utility>
#include <vector>

#include "drills/drill_text.h"
#include "foundation/byte_string.h"
#include "platform/files.h"
#include "platform/random.h"

namespace quillmoor {
namespace {

constexpr int kLetters = 26;
constexpr int kWordColumn = 0;
constexpr int kMeaningColumn = 1;

void AddRow(DataSet& table, std::string_view word, std::string_view meaning) {
  DataRow row(2);
  row.SetBytes(kWordColumn, word);
  row.SetBytes(kMeaningColumn, meaning);
  table.InsertRow(row);
}

bool IsWordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

}  // namespace

void AppendWordEntries(std::string_view text, DataSet& table) {
  // Entries are collected first because a continuation line still changes the last meaning. The
  // list is local to one call, so a continuation at the top of a file cannot attach to the
  // previous file's last word.
  std::vector<std::pair<std::string, std::string>> entries;
  for (std::string_view line : CrLfLines(text)) {
    // This must be read before trimming, which removes the leading space that marks a
    // continuation.
    const bool continues = !line.empty() && line.front() == ' ';
    line = TrimSpace(line);
    if (line.empty()) continue;
    if (continues) {
      if (entries.empty()) continue;  // nothing above to continue
      // Every continuation starts a line of its own, also under a word
      // whose own line gave no meaning.
      entries.back().second += "\r\n";
      entries.back().second.append(line);
      continue;
    }
    // Only the first space splits, so "go  v." gives the word "go" and the meaning " v.".
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) {
      entries.emplace_back(std::string(line), std::string());
    } else {
      entries.emplace_back(std::string(line.substr(0, space)), std::string(line.substr(space + 1)));
    }
  }
  for (const auto& [word, meaning] : entries) AddRow(table, word, meaning);
}

WordDrill::WordDrill(DrillPage& page, Prompter& prompter, Clock& clock, Random& random,
                     std::string prefix, const WordSettings& settings)
    : DrillRun(page, prompter, clock), random_(random), prefix_(std::move(prefix)),
      settings_(settings) {}

void WordDrill::InitDrill() {
  LoadWords(settings_.range, false);
  typed_.clear();
  stats_ = ExerciseStats{};
  Publish();
}

void WordDrill::LoadWords(int range, bool keep) {
  if (!keep) table_.Clear();
  // Range 2 gives first = last = 1, the file for B. A range outside 1-26 reads all the letters.
  const int first = range >= 1 && range <= kLetters ? range - 1 : 0;
  const int last = range >= 1 && range <= kLetters ? range - 1 : kLetters - 1;
  for (int letter = first; letter <= last; ++letter) {
    std::string text;
    // A letter file that cannot be read is skipped.
    if (ReadWholeFile(prefix_ + static_cast<char>('A' + letter) + ".txt", &text)) {
      AppendWordEntries(text, table_);
    }
  }
  // A new draw is needed after each load, since clearing the table can leave current_ pointing
  // past its rows.
  DrawWord();
  Redraw();
}

void WordDrill::ApplyWordSettings(const WordSettings& block) {
  settings_ = block;
  // The new words are loaded before the restart is offered, because StartDrill draws no word
  // itself.
  LoadWords(settings_.range, false);
  EndRunAndOfferRestart();
}

void WordDrill::StartDrill() {
  typed_.clear();
  BeginRun();
  Redraw();
}

void WordDrill::StartIfIdle() {
  if (State() == DrillState::kNotStarted) RestartRun();
}

void WordDrill::TypeChar(char c) {
  if (c == '.') {
    Append(c);
  } else if (IsWordChar(c)) {
    // Starting has to come before appending, or the start would wipe the character just typed.
    StartIfIdle();
    Append(c);
  }
}

void WordDrill::Append(char c) {
  if (typed_.size() < kMaxTyped) {
    typed_.push_back(c);
    // The character goes into the high byte: 'a' (0x61) is sent as 0x6100. The cast to unsigned
    // char prevents sign extension. A character beyond the limit is not reported.
    page_.OnTyped(static_cast<uint16_t>(static_cast<unsigned char>(c) << 8), 0);
  }
  Redraw();
}

void WordDrill::Backspace() {
  StartIfIdle();
  if (!typed_.empty()) typed_.pop_back();
  Redraw();
}

bool WordDrill::Enter() {
  StartIfIdle();
  if (typed_.empty()) return false;
  NextWord();
  return true;
}

void WordDrill::NextWord() {
  // With an empty table current_ is -1, so nothing is judged and the typed text stays.
  if (current_ >= 0 && current_ < table_.RowCount()) {
    if (typed_ == Word()) {
      ++stats_.Correct;
    } else {
      ++stats_.Wrong;
    }
    Publish();
    typed_.clear();
  }
  DrawWord();
  // This follows Publish, so the last word is already in the published counters when the run ends.
  // The state check keeps an idle drill from being ended again.
  if (settings_.mode == 0 && State() != DrillState::kNotStarted &&
      stats_.Correct + stats_.Wrong >= settings_.count) {
    EndRun();
  }
  Redraw();
}

void WordDrill::DrawWord() {
  // Words are drawn with replacement, so the same one can come twice in a row. With 5 rows, a
  // random 7 picks row 2.
  current_ = table_.RowCount() > 0 ? random_.Next() % table_.RowCount() : -1;
}

void WordDrill::SetCurrentWord(const std::string& word) {
  for (int r = 0; r < table_.RowCount(); ++r) {
    const DataCell* cell = table_.CellAt(r, kWordColumn);
    if (cell != nullptr && cell->View() == word) {
      current_ = r;
      Redraw();
      return;
    }
  }
  AddRow(table_, word, "");
  current_ = table_.RowCount() - 1;
  Redraw();
}

std::string WordDrill::Cell(int column) const {
  const DataCell* cell = table_.CellAt(current_, column);
  return cell == nullptr ? std::string() : std::string(cell->View());
}

std::string WordDrill::Word() const { return Cell(kWordColumn); }
std::string WordDrill::Meaning() const { return Cell(kMeaningColumn); }

int32_t WordDrill::PublishedMaterialChars() const {
  return settings_.mode == 1 ? settings_.count : 0;
}

void WordDrill::AfterSecond() {
  // TotalTime is in milliseconds, so a limit of 10 seconds is reached at 10000. The product is
  // computed in 64 bits so that a large limit cannot overflow.
  const bool done = settings_.mode == 0
                        ? stats_.Correct + stats_.Wrong >= settings_.count
                        : static_cast<int64_t>(stats_.TotalTime) >= int64_t{settings_.seconds} * 1000;
  if (done) EndRun();
}

}  // namespace quillmoor
