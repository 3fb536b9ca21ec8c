#pragma once

#include <string>

#include "exercise/keystroke_rules.h"
#include "keyboard/keyboard_hint.h"

namespace quillmoor {

class ExerciseParams;

// "设置模式": which settings dialog 设置 opens and how ApplySettings applies.
enum class SettingsMode { kNone, kComplex, kBill, kVoucher, kWord, kOther };
// "语料模式": how material is obtained and which course dialog opens.
enum class MaterialMode {
  kArticle,
  kBrowse,
  kGenerate,
  kGenerate2,
  kGenerate3,
  kGenerate4,
  kGenerate5,
  kAdaptive,   // made for the learner from the keystroke statistics: English keys
  kAdaptive2,  // the same for Chinese characters (by their codes with 输入法 五笔)
  kOther
};
// "输入法".
enum class InputMethodKind { kNone, kWubi, kRadicals };
// "扩展模式": the drill window the page creates.
enum class DrillKind { kNone, kBill, kVoucher, kWord };
// "功能按钮": the extra buttons of the function bar.
enum class FunctionButtons { kNone = 0, kCourse = 1, kSet = 2, kCourseAndSet = 3 };

// A practice function's parameters, parsed once when the page is built: the
// one place where their GBK values are compared. Paths are GBK, relative to
// the program folder; a parameter that is absent reads as its default.
struct FunctionConfig {
  SettingsMode settings_mode = SettingsMode::kNone;
  bool shuffle_setting = false;  // "乱序设置" is "设置"
  MaterialMode material_mode = MaterialMode::kArticle;
  std::string material_path;  // "语料位置"
  std::string shuffled_path;  // "乱序语料位置"
  std::string prefix_path;    // "前置语料位置"
  std::string separator;      // "语料分隔符" as the text put between items
  int interval = 0;           // "语料间隔"
  bool has_contrast = false;  // "对照模式" given: it replaces ContrastMode
  int contrast = 0;
  bool notify = true;                       // "通知模式" is not "不通知"
  bool large_font = false;                  // "字体大小" is "大号"
  bool enter_line_break = false;            // "换行模式" is "回车"
  IgnoreChar ignore = IgnoreChar::kNone;    // "忽略字符"
  CaseLimit case_limit = CaseLimit::kNone;  // "大小写限制"
  InputMethodKind ime = InputMethodKind::kNone;
  bool server_ime = false;                          // "网络输入法" is "控制"
  KeyboardChoice keyboard = KeyboardChoice::kNone;  // "键盘"
  DrillKind drill = DrillKind::kNone;
  int drill_param = 0;    // "扩展模式参数"
  bool analysis = false;  // "文章分析" is "分析"
  FunctionButtons buttons = FunctionButtons::kNone;

  static FunctionConfig Parse(const ExerciseParams& params);

  // The layout type: "对照模式" when given, else the setting.
  int LayoutType(int contrast_setting) const { return has_contrast ? contrast : contrast_setting; }
  // The keystroke rules these parameters give, with the repeat setting.
  KeystrokeRules Rules(bool repeat_mode) const;
};

// GBK values of "忽略字符" and "大小写限制" to the enums; anything else is kNone.
IgnoreChar ParseIgnoreChar(const std::string& value);
CaseLimit ParseCaseLimit(const std::string& value);

}  // namespace quillmoor
