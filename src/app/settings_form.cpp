#include "app/settings_form.h"

#include "app/app_state.h"
#include "exercise/settings_forms.h"
#include "store/number_field.h"

namespace quillmoor {

SettingsForm FormFromState(const AppState& app) {
  SettingsForm form;
  form.minutes = std::to_string(app.UserSettings().ExerciseTime / 60);
  form.contrast_item = ItemOfContrast(app.UserSettings().ContrastMode);
  form.prompt_item = app.UserSettings().PromptType == 1 ? 0 : 1;
  form.scroll_item = app.UserSettings().ScrollMode >= 0 && app.UserSettings().ScrollMode < 4
                         ? app.UserSettings().ScrollMode
                         : -1;
  form.random = app.UserSettings().RandomMode != 0;
  form.repeat = app.UserSettings().RepeatMode != 0;
  form.normal_transparent = app.UserSettings().Colours.TextNormalBackColor == -1;
  form.finished_transparent = app.UserSettings().Colours.TextFinishedBackColor == -1;
  form.error_transparent = app.UserSettings().Colours.TextErrorBackColor == -1;
  return form;
}

std::string ValidateForm(const SettingsForm& form) {
  long minutes = 0;
  return NumberFieldMessage(form.minutes, kMinMinutes, kMaxMinutes, &minutes);
}

void ApplyForm(const SettingsForm& form, AppState& app) {
  long minutes = 0;
  ParseWholeNumber(form.minutes, &minutes);
  app.UserSettings().ExerciseTime = static_cast<int>(minutes) * 60;
  app.UserSettings().ContrastMode = ContrastOfItem(form.contrast_item);
  app.UserSettings().PromptType = form.prompt_item == 0 ? 1 : 0;
  app.UserSettings().ScrollMode = form.scroll_item;
  app.UserSettings().RandomMode = form.random ? 1 : 0;
  app.UserSettings().RepeatMode = form.repeat ? 1 : 0;
  if (form.normal_transparent) app.UserSettings().Colours.TextNormalBackColor = -1;
  if (form.finished_transparent) app.UserSettings().Colours.TextFinishedBackColor = -1;
  if (form.error_transparent) app.UserSettings().Colours.TextErrorBackColor = -1;
}

}  // namespace quillmoor
