#pragma once

#include <functional>
#include <string>

#include "typing/input_area.h"
#include "typing/key_translator.h"

namespace quillmoor {

// The reactions to one keystroke that belong to the exercise page and its host,
// kept apart from any window: the host's input filter, the characters the
// page types on the learner's behalf, and the end-of-material condition.

// "忽略字符": characters typed on the learner's behalf.
enum class IgnoreChar { kNone, kEnter, kSpace };
// "大小写限制": typed letters forced to one case.
enum class CaseLimit { kNone, kUpper, kLower };

struct KeystrokeRules {
  IgnoreChar ignore = IgnoreChar::kNone;
  CaseLimit case_limit = CaseLimit::kNone;
  bool notify = true;     // "通知模式" is not "不通知"
  bool repeat = false;    // 文章循环
  bool radicals = false;  // "输入法" is "字根"
  bool wubi = false;      // "输入法" is "五笔"
};

// The host's KeyInput filter: rewrites `buffer` for the typed byte (input
// method, case restriction) and, for a backspace over an automatically typed
// character, has the area take one extra backspace at once. `ime` is used
// only when rules.wubi is set (null: the byte passes unchanged).
void FilterKeyInput(const KeystrokeRules& rules, InputArea& area, KeyTranslator* ime,
                    unsigned char byte, std::string& buffer);

// After a result that is not a backspace: types the expected line break or
// space when the rules ignore it. True when a character was typed (the rest of
// the result handling is then skipped; the typed character reports itself).
// Nothing is typed while the area replays stored text, which already holds
// those characters.
bool TypeIgnoredChar(const KeystrokeRules& rules, InputArea& area);

// The page stops here: everything typed, under rules that stop at the end.
bool MaterialFinished(const KeystrokeRules& rules, const InputArea& area);

// Key presses the system input method took for itself: they never arrive as
// key presses, only as what it then tells the row. Every change of the text
// being composed is one press (a letter, a backspace, a move inside it), and
// so is every commit (the key that chose or passed the text); an update that
// changes nothing is none. `previous` and `preedit` are the composed texts
// before and after the update (any encoding).
int ComposedKeyPresses(const std::string& previous, const std::string& preedit, bool committed);

}  // namespace quillmoor
