#pragma once

#include <string>

namespace quillmoor {

class AppState;

// The values of the system settings dialog's controls, as the dialog shows
// them. Item numbers are -1 when a list has no selection.
struct SettingsForm {
  std::string minutes;   // 练习时间, the edit's text (UTF-8 from the widget)
  int contrast_item = -1;  // 对照模式: 单行对照, 上下对照, 左右对照, 覆盖模式
  int prompt_item = -1;    // 提示模式 (hidden): 提示, 不提示
  int scroll_item = -1;    // 滚动模式: 按页, 同步, 按行, 半页
  bool random = false;     // 文章从随机段落开始
  bool repeat = false;     // 文章循环
  // 透明 for the backgrounds of the rows 文本颜色, 正确颜色, 错误颜色.
  bool normal_transparent = false;
  bool finished_transparent = false;
  bool error_transparent = false;
};

inline constexpr int kMinMinutes = 1;
inline constexpr int kMaxMinutes = 100;

// The form as the dialog opens it over `app`.
SettingsForm FormFromState(const AppState& app);

// The first step of OK: an empty string when the minute field is a whole
// number from 1 to 100, else the message (GBK) the dialog shows while it
// stays open.
std::string ValidateForm(const SettingsForm& form);

// The rest of OK before the save, for a form that passed ValidateForm: the
// exercise defaults from the controls, and -1 for each background whose 透明
// box is ticked (a box that is not ticked leaves its colour as it is).
void ApplyForm(const SettingsForm& form, AppState& app);

}  // namespace quillmoor
