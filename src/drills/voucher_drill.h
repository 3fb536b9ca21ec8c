#pragma once

#include <string>
#include <vector>

#include "drills/drill_run.h"
#include "net/drill_settings.h"

namespace quillmoor {

class Random;

// One row of material\CP\info.txt (GBK).
struct VoucherBook {
  std::string display_name;  // shown in the settings dialog's 传票簿 list
  std::string book_name;
  std::string file_prefix;  // answers: prefix + item (1-5) + ".txt"
};

// The voucher book table: info.txt's text split into rows of at least three
// comma-ended fields, in file order.
std::vector<VoucherBook> ParseVoucherBooks(std::string_view text);
// One answer text per page from an answer file's text: trimmed at both ends,
// then every CR LF line, empty ones included. A trimmed text of at most one
// byte has no answers.
std::vector<std::string> ParseVoucherAnswers(std::string_view text);

// The files of the voucher books below `folder` (the program folder, GBK,
// with its trailing separator): the book table, and the answer file of item
// position `item` (0-4) of a book.
std::vector<VoucherBook> ReadVoucherBooks(const std::string& folder);
// The row whose book name is `name` as a settings block holds it (at most 15
// bytes), -1 for none or an empty name.
int VoucherBookRow(const std::vector<VoucherBook>& books, std::string_view name);
std::string VoucherAnswerPath(const std::string& folder, const VoucherBook& book, int item);

// The voucher drill: the learner enters amounts from a printed voucher book;
// the drill names page and item, compares each entry with the answer file as
// text, moves one page on after each answer (back to the first after the
// last) and stops the page after `page_count` answers.
//
// Files are read below `folder` (the program folder, GBK, with its trailing
// separator). The random generator must outlive the drill.
class VoucherDrill : public DrillRun {
 public:
  static constexpr size_t kMaxTyped = 15;

  VoucherDrill(DrillPage& page, Prompter& prompter, Clock& clock, Random& random,
               std::string folder);

  // Copies the block; with its random flag the start page becomes a random
  // number mod 100 and the start item one mod 5.
  void SetSettings(const VoucherSettings& block);
  // When the window is made: the book table, the answers of the book row the
  // block names (row 0 when it names none of them) at the block's item,
  // counters and position reset.
  void Init();
  // From the settings dialog: SetSettings, the run ends (result shown), the
  // book row becomes `book_index`, its answers are loaded, and the learner is
  // asked whether to start again.
  void ApplySettingsBlock(const VoucherSettings& block, int book_index);
  // The book row in use, its answers loaded (a row outside the table keeps
  // the answers there are).
  void SelectBook(int book_index);

  // Counters zero, the answers of the book in use, running from the start
  // page. With no answers to check against the drill stays idle.
  void StartDrill() override;

  // Keys: a digit or "." (appended while fewer than 15 are typed; the page is
  // told either way), Backspace, Enter (check; nothing once the run has
  // all its answers). Before the run starts (F2) a key does nothing.
  void TypeChar(char c);
  void Backspace();
  void Enter();

  // The painted status line (GBK).
  std::string StatusText() const;
  // The typed text as painted: shown only while a run is on.
  std::string ShownTyped() const;
  // What the input box says while the drill waits for F2 (GBK): "按 F2 开始";
  // empty once it runs.
  std::string StartHint() const;

  const VoucherSettings& Settings() const { return settings_; }
  const std::vector<VoucherBook>& Books() const { return books_; }
  const std::vector<std::string>& Answers() const { return answers_; }
  int CurrentPage() const { return current_page_; }
  int BookIndex() const { return book_index_; }
  const std::string& Typed() const { return typed_; }

 private:
  int32_t PublishedMaterialChars() const override { return settings_.page_count; }
  void LoadAnswers();
  void Reset();

  Random& random_;
  std::string folder_;
  VoucherSettings settings_;
  std::vector<VoucherBook> books_;
  std::vector<std::string> answers_;
  int current_page_ = 0;
  int book_index_ = 0;
  std::string typed_;
};

}  // namespace quillmoor
