#include "exercise/settings_forms.h"

#include <gtest/gtest.h>

#include "exercise/exercise_page.h"

namespace quillmoor {
namespace {

TEST(SettingsForms, TheArticleFormAppliesOnlyWhatChanged) {
  ExerciseSettings s;
  s.ExerciseTime = 300;
  s.ContrastMode = 4;
  s.PromptType = 1;
  s.ScrollMode = 2;
  const ExerciseSettingsForm opened = FormOfSettings(s, 0);
  EXPECT_EQ(opened.contrast_item, 3);
  EXPECT_EQ(opened.prompt_item, 0);
  EXPECT_EQ(opened.scroll_item, 2);

  const struct {
    int contrast_item, prompt_item, scroll_item, flags;
  } cases[] = {
      {3, 0, 2, 0},
      {1, 0, 2, kApplyContrast},
      {3, 1, 2, kApplyPrompt},
      {3, 0, 0, kApplyScroll},
      {0, 1, 3, kApplyContrast | kApplyPrompt | kApplyScroll},
  };
  for (const auto& c : cases) {
    ExerciseSettingsForm form = opened;
    form.contrast_item = c.contrast_item;
    form.prompt_item = c.prompt_item;
    form.scroll_item = c.scroll_item;
    form.repeat = true;
    const ArticleFormResult r = ApplyArticleForm(form, 7, s);
    const ExerciseSettings& changed = r.settings;
    EXPECT_EQ(r.apply_flags, c.flags) << c.contrast_item << c.prompt_item << c.scroll_item;
    EXPECT_EQ(changed.ExerciseTime, 420);
    EXPECT_EQ(changed.ContrastMode, ContrastOfItem(c.contrast_item));
    EXPECT_EQ(changed.RepeatMode, 1);
  }
  EXPECT_EQ(ItemOfContrast(3), -1) << "type 3 has no item";
  EXPECT_EQ(ContrastOfItem(-1), -1);
}

TEST(SettingsForms, ASimpleFormLeavesAChangedShufflePending) {
  ExerciseSettings s;
  ExerciseSettingsForm form;
  form.keyboard = false;
  form.shuffle = true;
  int shuffle = 0;
  s = ApplySimpleForm(form, 2, s, &shuffle);
  EXPECT_EQ(s.ExerciseTime, 120);
  EXPECT_EQ(s.ShowKeyboard, 0);
  EXPECT_EQ(shuffle, 3) << "on, pending a restart";
  shuffle = 1;
  s = ApplySimpleForm(form, 2, s, &shuffle);
  EXPECT_EQ(shuffle, 1) << "unchanged: nothing pending";
}

}  // namespace
}  // namespace quillmoor
