/*
 * Converts between stored settings and the values of the dialogs' controls, without any window.
 * FormOfSettings gives the opening state; the two Apply functions write a form onto a copy of the
 * settings and compare old with new, so the page knows what to show anew.
 */
#include "exercise/settings_forms.h"

namespace quillmoor {
namespace {

// Indexed by list item; the value is the stored mode. Item 3 gives mode 4, and mode 3 has no item.
constexpr int kContrastOfItem[] = {0, 1, 2, 4};

}  // namespace

int ContrastOfItem(int item) { return item >= 0 && item < 4 ? kContrastOfItem[item] : -1; }

int ItemOfContrast(int contrast) {
  for (int i = 0; i < 4; ++i) {
    if (kContrastOfItem[i] == contrast) return i;
  }
  return -1;
}

ExerciseSettingsForm FormOfSettings(const ExerciseSettings& s, bool shuffle) {
  ExerciseSettingsForm form;
  form.keyboard = s.ShowKeyboard == 1;
  form.shuffle = shuffle;
  form.contrast_item = ItemOfContrast(s.ContrastMode);
  // The list runs opposite to the stored value: PromptType 1 is item 0, and any other value shows
  // as item 1.
  form.prompt_item = s.PromptType == 1 ? 0 : 1;
  constexpr const ExerciseSettingField& scroll = FieldOf(&ExerciseSettings::ScrollMode);
  form.scroll_item = s.ScrollMode >= scroll.min && s.ScrollMode <= scroll.max ? s.ScrollMode : -1;
  form.random = s.RandomMode != 0;
  form.repeat = s.RepeatMode != 0;
  return form;
}

SettingsFormResult ApplySimpleForm(const ExerciseSettingsForm& form, int minutes, ExerciseSettings settings,
                                   bool shuffle) {
  SettingsFormResult r{.settings = settings, .shuffle = form.shuffle, .change = {}};
  r.settings.ExerciseTime = minutes * 60;
  r.settings.ShowKeyboard = form.keyboard ? 1 : 0;
  r.change.shuffle = form.shuffle != shuffle;
  return r;
}

SettingsFormResult ApplyArticleForm(const ExerciseSettingsForm& form, int minutes, ExerciseSettings settings,
                                    bool shuffle) {
  SettingsFormResult r{.settings = settings, .shuffle = shuffle, .change = {}};
  // Edits go to the copy in the result while `settings` keeps the old values for the comparisons
  // below. Going from mode 4 to item 1 stores mode 1 and sets only the contrast flag.
  ExerciseSettings& s = r.settings;
  s.ExerciseTime = minutes * 60;
  s.ContrastMode = ContrastOfItem(form.contrast_item);
  s.PromptType = form.prompt_item == 0 ? 1 : 0;
  s.ScrollMode = form.scroll_item;
  s.RandomMode = form.random ? 1 : 0;
  s.RepeatMode = form.repeat ? 1 : 0;
  r.change.contrast = s.ContrastMode != settings.ContrastMode;
  r.change.prompt = s.PromptType != settings.PromptType;
  r.change.scroll = s.ScrollMode != settings.ScrollMode;
  return r;
}

}  // namespace quillmoor
