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
ExerciseSettingsForm FormOfSettings(const ExerciseSettings& settings, bool shuffle);

// What a dialog's OK changed that the page must show anew.
struct SettingsChange {
  bool contrast = false;  // the layout is built again
  bool prompt = false;
  bool scroll = false;
  bool shuffle = false;  // the run starts again on the new 乱序 choice
  bool operator==(const SettingsChange&) const = default;
};

// A dialog's OK: the new settings, the 乱序 choice and what changed.
struct SettingsFormResult {
  ExerciseSettings settings;
  bool shuffle = false;
  SettingsChange change;
};

// OK of the simple dialog with `minutes` read: the time, the keyboard and 乱序.
SettingsFormResult ApplySimpleForm(const ExerciseSettingsForm& form, int minutes, ExerciseSettings settings,
                                   bool shuffle);

// OK of the article dialog with `minutes` read: the time, the contrast,
// prompt and scroll modes, random start and repetition; 乱序 stays `shuffle`.
SettingsFormResult ApplyArticleForm(const ExerciseSettingsForm& form, int minutes, ExerciseSettings settings,
                                    bool shuffle);

}  // namespace quillmoor
