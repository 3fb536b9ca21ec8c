/*
 * Checks how exercise parameters, given as Chinese name and value pairs, become a FunctionConfig
 * and from there keystroke rules. The rows stand in the source as UTF-8, and ParseUtf8 converts
 * them to GBK before parsing, so the parser sees GBK bytes. One test sets several parameters
 * together and reads the resulting rules; the other tries values one at a time and then looks at
 * the defaults of an empty list.
 */
#include "exercise/function_config.h"

#include <gtest/gtest.h>

#include "exercise/exercise_params.h"
#include "platform/gbk.h"

namespace quillmoor {
namespace {

// Name and value are both converted, since a name left in UTF-8 would not match a GBK one. An
// empty list is valid and is how the tests reach the defaults.
FunctionConfig ParseUtf8(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::vector<std::pair<std::string, std::string>> gbk;
  for (const auto& [name, value] : rows) gbk.emplace_back(Gbk(name), Gbk(value));
  ExerciseParams params;
  params.Set(gbk);
  return FunctionConfig::Parse(params);
}

TEST(FunctionConfig, KeystrokeRulesFromTheParameters) {
  const FunctionConfig c =
      ParseUtf8({{"忽略字符", "空格"}, {"大小写限制", "小写"}, {"通知模式", "不通知"}, {"输入法", "字根"}});
  // None of the four rows concerns repeating, so the r.repeat expected below does not come from
  // the parameters.
  KeystrokeRules r = c.Rules(true);
  EXPECT_EQ(r.ignore, IgnoreChar::kSpace);
  EXPECT_EQ(r.case_limit, CaseLimit::kLower);
  EXPECT_FALSE(r.notify);
  EXPECT_TRUE(r.radicals);
  EXPECT_FALSE(r.wubi);
  EXPECT_TRUE(r.repeat);

  // With no rows nothing is ignored and case is not limited, but notify is on: it takes an
  // explicit value to turn it off.
  KeystrokeRules empty = ParseUtf8({}).Rules(false);
  EXPECT_EQ(empty.ignore, IgnoreChar::kNone);
  EXPECT_EQ(empty.case_limit, CaseLimit::kNone);
  EXPECT_TRUE(empty.notify);
  EXPECT_EQ(ParseIgnoreChar(Gbk("回车")), IgnoreChar::kEnter);
  EXPECT_EQ(ParseCaseLimit(Gbk("大写")), CaseLimit::kUpper);
}

TEST(FunctionConfig, EveryValueOfTheVocabulary) {
  // One row and a check on the config parsed from that row alone. The check is a plain function
  // pointer, so the lambdas in the table must not capture anything.
  struct Case {
    const char* name;
    const char* value;
    bool (*check)(const FunctionConfig&);
  };
  // The value "别的" stands for text outside the vocabulary: settings mode and material mode then
  // become kOther, not the kNone and kArticle of an absent row. The "对照模式" row passes 4 to
  // LayoutType and expects 0, so an explicit zero has to count as given.
  const Case cases[] = {
      {"设置模式", "复杂", [](const FunctionConfig& c) { return c.settings_mode == SettingsMode::kComplex; }},
      {"设置模式", "BILL", [](const FunctionConfig& c) { return c.settings_mode == SettingsMode::kBill; }},
      {"设置模式", "传票", [](const FunctionConfig& c) { return c.settings_mode == SettingsMode::kVoucher; }},
      {"设置模式", "单词", [](const FunctionConfig& c) { return c.settings_mode == SettingsMode::kWord; }},
      {"设置模式", "别的", [](const FunctionConfig& c) { return c.settings_mode == SettingsMode::kOther; }},
      {"乱序设置", "设置", [](const FunctionConfig& c) { return c.shuffle_setting; }},
      {"语料模式", "浏览", [](const FunctionConfig& c) { return c.material_mode == MaterialMode::kBrowse; }},
      {"语料模式", "从文件生成",
       [](const FunctionConfig& c) { return c.material_mode == MaterialMode::kGenerate; }},
      {"语料模式", "从文件生成2",
       [](const FunctionConfig& c) { return c.material_mode == MaterialMode::kGenerate2; }},
      {"语料模式", "从文件生成3",
       [](const FunctionConfig& c) { return c.material_mode == MaterialMode::kGenerate3; }},
      {"语料模式", "从文件生成4",
       [](const FunctionConfig& c) { return c.material_mode == MaterialMode::kGenerate4; }},
      {"语料模式", "从文件生成5",
       [](const FunctionConfig& c) { return c.material_mode == MaterialMode::kGenerate5; }},
      {"语料模式", "别的", [](const FunctionConfig& c) { return c.material_mode == MaterialMode::kOther; }},
      {"语料分隔符", "回车", [](const FunctionConfig& c) { return c.separator == "\r\n"; }},
      {"语料间隔", "7", [](const FunctionConfig& c) { return c.interval == 7; }},
      {"对照模式", "0", [](const FunctionConfig& c) { return c.has_contrast && c.LayoutType(4) == 0; }},
      {"字体大小", "大号", [](const FunctionConfig& c) { return c.large_font; }},
      {"换行模式", "回车", [](const FunctionConfig& c) { return c.enter_line_break; }},
      {"输入法", "五笔",
       [](const FunctionConfig& c) { return c.ime == InputMethodKind::kWubi && c.Rules(false).wubi; }},
      {"网络输入法", "控制", [](const FunctionConfig& c) { return c.server_ime; }},
      {"键盘", "3", [](const FunctionConfig& c) { return c.keyboard == KeyboardChoice::kNumeric; }},
      {"扩展模式", "票据", [](const FunctionConfig& c) { return c.drill == DrillKind::kBill; }},
      {"扩展模式", "传票", [](const FunctionConfig& c) { return c.drill == DrillKind::kVoucher; }},
      {"扩展模式", "单词", [](const FunctionConfig& c) { return c.drill == DrillKind::kWord; }},
      {"扩展模式参数", "2", [](const FunctionConfig& c) { return c.drill_param == 2; }},
      {"文章分析", "分析", [](const FunctionConfig& c) { return c.analysis; }},
      {"功能按钮", "课程选择", [](const FunctionConfig& c) { return c.buttons == FunctionButtons::kCourse; }},
      {"功能按钮", "设置", [](const FunctionConfig& c) { return c.buttons == FunctionButtons::kSet; }},
      {"功能按钮", "课程选择和设置",
       [](const FunctionConfig& c) { return c.buttons == FunctionButtons::kCourseAndSet; }},
  };
  // Each case parses a fresh config, so no value can lean on one set earlier. A failed EXPECT lets
  // the loop go on, and the streamed name and value tell which row it was.
  for (const Case& k : cases)
    EXPECT_TRUE(k.check(ParseUtf8({{k.name, k.value}}))) << k.name << " " << k.value;

  // Without parameters: article material, no dialog mode, the setting's layout.
  const FunctionConfig none = ParseUtf8({});
  EXPECT_EQ(none.settings_mode, SettingsMode::kNone);
  EXPECT_EQ(none.material_mode, MaterialMode::kArticle);
  EXPECT_EQ(none.drill, DrillKind::kNone);
  EXPECT_EQ(none.buttons, FunctionButtons::kNone);
  // Without "对照模式" the layout passed in comes back unchanged, where the table above has the
  // parameter's 0 win over the same 4.
  EXPECT_EQ(none.LayoutType(4), 4);
  EXPECT_TRUE(none.notify);
}

}  // namespace
}  // namespace quillmoor
