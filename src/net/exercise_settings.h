#pragma once

#include <cstddef>
#include <string_view>

namespace quillmoor {

// The settings of one exercise: the learner's defaults in set.ini, what the
// classroom server assigns and what a page starts from and its dialogs edit.
// ExerciseTime in seconds; the others are modes and on/off flags (0 or 1).
// Members in the order of the assignment block.
struct ExerciseSettings {
  int ExerciseTime = 0;
  int ContrastMode = 0;
  int ScrollMode = 0;
  int PromptType = 0;
  int ShowKeyboard = 0;
  int RandomMode = 0;
  int RepeatMode = 0;
  bool operator==(const ExerciseSettings&) const = default;
};

// Where each setting lives outside the program. A new setting is a member
// above and a row below; set.ini, the assignment block, the teacher's API
// and the classroom command line all read and write through this table.
struct ExerciseSettingField {
  int ExerciseSettings::*member;
  std::string_view ini_key;    // empty: not kept in set.ini
  int ini_default;             // when set.ini lacks the key
  size_t block_offset;         // of its 4 bytes in the assignment block; 0: not sent
  std::string_view json_name;  // in the teacher's API and as --NAME of the command line
  int min;                     // the values the program gives a meaning to
  int max;
};

inline constexpr ExerciseSettingField kExerciseSettingFields[] = {
    {&ExerciseSettings::ExerciseTime, "ExerciseTime", 300, 4, "time", 60, 6000},
    {&ExerciseSettings::ContrastMode, "ContrastMode", 0, 8, "contrast", 0, 8},
    {&ExerciseSettings::ScrollMode, "ScrollMode", 0, 12, "scroll", 0, 3},
    {&ExerciseSettings::PromptType, "PromptType", 0, 16, "prompt", 0, 1},
    // The keyboard is shown when a page opens from set.ini's values.
    {&ExerciseSettings::ShowKeyboard, "", 1, 20, "keyboard", 0, 1},
    {&ExerciseSettings::RandomMode, "RandomMode", 0, 24, "random", 0, 1},
    {&ExerciseSettings::RepeatMode, "RepeatMode", 0, 28, "repeat", 0, 1},
};

// The row of `member`.
constexpr const ExerciseSettingField& FieldOf(int ExerciseSettings::*member) {
  for (const ExerciseSettingField& f : kExerciseSettingFields) {
    if (f.member == member) return f;
  }
  return kExerciseSettingFields[0];
}

// Every member set to `value` (the command line marks the settings not given
// with -1).
constexpr ExerciseSettings ExerciseSettingsFilledWith(int value) {
  ExerciseSettings s;
  for (const ExerciseSettingField& f : kExerciseSettingFields) s.*f.member = value;
  return s;
}

// `s` with each setting that set.ini does not keep at its default: what a
// page opened from set.ini's values starts with.
constexpr ExerciseSettings WithUnkeptDefaults(ExerciseSettings s) {
  for (const ExerciseSettingField& f : kExerciseSettingFields) {
    if (f.ini_key.empty()) s.*f.member = f.ini_default;
  }
  return s;
}

}  // namespace quillmoor
