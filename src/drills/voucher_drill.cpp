#include "drills/voucher_drill.h"

#include <cstdio>
#include <utility>

#include "drills/drill_text.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/random.h"
#include "skin/table_file.h"

namespace quillmoor {
namespace {

constexpr int kRandomPages = 100;
constexpr int kItems = 5;

}  // namespace

std::vector<VoucherBook> ReadVoucherBooks(const std::string& folder) {
  std::string text;
  ReadWholeFile(folder + "material\\CP\\info.txt", &text);
  return ParseVoucherBooks(text);
}

std::string VoucherAnswerPath(const std::string& folder, const VoucherBook& book, int item) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", item + 1);
  return folder + "material\\CP\\" + book.file_prefix + number + ".txt";
}

std::vector<VoucherBook> ParseVoucherBooks(std::string_view text) {
  std::vector<VoucherBook> books;
  for (TableLine& fields : ParseTableText(text, 3)) {
    books.push_back({std::move(fields[0]), std::move(fields[1]), std::move(fields[2])});
  }
  return books;
}

int VoucherBookRow(const std::vector<VoucherBook>& books, std::string_view name) {
  if (name.empty()) return -1;
  for (size_t i = 0; i < books.size(); ++i) {
    if (std::string_view(books[i].book_name).substr(0, VoucherSettings::kBookNameBytes - 1) == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::vector<std::string> ParseVoucherAnswers(std::string_view text) {
  std::vector<std::string> answers;
  for (std::string_view line : CrLfLines(TrimSpace(text))) answers.emplace_back(line);
  return answers;
}

VoucherDrill::VoucherDrill(DrillPage& page, Prompter& prompter, Clock& clock, Random& random,
                           std::string folder)
    : DrillRun(page, prompter, clock), random_(random), folder_(std::move(folder)) {}

void VoucherDrill::SetSettings(const VoucherSettings& block) {
  settings_ = block;
  if (settings_.random != 0) {
    settings_.start_page = random_.Next() % kRandomPages;
    settings_.start_item = random_.Next() % kItems;
  }
}

void VoucherDrill::Init() {
  books_ = ReadVoucherBooks(folder_);
  // The book the block names (a teacher's choice travels by name), else the first.
  book_index_ = std::max(0, VoucherBookRow(books_, settings_.BookName()));
  LoadAnswers();
  Reset();
}

void VoucherDrill::ApplySettingsBlock(const VoucherSettings& block, int book_index) {
  SetSettings(block);
  EndRun();
  // Answers typed before the next start are checked against the book and
  // item just chosen, not the ones before.
  SelectBook(book_index);
  if (AskYes(kRestartQuestion)) RestartRun();
}

void VoucherDrill::SelectBook(int book_index) {
  book_index_ = book_index;
  LoadAnswers();
}

void VoucherDrill::LoadAnswers() {
  if (book_index_ < 0 || book_index_ >= static_cast<int>(books_.size())) return;
  const int item = settings_.start_item;
  if (item < 0 || item >= kItems) return;
  std::string text;
  if (!ReadWholeFile(VoucherAnswerPath(folder_, books_[static_cast<size_t>(book_index_)], item), &text)) {
    return;
  }
  std::vector<std::string> answers = ParseVoucherAnswers(text);
  if (!answers.empty()) answers_ = std::move(answers);
}

void VoucherDrill::Reset() {
  stats_ = ExerciseStats{};
  current_page_ = 0;
  typed_.clear();
}

void VoucherDrill::StartDrill() {
  Reset();
  LoadAnswers();
  if (answers_.empty()) {
    Redraw();
    return;
  }
  BeginRun();
  // A start page past the book's last page (the random start reaches 100)
  // wraps as the pages do.
  const int pages = static_cast<int>(answers_.size());
  current_page_ = ((settings_.start_page % pages) + pages) % pages;
  Redraw();
}

void VoucherDrill::TypeChar(char c) {
  // Before F2 nothing is checked: an answer then would be a score without a
  // start, against a page the learner was never shown.
  if (State() == DrillState::kNotStarted) return;
  if ((c < '0' || c > '9') && c != '.') return;
  if (typed_.size() < kMaxTyped) typed_.push_back(c);
  page_.OnTyped(static_cast<uint16_t>(static_cast<unsigned char>(c) << 8), 0);
  Redraw();
}

void VoucherDrill::Backspace() {
  if (!typed_.empty()) typed_.pop_back();
  Redraw();
}

void VoucherDrill::Enter() {
  // A run that has all its answers takes no more until it starts again:
  // they would show on the panel but never reach the saved score.
  const bool complete = stats_.Correct + stats_.Wrong >= settings_.page_count;
  if (State() == DrillState::kNotStarted || typed_.empty() || answers_.empty() || complete) {
    Redraw();
    return;
  }
  const int pages = static_cast<int>(answers_.size());
  if (current_page_ < 0 || current_page_ >= pages) current_page_ = 0;
  if (typed_ == answers_[static_cast<size_t>(current_page_)]) {
    ++stats_.Correct;
  } else {
    ++stats_.Wrong;
  }
  Publish();
  typed_.clear();
  if (stats_.Correct + stats_.Wrong < settings_.page_count) {
    current_page_ = (current_page_ + 1) % pages;
  } else {
    EndRun();
  }
  Redraw();
}

std::string VoucherDrill::StatusText() const {
  if (State() == DrillState::kNotStarted) return Gbk("当前题目：      ，已完成/总题数：");
  static const std::string format = Gbk("当前题目：%d页%d条，已完成/总题数：%d/%d");
  char buf[128];
  std::snprintf(buf, sizeof buf, format.c_str(), current_page_ + 1, settings_.start_item + 1,
                stats_.Correct + stats_.Wrong, settings_.page_count);
  return buf;
}

std::string VoucherDrill::StartHint() const {
  static const std::string hint = Gbk("按 F2 开始");
  return State() == DrillState::kNotStarted ? hint : std::string();
}

std::string VoucherDrill::ShownTyped() const {
  return State() == DrillState::kNotStarted ? std::string() : typed_;
}

}  // namespace quillmoor
