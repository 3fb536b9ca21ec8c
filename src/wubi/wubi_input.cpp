/*
 * Turns keystrokes into GBK text for a Wubi typist. TranslateKey collects letters in code_, Lookup
 * refreshes candidates_ and the display text line_ from the table, and Choose hands out a
 * candidate and resets all three. Click changes the mode flags that TranslateKey consults, and
 * ButtonVisible reads them back for the buttons. Both TranslateKey in Chinese mode and Click end
 * by calling Changed once the state is settled.
 */
#include "wubi/wubi_input.h"

#include <array>

#include "platform/gbk.h"
#include "wubi/code_table.h"

namespace quillmoor {
namespace {

// One typed sign and its forms (UTF-8 here, GBK once built): Chinese
// punctuation, then full width; the quotes have a closing form as well.
struct SignRow {
  char sign;
  const char* chinese;
  const char* full;
  const char* chinese_close = nullptr;
  const char* full_close = nullptr;
};

constexpr SignRow kSigns[] = {
    {'~', "~", "～"},   {'!', "！", "！"},   {'@', "·", "·"},     {'#', "#", "＃"},
    {'$', "￥", "￥"},   {'%', "%", "％"},   {'^', "……", "……"},   {'&', "—", "—"},
    {'*', "*", "＊"},   {'(', "（", "（"},   {')', "）", "）"},     {'_', "——", "——"},
    {'+', "+", "＋"},   {'{', "{", "｛"},   {'}', "}", "｝"},     {'|', "|", "｜"},
    {':', "：", "："},   {'"', "“", "“", "”", "”"},                {'<', "《", "《"},
    {'>', "》", "》"},   {'?', "？", "？"},   {'`', "`", "｀"},     {'1', "1", "１"},
    {'2', "2", "２"},   {'3', "3", "３"},   {'4', "4", "４"},     {'5', "5", "５"},
    {'6', "6", "６"},   {'7', "7", "７"},   {'8', "8", "８"},     {'9', "9", "９"},
    {'0', "0", "０"},   {'-', "-", "－"},   {'=', "=", "＝"},     {'[', "[", "［"},
    {']', "]", "］"},   {'\\', "、", "、"}, {';', "；", "；"},     {'\'', "‘", "‘", "’", "’"},
    {',', "，", "，"},   {'.', "。", "。"},   {'/', "/", "／"},
};
static_assert(std::size(kSigns) == 42);

// Forms by byte: [table][quote] with table 0 Chinese punctuation, 1 full width.
struct SignForms {
  std::array<std::array<std::array<std::string, 2>, 2>, 128> forms;

  // Bytes without a row keep empty strings, which is how TranslateKey recognises that a key is no
  // sign.
  SignForms() {
    for (const SignRow& row : kSigns) {
      auto& f = forms[static_cast<unsigned char>(row.sign)];
      f[0][0] = Gbk(row.chinese);
      f[1][0] = Gbk(row.full);
      // Signs without a closing form repeat the opening one, so lookups need no special case for
      // quotes.
      f[0][1] = row.chinese_close ? Gbk(row.chinese_close) : f[0][0];
      f[1][1] = row.full_close ? Gbk(row.full_close) : f[1][0];
    }
  }
};

const SignForms& Forms() {
  // Built on first use and kept until the program ends, so the views SignForm returns stay valid.
  static const SignForms forms;
  return forms;
}

bool IsLetter(unsigned char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool IsDigit(unsigned char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

std::string_view SignForm(unsigned char ch, bool full_width, int quote) {
  // The table has 128 slots; this check keeps higher bytes from indexing past it.
  if (ch >= 128) return {};
  return Forms().forms[ch][full_width ? 1 : 0][quote != 0 ? 1 : 0];
}

// Returns the text the key produces, possibly empty. The steps run in a fixed order and a later
// one may replace the result of an earlier one.
std::string WubiInput::TranslateKey(unsigned char ch) {
  if (chinese_ == 0) return std::string(1, static_cast<char>(ch));
  std::string r;
  if (ch == ' ') {
    if (code_.empty()) {
      r = " ";
    } else if (candidates_.empty()) {
      // Space on a code without candidates discards the code and types nothing.
      ClearCode();
    } else {
      r = Choose(1);
    }
  }
  if (IsDigit(ch) && code_.empty()) r.assign(1, static_cast<char>(ch));
  std::string_view form = SignForm(ch, full_width_ != 0, quote_);
  if (!form.empty()) {
    if (full_width_ != 0 || chinese_punct_ != 0) {
      r.assign(form);
      // Opening and closing quotes alternate, and only when a converted form was really typed.
      if (IsQuoteSign(ch)) quote_ = 1 - quote_;
    } else {
      r.assign(1, static_cast<char>(ch));
    }
  }
  // Must follow the sign step, because digits are signs too and a choice has to replace the digit.
  // The size test also keeps Choose in range: '3' needs at least three candidates.
  if (ch >= '1' && ch <= '9' && candidates_.size() >= static_cast<size_t>(ch - '0')) {
    r = Choose(static_cast<size_t>(ch - '0'));
  }
  if (ch == 13) {
    r = "\r";
  } else if (IsLetter(ch)) {
    // A letter after a complete code that is still waiting for a choice
    // takes its first candidate and begins the next code, as a typist who
    // does not look at the candidates expects.
    if (code_.size() == kMaxCode && !candidates_.empty()) r = Choose(1);
    // Setting bit 0x20 lowers the letter's case. After Choose above, code_ is empty, so this
    // letter starts the next code.
    if (code_.size() < kMaxCode) code_ += static_cast<char>(ch | 0x20);
  } else if (ch == 8) {
    if (code_.empty()) {
      r = "\b";
    } else {
      code_.pop_back();
    }
  }
  // The candidates must match the edited code before the completeness test below reads them.
  Lookup();
  // A complete code with one candidate is typed at once, and one with none is dropped. Only two or
  // more leave it waiting for a choice.
  if (code_.size() == kMaxCode && candidates_.size() < 2) {
    r = candidates_.empty() ? std::string() : Choose(1);
    ClearCode();
  }
  Changed();
  return r;
}

void WubiInput::Click(int id) {
  switch (id) {
    case kImeEnglish:
    case kImeChinese:
      chinese_ = id == kImeChinese ? 1 : 0;
      // A half-typed code does not survive a mode switch.
      ClearCode();
      break;
    case kImeFullOn: full_width_ = 1; break;
    case kImeFullOff: full_width_ = 0; break;
    case kImePunctOff: chinese_punct_ = 0; break;
    case kImePunctOn: chinese_punct_ = 1; break;
    case kImeSoftKeyboard: break;
    // An unknown id changes nothing and skips the notification.
    default: return;
  }
  Changed();
}

// Each button shows only while clicking it would change something, so one of each pair is visible.
bool WubiInput::ButtonVisible(int id) const {
  switch (id) {
    case kImeEnglish: return chinese_ != 0;
    case kImeChinese: return chinese_ == 0;
    case kImeFullOn: return full_width_ == 0;
    case kImeFullOff: return full_width_ != 0;
    case kImePunctOff: return chinese_punct_ != 0;
    case kImePunctOn: return chinese_punct_ == 0;
    default: return false;
  }
}

void WubiInput::ClearCode() {
  code_.clear();
  candidates_.clear();
  line_.clear();
}

// n counts from 1 and must not exceed the number of candidates. The text is moved out first
// because ClearCode empties the list.
std::string WubiInput::Choose(size_t n) {
  std::string chosen = std::move(candidates_[n - 1]);
  ClearCode();
  return chosen;
}

// An empty code has no candidates, whatever the table holds under an empty key.
void WubiInput::Lookup() {
  candidates_.clear();
  line_.clear();
  if (code_.empty()) return;
  // The table is fetched only when a code first needs it. Clearing source_ makes later lookups
  // reuse table_, even if it came back null.
  if (source_) {
    table_ = source_();
    source_ = nullptr;
  }
  if (table_ == nullptr) return;
  table_->Candidates(code_, &candidates_);
  for (size_t i = 0; i < candidates_.size(); ++i) {
    // Two candidates 工 and 恭 give "1.工 2.恭 ", with the numbers matching the digit keys.
    line_ += std::to_string(i + 1);
    line_ += '.';
    line_ += candidates_[i];
    line_ += ' ';
  }
}

}  // namespace quillmoor
