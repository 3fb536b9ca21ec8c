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

// The names of the parameter vocabulary, converted to GBK once. Their values
// are read by FunctionConfig::Parse.
struct ParamNames {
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

  // The one instance, every text in GBK.
  static const ParamNames& Get();
};

}  // namespace quillmoor
