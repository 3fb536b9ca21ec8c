/*
 * Drives the dialog by clicking its boxes and calling accept() directly, then checks what reaches
 * the drill or the page. One test covers the drill path and the refusal of an empty choice; the
 * other covers text material built from a file.
 */
#include "exercise/zone_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>

#include "app/test_prompter.h"
#include "exercise/exercise_test_util.h"
#include "keyboard/radicals_test_util.h"

namespace quillmoor {
namespace {

class ZoneDialogTest : public testing::PageTest {
 protected:
  // Each click toggles a box, so this empties the choice only when every zone is ticked
  // beforehand.
  void ClearAll(ZoneDialog& d) {
    for (int z = 0; z < kZoneCount; ++z) d.ZoneBox(z)->click();
  }
  ScriptedPrompter prompter;
};

TEST_F(ZoneDialogTest, BoxesFollowEachOtherAndAnEmptyChoiceIsRefused) {
  Params({{"语料模式", "从文件生成4"}, {"输入法", "字根"}});
  Build();
  FakeDrillPage drill_page;
  FakeDrillView view;
  RadicalsDrill drill(drill_page, view, prompter, clock, random);
  ZoneDialog d(*page, prompter, &drill, nullptr);
  EXPECT_TRUE(d.AllBox()->isChecked());
  d.ZoneBox(1)->click();
  EXPECT_FALSE(d.AllBox()->isChecked());
  ClearAll(d);  // ticks zone 2 again and clears the others
  d.ZoneBox(1)->click();
  // The test builds the dialog itself, so the flag is set by hand; it must survive the refused
  // accept() and drop after the accepted one.
  host.course_open = true;
  d.accept();
  EXPECT_EQ(prompter.asked, (std::vector<std::string>{Gbk("请选择练习区域")}));
  EXPECT_EQ(drill.State(), DrillState::kNotStarted);
  EXPECT_TRUE(host.course_open);

  d.AllBox()->click();
  for (int z = 0; z < kZoneCount; ++z) EXPECT_TRUE(d.ZoneBox(z)->isChecked());
  d.ZoneBox(4)->click();
  d.accept();
  // Zone 4 was unticked last, so bit 4 is the one missing from the mask.
  EXPECT_EQ(drill.ZoneMask(), kAllZones & ~(1 << 4));
  EXPECT_EQ(drill_page.restarts, 1);
  EXPECT_EQ(drill.State(), DrillState::kRunning);
  EXPECT_FALSE(host.course_open);
}

TEST_F(ZoneDialogTest, TextMaterialDrawsFromTheChosenZones) {
  // Blank lines separate the zones, so zone 0 holds 一二三 across two lines and zone 2 holds 六.
  files.Write("material/zone.txt", Gbk("一二\r\n三\r\n\r\n四五\r\n\r\n六\r\n\r\n七\r\n\r\n八\r\n"));
  program.settings.exercise.ExerciseTime = 90;
  Params({{"语料模式", "从文件生成5"}, {"语料位置", "material\\zone.txt"}});
  Build();
  ZoneDialog d(*page, prompter, nullptr, nullptr);
  ClearAll(d);
  d.accept();
  EXPECT_EQ(prompter.asked.size(), 1u);
  EXPECT_TRUE(page->MaterialText().IsEmpty());

  d.ZoneBox(0)->click();
  d.ZoneBox(2)->click();
  d.accept();
  const std::string text(page->MaterialText().View());
  ASSERT_EQ(text.size(), 800u);
  // Each step takes one two-byte character, so 800 bytes make the 400 characters expected below.
  for (size_t i = 0; i < text.size(); i += 2) {
    const std::string cell = GbkToUtf8(text.substr(i, 2));
    EXPECT_NE(std::string("一二三六").find(cell), std::string::npos) << cell;
  }
  EXPECT_EQ(page->Stats().MaterialChars, 400);
  EXPECT_FALSE(host.course_open);
}

}  // namespace
}  // namespace quillmoor
