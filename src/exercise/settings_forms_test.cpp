/*
 * Checks the settings conversions without opening a dialog: a form is made or opened, changed as a
 * learner would, and applied, then both the new settings and the change flags are compared.
 */
#include "exercise/settings_forms.h"

#include <gtest/gtest.h>

namespace quillmoor {
namespace {

TEST(SettingsForms, TheArticleFormAppliesOnlyWhatChanged) {
  ExerciseSettings s;
  s.ExerciseTime = 300;
  s.ContrastMode = 4;
  s.PromptType = 1;
  s.ScrollMode = 2;
  const ExerciseSettingsForm opened = FormOfSettings(s, false);
  // Mode 4 is the fourth entry of the list, hence item 3.
  EXPECT_EQ(opened.contrast_item, 3);
  EXPECT_EQ(opened.prompt_item, 0);
  EXPECT_EQ(opened.scroll_item, 2);

  // Each row holds the items chosen in a form opened at 3, 0, 2 and the flags expected. The first
  // row chooses the same items again and so expects no flag.
  const struct {
    int contrast_item, prompt_item, scroll_item;
    SettingsChange change;
  } cases[] = {
      {3, 0, 2, {}},
      {1, 0, 2, {.contrast = true}},
      {3, 1, 2, {.prompt = true}},
      {3, 0, 0, {.scroll = true}},
      {0, 1, 3, {.contrast = true, .prompt = true, .scroll = true}},
  };
  for (const auto& c : cases) {
    ExerciseSettingsForm form = opened;
    form.contrast_item = c.contrast_item;
    form.prompt_item = c.prompt_item;
    form.scroll_item = c.scroll_item;
    form.repeat = true;
    // The form itself carries shuffle as false, so a true result can only come from the last
    // argument. The time and repetition change in every row, yet set no flag.
    const SettingsFormResult r = ApplyArticleForm(form, 7, s, true);
    const ExerciseSettings& changed = r.settings;
    EXPECT_EQ(r.change, c.change) << c.contrast_item << c.prompt_item << c.scroll_item;
    EXPECT_TRUE(r.shuffle) << "the article form leaves 乱序 as it was";
    EXPECT_EQ(changed.ExerciseTime, 420);
    EXPECT_EQ(changed.ContrastMode, ContrastOfItem(c.contrast_item));
    EXPECT_EQ(changed.RepeatMode, 1);
  }
  EXPECT_EQ(ItemOfContrast(3), -1) << "type 3 has no item";
  EXPECT_EQ(ContrastOfItem(-1), -1);
}

TEST(SettingsForms, ASimpleFormSaysWhetherShuffleChanged) {
  ExerciseSettings s;
  ExerciseSettingsForm form;
  form.keyboard = false;
  form.shuffle = true;
  SettingsFormResult r = ApplySimpleForm(form, 2, s, false);
  EXPECT_EQ(r.settings.ExerciseTime, 120);
  EXPECT_EQ(r.settings.ShowKeyboard, 0);
  EXPECT_TRUE(r.shuffle);
  EXPECT_EQ(r.change, (SettingsChange{.shuffle = true})) << "on: the run restarts";
  // The first result serves as the current state here, so the same form now differs in nothing.
  r = ApplySimpleForm(form, 2, r.settings, true);
  EXPECT_TRUE(r.shuffle);
  EXPECT_EQ(r.change, SettingsChange{}) << "unchanged: no restart";
}

}  // namespace
}  // namespace quillmoor
