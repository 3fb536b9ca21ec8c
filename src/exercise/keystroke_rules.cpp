#include "exercise/keystroke_rules.h"

#include <cctype>

#include "platform/gbk.h"

namespace quillmoor {
namespace {

struct Vocabulary {
  std::string ignore_name = Gbk("忽略字符");
  std::string case_name = Gbk("大小写限制");
  std::string notify_name = Gbk("通知模式");
  std::string ime_name = Gbk("输入法");
  std::string enter = Gbk("回车");
  std::string space = Gbk("空格");
  std::string upper = Gbk("大写");
  std::string lower = Gbk("小写");
  std::string silent = Gbk("不通知");
  std::string radicals = Gbk("字根");
  std::string wubi = Gbk("五笔");
};

const Vocabulary& Words() {
  static const Vocabulary words;
  return words;
}

}  // namespace

IgnoreChar ParseIgnoreChar(const std::string& value) {
  if (value == Words().enter) return IgnoreChar::kEnter;
  if (value == Words().space) return IgnoreChar::kSpace;
  return IgnoreChar::kNone;
}

CaseLimit ParseCaseLimit(const std::string& value) {
  if (value == Words().upper) return CaseLimit::kUpper;
  if (value == Words().lower) return CaseLimit::kLower;
  return CaseLimit::kNone;
}

KeystrokeRules KeystrokeRules::FromParams(
    const std::function<std::string(const std::string&)>& lookup, bool repeat_mode) {
  const Vocabulary& w = Words();
  KeystrokeRules rules;
  rules.ignore = ParseIgnoreChar(lookup(w.ignore_name));
  rules.case_limit = ParseCaseLimit(lookup(w.case_name));
  rules.notify = lookup(w.notify_name) != w.silent;
  std::string ime = lookup(w.ime_name);
  rules.radicals = ime == w.radicals;
  rules.wubi = ime == w.wubi;
  rules.repeat = repeat_mode;
  return rules;
}

void FilterKeyInput(const KeystrokeRules& rules, InputArea& area, KeyTranslator* ime,
                    unsigned char byte, std::string& buffer) {
  if (rules.wubi && ime != nullptr) buffer = ime->TranslateKey(byte);
  if (rules.case_limit != CaseLimit::kNone) {
    buffer.assign(1, static_cast<char>(byte));
    Cell expected = area.ExpectedCell();
    if (expected.IsSingleByte() && expected.Second() != byte) {
      for (char& ch : buffer) {
        unsigned char u = static_cast<unsigned char>(ch);
        if (u < 0x80) {
          ch = static_cast<char>(rules.case_limit == CaseLimit::kUpper ? std::toupper(u)
                                                                      : std::tolower(u));
        }
      }
    }
  }
  if (byte == 8) {
    Cell source = area.LastTypedSource();
    if ((rules.ignore == IgnoreChar::kEnter && source == kLineBreakCell) ||
        (rules.ignore == IgnoreChar::kSpace && source == kSpaceCell)) {
      area.TypeByte(8);
    }
  }
}

bool TypeIgnoredChar(const KeystrokeRules& rules, InputArea& area) {
  if (area.Replaying()) return false;
  Cell expected = area.ExpectedCell();
  if (rules.ignore == IgnoreChar::kEnter && expected == kLineBreakCell) {
    area.TypeByte(13);
    return true;
  }
  if (rules.ignore == IgnoreChar::kSpace && expected == kSpaceCell) {
    area.TypeByte(32);
    return true;
  }
  return false;
}

bool MaterialFinished(const KeystrokeRules& rules, const InputArea& area) {
  return rules.notify && !rules.repeat && !rules.radicals && area.ExpectedCell().IsEmpty();
}

}  // namespace quillmoor
