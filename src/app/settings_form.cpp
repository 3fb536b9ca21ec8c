/*
 * Converts between the stored settings and the plain values a dialog's controls hold. The calls
 * run in order: SettingsFormOf fills the form, ValidateForm checks the typed minutes, and
 * ApplyForm builds the new settings, relying on that check because it does not look at the parse
 * result itself.
 */
#include "app/settings_form.h"

#include "store/number_field.h"
#include "store/settings.h"

namespace quillmoor {

SettingsForm SettingsFormOf(const Settings& settings) {
  SettingsForm form;
  // Integer division keeps whole minutes: 90 seconds shows as "1", and applying the form stores
  // 60.
  form.minutes = std::to_string(settings.exercise.ExerciseTime / 60);
  form.exercise = FormOfSettings(settings.exercise, false);
  form.normal_transparent = settings.Colours.TextNormalBackColor == -1;
  form.finished_transparent = settings.Colours.TextFinishedBackColor == -1;
  form.error_transparent = settings.Colours.TextErrorBackColor == -1;
  return form;
}

std::string ValidateForm(const SettingsForm& form) {
  long minutes = 0;
  return NumberFieldMessage(form.minutes, kFormMinMinutes, kFormMaxMinutes, &minutes);
}

Settings ApplyForm(const SettingsForm& form, Settings settings) {
  long minutes = 0;
  ParseWholeNumber(form.minutes, &minutes);
  settings.exercise =
      ApplyArticleForm(form.exercise, static_cast<int>(minutes), settings.exercise, false).settings;
  if (form.normal_transparent) settings.Colours.TextNormalBackColor = -1;
  if (form.finished_transparent) settings.Colours.TextFinishedBackColor = -1;
  if (form.error_transparent) settings.Colours.TextErrorBackColor = -1;
  return settings;
}

}  // namespace quillmoor
