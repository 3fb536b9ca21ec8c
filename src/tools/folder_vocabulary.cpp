/*
 * Holds a fixed table of parameter names with the kind and limits of their values, and looks names
 * up in it.
 */
#include "tools/folder_vocabulary.h"

namespace quillmoor::tool {

const std::vector<ParamRule>& ParameterVocabulary() {
  using K = ParamKind;
  // Built on the first call and kept until the program ends, so pointers into it stay valid. A
  // choice lists its words, an integer gives its lowest and highest value, both included, and a
  // path has neither.
  static const std::vector<ParamRule> rules = {
      {"设置模式", K::kChoice, {"复杂", "BILL", "传票", "单词"}},
      {"乱序设置", K::kChoice, {"设置"}},
      {"语料模式",
       K::kChoice,
       {"从文件生成", "从文件生成2", "从文件生成3", "从文件生成4", "从文件生成5", "浏览", "智能生成",
        "智能生成2"}},
      {"语料位置", K::kPath, {}},
      {"乱序语料位置", K::kPath, {}},
      {"语料分隔符", K::kChoice, {"回车", "空格"}},
      {"语料间隔", K::kInteger, {}, 0, 10000},
      {"前置语料位置", K::kPath, {}},
      // Layout types 0..8 of the input area.
      {"对照模式", K::kInteger, {}, 0, 8},
      {"通知模式", K::kChoice, {"不通知"}},
      {"字体大小", K::kChoice, {"大号"}},
      {"换行模式", K::kChoice, {"回车"}},
      {"忽略字符", K::kChoice, {"回车", "空格"}},
      {"大小写限制", K::kChoice, {"大写", "小写"}},
      {"输入法", K::kChoice, {"五笔", "字根"}},
      {"网络输入法", K::kChoice, {"控制"}},
      {"键盘", K::kChoice, {"1", "2", "3", "4"}},
      {"扩展模式", K::kChoice, {"票据", "传票", "单词"}},
      // The six bill types 0..5.
      {"扩展模式参数", K::kInteger, {}, 0, 5},
      {"文章分析", K::kChoice, {"分析"}},
      {"功能按钮", K::kChoice, {"课程选择", "设置", "课程选择和设置"}},
  };
  return rules;
}

// Compares whole names byte for byte, so 语料位置 does not find 乱序语料位置. An unknown name gives null.
const ParamRule* FindParamRule(const std::string& name) {
  for (const ParamRule& rule : ParameterVocabulary()) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

}  // namespace quillmoor::tool
