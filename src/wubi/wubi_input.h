#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "typing/key_translator.h"

namespace quillmoor {

class CodeTable;

// Identifiers of the input-method strip's switch buttons.
inline constexpr int kImeEnglish = 1001;       // shown in Chinese mode: switches to English
inline constexpr int kImeChinese = 1002;       // shown in English mode: switches to Chinese
inline constexpr int kImeSoftKeyboard = 1003;  // never shown, no effect
inline constexpr int kImeFullOn = 1004;        // shown at half width: switches to full width
inline constexpr int kImeFullOff = 1005;
inline constexpr int kImePunctOff = 1006;  // shown with Chinese punctuation: switches it off
inline constexpr int kImePunctOn = 1007;
inline constexpr int kImeFirstButton = kImeEnglish;
inline constexpr int kImeLastButton = kImePunctOn;

// The full-width (table B) or Chinese (table A) form of an ASCII sign, GBK;
// `quote` picks the opening (0) or closing (1) form of " and '. Empty for a
// byte that is not one of the 42 signs.
std::string_view SignForm(unsigned char ch, bool full_width, int quote);
// True for " and ': their forms depend on the shared quote toggle.
inline bool IsQuoteSign(unsigned char ch) { return ch == '"' || ch == '\''; }

// The built-in Wubi input method without its window: the three modes, the
// quote toggle, the code being composed and its candidates, and the
// translation of each typed byte into the text to type (GBK). The window
// draws what this holds and forwards keys and button clicks.
//
// The code tables are not owned and must outlive this object; a null table
// finds no candidates. The change callback is called after every key and
// click, as the window repaints then.
class WubiInput : public KeyTranslator {
 public:
  static constexpr size_t kMaxCode = 4;
  // Gives the code tables once, when the first code is looked up (it may wait
  // for tables still loading).
  using TableSource = std::function<const CodeTable*()>;

  explicit WubiInput(const CodeTable* table) : table_(table) {}
  explicit WubiInput(TableSource source) : source_(std::move(source)) {}

  // The text the typed byte yields: empty while composing or for a key the
  // input method swallows; "\b" and "\r" for backspace and Enter.
  std::string TranslateKey(unsigned char ch) override;

  // A switch button clicked (1001 to 1007; anything else does nothing).
  void Click(int id);
  // Whether the button is shown: each pair shows the one that switches away
  // from the current mode; 1003 never.
  bool ButtonVisible(int id) const;

  void SetOnChanged(std::function<void()> fn) { on_changed_ = std::move(fn); }

  int Chinese() const { return chinese_; }
  int FullWidth() const { return full_width_; }
  int ChinesePunct() const { return chinese_punct_; }
  int Quote() const { return quote_; }
  const std::string& Code() const { return code_; }
  const std::vector<std::string>& CandidateList() const { return candidates_; }
  // "1.工 2.式 " — each candidate numbered from 1, followed by a space (GBK).
  const std::string& CandidateLine() const { return line_; }

 private:
  void ClearCode();
  void Lookup();
  // Takes candidate `n` (from 1) as the result and clears the code.
  std::string Choose(size_t n);
  void Changed() const {
    if (on_changed_) on_changed_();
  }

  const CodeTable* table_ = nullptr;
  TableSource source_;
  int chinese_ = 1;
  int full_width_ = 0;
  int chinese_punct_ = 1;
  int quote_ = 0;
  std::string code_;
  std::vector<std::string> candidates_;
  std::string line_;
  std::function<void()> on_changed_;
};

}  // namespace quillmoor
