#pragma once

#include "net/exercise_settings.h"

namespace quillmoor {

// The controls of the exercise settings dialogs as they show them (the
// minutes are read by the dialog, which tells the learner the range). Item
// numbers are -1 when a list has no selection. The system settings dialog
// shows the article dialog's controls too.
struct ExerciseSettingsForm {
  bool keyboard = false;   // 显示键盘 (simple dialog)
  bool shuffle = false;    // 乱序 (simple dialog)
  int contrast_item = -1;  // 对照模式: 单行对照, 上下对照, 左右对照, 覆盖模式
  int prompt_item = -1;    // 提示模式 (hidden): 提示, 不提示
  int scroll_item = -1;    // 滚动模式: 按页, 同步, 按行, 半页
  bool random = false;     // 文章从随机段落开始
  bool repeat = false;     // 文章循环
};

// The minutes a dialog accepts.
inline constexpr int kFormMinMinutes = FieldOf(&ExerciseSettings::ExerciseTime).min / 60;
inline constexpr int kFormMaxMinutes = FieldOf(&ExerciseSettings::ExerciseTime).max / 60;

// Contrast mode of an item of the 对照模式 list and back (types 0, 1, 2, 4;
// -1 for no item, and no item for any other type).
int ContrastOfItem(int item);
int ItemOfContrast(int contrast);

// The form as a dialog opens it over the page's settings and shuffle choice.
ExerciseSettingsForm FormOfSettings(const ExerciseSettings& settings, int shuffle);

// OK of the simple dialog with `minutes` read: the time and the keyboard; a
// changed 乱序 becomes pending (shuffle + 2) for ApplySettings to restart.
ExerciseSettings ApplySimpleForm(const ExerciseSettingsForm& form, int minutes, ExerciseSettings settings,
                                 int* shuffle);

// OK of the article dialog with `minutes` read: the new settings and the
// ApplySettings flags of what changed (contrast, prompt, scroll).
struct ArticleFormResult {
  ExerciseSettings settings;
  int apply_flags = 0;
};
ArticleFormResult ApplyArticleForm(const ExerciseSettingsForm& form, int minutes, ExerciseSettings settings);

}  // namespace quillmoor
