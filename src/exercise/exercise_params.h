#pragma once

#include <string>
#include <string_view>

#include "foundation/data_set.h"

namespace quillmoor {

class DbConnection;

// The parameters of one practice function (FunctionParams rows ParamName,
// ParamValue), sorted by name once loaded. Names and values are GBK.
class ExerciseParams {
 public:
  // Loads the rows of `fid`; a failed query leaves no parameters.
  void Load(DbConnection& db, int fid);
  // For tests and server-built pages: name/value pairs.
  void Set(const std::vector<std::pair<std::string, std::string>>& rows);

  // The value of the row whose name equals `name` byte for byte (the first
  // such row), or empty text.
  std::string Lookup(std::string_view name) const;
  // Lookup read as a decimal integer (a value that is not a number reads 0).
  int LookupInt(std::string_view name) const;

 private:
  void SortRows();
  DataSet rows_;
};

// The names of the parameter vocabulary and the fixed values they are
// compared with, converted to GBK once.
struct ParamWords {
  // Names.
  std::string settings_mode = "设置模式";
  std::string shuffle_setting = "乱序设置";
  std::string material_mode = "语料模式";
  std::string material_path = "语料位置";
  std::string shuffled_path = "乱序语料位置";
  std::string separator = "语料分隔符";
  std::string interval = "语料间隔";
  std::string prefix_path = "前置语料位置";
  std::string contrast = "对照模式";
  std::string notify = "通知模式";
  std::string font_size = "字体大小";
  std::string line_break = "换行模式";
  std::string ignore = "忽略字符";
  std::string case_limit = "大小写限制";
  std::string ime = "输入法";
  std::string net_ime = "网络输入法";
  std::string keyboard = "键盘";
  std::string extension = "扩展模式";
  std::string extension_param = "扩展模式参数";
  std::string analysis = "文章分析";
  std::string buttons = "功能按钮";
  // Values.
  std::string complex = "复杂";
  std::string bill = "BILL";
  std::string voucher = "传票";
  std::string word = "单词";
  std::string set = "设置";
  std::string generate = "从文件生成";
  std::string generate2 = "从文件生成2";
  std::string generate3 = "从文件生成3";
  std::string generate4 = "从文件生成4";
  std::string generate5 = "从文件生成5";
  std::string browse = "浏览";
  std::string silent = "不通知";
  std::string large = "大号";
  std::string enter = "回车";
  std::string wubi = "五笔";
  std::string radicals = "字根";
  std::string control = "控制";
  std::string bill_drill = "票据";
  std::string analyse = "分析";
  std::string course = "课程选择";
  std::string course_and_set = "课程选择和设置";

  // The one instance, every text in GBK.
  static const ParamWords& Get();
};

}  // namespace quillmoor
