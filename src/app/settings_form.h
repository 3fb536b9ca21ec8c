#pragma once

#include <string>

#include "exercise/settings_forms.h"

namespace quillmoor {

struct Settings;

// The values of the system settings dialog's controls, as the dialog shows
// them: the article dialog's lists and boxes, the minutes as typed and the
// 透明 boxes.
struct SettingsForm {
  std::string minutes;            // 练习时间, the edit's text (UTF-8 from the widget)
  ExerciseSettingsForm exercise;  // its contrast, prompt, scroll, random and repeat
  // 透明 for the backgrounds of the rows 文本颜色, 正确颜色, 错误颜色.
  bool normal_transparent = false;
  bool finished_transparent = false;
  bool error_transparent = false;
};

// The form as the dialog opens it over `settings`.
SettingsForm SettingsFormOf(const Settings& settings);

// The first step of OK: an empty string when the minute field is a whole
// number from 1 to 100, else the message (GBK) the dialog shows while it
// stays open.
std::string ValidateForm(const SettingsForm& form);

// The rest of OK before the save, for a form that passed ValidateForm:
// `settings` with the exercise defaults from the controls, and -1 for each
// background whose 透明 box is ticked (a box that is not ticked leaves its
// colour as it is).
Settings ApplyForm(const SettingsForm& form, Settings settings);

}  // namespace quillmoor
