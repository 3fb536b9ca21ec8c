/*
 * Turns a function's textual parameters into the enums, flags and paths of FunctionConfig. Parse
 * looks each parameter up by name and matches its value against one shared table of GBK words,
 * with a fallback for values the table does not know. Rules then copies the typing-related part of
 * the result into a KeystrokeRules and adds the repeat setting supplied by the caller.
 */
#include "exercise/function_config.h"

#include <vector>

#include "exercise/exercise_params.h"
#include "exercise/material.h"
#include "platform/gbk.h"

namespace quillmoor {
namespace {

// A parameter value and what it stands for.
template <typename T>
struct Word {
  std::string gbk;
  T value;
};

// Compares whole byte strings in list order, so the first match wins and a value with extra spaces
// or another encoding gets otherwise.
template <typename T>
T Choose(const std::string& value, const std::vector<Word<T>>& words, T otherwise) {
  for (const Word<T>& w : words) {
    if (w.gbk == value) return w.value;
  }
  return otherwise;
}

// Each parameter has its own list, because the same word can mean different things: 传票 is
// SettingsMode::kVoucher in one and DrillKind::kVoucher in another. A new value needs an entry in
// the list of its own parameter.
struct Vocabulary {
  std::vector<Word<SettingsMode>> settings = {{Gbk("复杂"), SettingsMode::kComplex},
                                              {"BILL", SettingsMode::kBill},
                                              {Gbk("传票"), SettingsMode::kVoucher},
                                              {Gbk("单词"), SettingsMode::kWord},
                                              {"", SettingsMode::kNone}};
  // Matching is exact, so 从文件生成 does not also catch 从文件生成2, and the order of these entries is
  // free.
  std::vector<Word<MaterialMode>> material = {{"", MaterialMode::kArticle},
                                              {Gbk("浏览"), MaterialMode::kBrowse},
                                              {Gbk("从文件生成"), MaterialMode::kGenerate},
                                              {Gbk("从文件生成2"), MaterialMode::kGenerate2},
                                              {Gbk("从文件生成3"), MaterialMode::kGenerate3},
                                              {Gbk("从文件生成4"), MaterialMode::kGenerate4},
                                              {Gbk("从文件生成5"), MaterialMode::kGenerate5},
                                              {Gbk("智能生成"), MaterialMode::kAdaptive},
                                              {Gbk("智能生成2"), MaterialMode::kAdaptive2}};
  std::vector<Word<InputMethodKind>> ime = {{Gbk("五笔"), InputMethodKind::kWubi},
                                            {Gbk("字根"), InputMethodKind::kRadicals}};
  std::vector<Word<DrillKind>> drill = {
      {Gbk("票据"), DrillKind::kBill}, {Gbk("传票"), DrillKind::kVoucher}, {Gbk("单词"), DrillKind::kWord}};
  std::vector<Word<FunctionButtons>> buttons = {{Gbk("课程选择"), FunctionButtons::kCourse},
                                                {Gbk("设置"), FunctionButtons::kSet},
                                                {Gbk("课程选择和设置"), FunctionButtons::kCourseAndSet}};
  std::vector<Word<IgnoreChar>> ignore = {{Gbk("回车"), IgnoreChar::kEnter},
                                          {Gbk("空格"), IgnoreChar::kSpace}};
  std::vector<Word<CaseLimit>> case_limit = {{Gbk("大写"), CaseLimit::kUpper},
                                             {Gbk("小写"), CaseLimit::kLower}};
  std::string set = Gbk("设置");
  std::string silent = Gbk("不通知");
  std::string large = Gbk("大号");
  std::string enter = Gbk("回车");
  std::string control = Gbk("控制");
  std::string analyse = Gbk("分析");
};

// Built on the first call and kept for the rest of the program, so the GBK conversions run once
// and not during static initialization.
const Vocabulary& Words() {
  static const Vocabulary words;
  return words;
}

}  // namespace

// Shares the word list with Parse, so both read a value the same way.
IgnoreChar ParseIgnoreChar(const std::string& value) {
  return Choose(value, Words().ignore, IgnoreChar::kNone);
}

CaseLimit ParseCaseLimit(const std::string& value) {
  return Choose(value, Words().case_limit, CaseLimit::kNone);
}

// Unknown words fall back in two ways: settings and material modes become kOther, which keeps them
// apart from kNone and kArticle, while the other word lists fall back to kNone.
FunctionConfig FunctionConfig::Parse(const ExerciseParams& params) {
  const Vocabulary& w = Words();
  const ParamNames& n = ParamNames::Get();
  FunctionConfig c;
  c.settings_mode = Choose(params.Lookup(n.settings_mode), w.settings, SettingsMode::kOther);
  c.shuffle_setting = params.Lookup(n.shuffle_setting) == w.set;
  c.material_mode = Choose(params.Lookup(n.material_mode), w.material, MaterialMode::kOther);
  c.material_path = params.Lookup(n.material_path);
  c.shuffled_path = params.Lookup(n.shuffled_path);
  c.prefix_path = params.Lookup(n.prefix_path);
  c.separator = MaterialSeparator(params.Lookup(n.separator));
  c.interval = params.LookupInt(n.interval);
  // Presence is kept apart from the number so that a given 0 still counts: with the value "0",
  // LayoutType returns 0 and not the user's setting.
  c.has_contrast = !params.Lookup(n.contrast).empty();
  c.contrast = params.LookupInt(n.contrast);
  // Works the other way round from the flags below: notification stays on for every value except
  // 不通知, while large_font or enter_line_break needs its exact word to turn on.
  c.notify = params.Lookup(n.notify) != w.silent;
  c.large_font = params.Lookup(n.font_size) == w.large;
  c.enter_line_break = params.Lookup(n.line_break) == w.enter;
  c.ignore = ParseIgnoreChar(params.Lookup(n.ignore));
  c.case_limit = ParseCaseLimit(params.Lookup(n.case_limit));
  c.ime = Choose(params.Lookup(n.ime), w.ime, InputMethodKind::kNone);
  c.server_ime = params.Lookup(n.net_ime) == w.control;
  c.keyboard = KeyboardChoiceOf(params.Lookup(n.keyboard));
  c.drill = Choose(params.Lookup(n.extension), w.drill, DrillKind::kNone);
  c.drill_param = params.LookupInt(n.extension_param);
  c.analysis = params.Lookup(n.analysis) == w.analyse;
  c.buttons = Choose(params.Lookup(n.buttons), w.buttons, FunctionButtons::kNone);
  return c;
}

// Builds a fresh value and leaves the configuration unchanged, so a changed repeat setting needs
// another call.
KeystrokeRules FunctionConfig::Rules(bool repeat_mode) const {
  KeystrokeRules rules;
  rules.ignore = ignore;
  rules.case_limit = case_limit;
  rules.notify = notify;
  // Both flags come from the one ime value, so at most one is true, and with kNone neither is.
  rules.radicals = ime == InputMethodKind::kRadicals;
  rules.wubi = ime == InputMethodKind::kWubi;
  rules.repeat = repeat_mode;
  return rules;
}

}  // namespace quillmoor
