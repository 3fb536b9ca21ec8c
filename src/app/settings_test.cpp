/*
 * Exercises the settings from set.ini through AppState and back, then the dialog's form on its
 * own. The first group of tests uses a fixture that points an AppState at a temporary folder,
 * writes a set.ini there, loads it and compares the values the user settings and the classroom end
 * up with. The SettingsForm tests need no folder: they put edited settings into an AppState, turn
 * them into a form and apply the form again.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/app_state.h"
#include "app/settings_form.h"
#include "platform/gbk.h"
#include "platform/temp_folder.h"

namespace quillmoor {
namespace {

// Shares its name with the settings struct. Inside this unnamed namespace plain Settings means the
// fixture, so the tests have to write quillmoor::Settings for the struct.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override { app.SetAppFolder(Utf8ToGbk(folder.Path())); }
  void WriteIni(const std::string& body) { folder.Write("set.ini", body); }

  TempFolder folder;
  AppState app;
};

// No set.ini is written here, so each value is the one used when its key is absent: 300 seconds of
// exercise, 255 for the colours and zero for the modes.
TEST_F(Settings, AMissingFileGivesTheDefaults) {
  app.LoadSettings();
  // Without a DBName nothing follows the folder, so the data source is the folder path itself.
  EXPECT_EQ(app.UserSettings().ConnectionString, "Provider=SQLite;Data Source=" + app.AppFolder());
  EXPECT_EQ(app.Classroom().ServerIP(), "");
  EXPECT_EQ(app.Classroom().ServerPort(), 0);
  EXPECT_EQ(app.Classroom().ConnectMode(), ConnectMode::kNone);
  EXPECT_EQ(app.UserSettings().exercise.ExerciseTime, 300);
  EXPECT_EQ(app.UserSettings().exercise.ContrastMode, 0);
  EXPECT_EQ(app.UserSettings().exercise.ScrollMode, 0);
  EXPECT_EQ(app.UserSettings().exercise.PromptType, 0);
  EXPECT_EQ(app.UserSettings().exercise.RandomMode, 0);
  EXPECT_EQ(app.UserSettings().exercise.RepeatMode, 0);
  for (int colour :
       {app.UserSettings().Colours.TextNormalColor, app.UserSettings().Colours.TextNormalBackColor,
        app.UserSettings().Colours.TextFinishedColor, app.UserSettings().Colours.TextFinishedBackColor,
        app.UserSettings().Colours.TextSelectedColor, app.UserSettings().Colours.TextSelectedBackColor,
        app.UserSettings().Colours.TextErrorColor, app.UserSettings().Colours.TextErrorBackColor}) {
    EXPECT_EQ(colour, 255);
  }
}

TEST_F(Settings, EveryKeyIsRead) {
  // The eight colours get eight different values, so two keys swapped in reading would fail the
  // test. The -1 also shows that a negative number survives.
  WriteIni("[QUILLMOOR]\nDBName=data\\q.db\nServerIP=127.0.0.1\nServerPort=4000\nConnectMode=1\n"
           "ExerciseTime=90\nContrastMode=3\nScrollMode=2\nPromptType=1\nRandomMode=1\nRepeatMode=1\n"
           "TextNormalColor=1\nTextNormalBackColor=-1\nTextFinishedColor=3\nTextFinishedBackColor=4\n"
           "TextSelectedColor=5\nTextSelectedBackColor=6\nTextErrorColor=7\nTextErrorBackColor=8\n"
           "ShowKeyboard=0\n");
  app.LoadSettings();
  // The name is appended to the folder exactly as set.ini spells it; the backslash is still there
  // at this stage.
  EXPECT_EQ(app.UserSettings().ConnectionString,
            "Provider=SQLite;Data Source=" + app.AppFolder() + "data\\q.db");
  EXPECT_EQ(app.Classroom().ServerIP(), "127.0.0.1");
  EXPECT_EQ(app.Classroom().ServerPort(), 4000);
  EXPECT_EQ(app.Classroom().ConnectMode(), ConnectMode::kFixedServer);
  EXPECT_EQ(app.UserSettings().exercise.ExerciseTime, 90);
  EXPECT_EQ(app.UserSettings().exercise.ContrastMode, 3);
  EXPECT_EQ(app.UserSettings().exercise.ScrollMode, 2);
  EXPECT_EQ(app.UserSettings().exercise.PromptType, 1);
  EXPECT_EQ(app.UserSettings().exercise.RandomMode, 1);
  EXPECT_EQ(app.UserSettings().exercise.RepeatMode, 1);
  EXPECT_EQ(app.UserSettings().Colours.TextNormalColor, 1);
  EXPECT_EQ(app.UserSettings().Colours.TextNormalBackColor, -1);
  EXPECT_EQ(app.UserSettings().Colours.TextFinishedColor, 3);
  EXPECT_EQ(app.UserSettings().Colours.TextFinishedBackColor, 4);
  EXPECT_EQ(app.UserSettings().Colours.TextSelectedColor, 5);
  EXPECT_EQ(app.UserSettings().Colours.TextSelectedBackColor, 6);
  EXPECT_EQ(app.UserSettings().Colours.TextErrorColor, 7);
  EXPECT_EQ(app.UserSettings().Colours.TextErrorBackColor, 8);
}

// With no address, a positive mode becomes 2, whether the file says 1, 2 or 7, while 0 and -1 stay
// as they are. With an address the mode is kept, so 1 remains 1. The text "junk" reads as 0 and is
// therefore left at 0.
TEST_F(Settings, ConnectModeWithoutAnAddressLearnsTheServer) {
  struct Case {
    const char* ip;
    const char* mode;
    int expected;
  } cases[] = {
      {"", "0", 0}, {"", "1", 2}, {"", "2", 2}, {"", "7", 2}, {"", "-1", -1},
      {"127.0.0.1", "1", 1}, {"127.0.0.1", "2", 2}, {"", "junk", 0},
  };
  for (const Case& c : cases) {
    WriteIni(std::string("[QUILLMOOR]\nServerIP=") + c.ip + "\nConnectMode=" + c.mode + "\n");
    app.LoadSettings();
    EXPECT_EQ(app.UserSettings().ConnectMode, c.expected) << "ServerIP=" << c.ip << " ConnectMode=" << c.mode;
    // The user settings keep the raw number, while the classroom holds the enum value that
    // ConnectModeOf makes of it.
    EXPECT_EQ(app.Classroom().ConnectMode(), ConnectModeOf(c.expected)) << "ServerIP=" << c.ip;
  }
}

// A number is read from its leading part: "12ab" gives 12, and the blanks around -4 do no harm. A
// key that is present but holds no number gives 0 and not the default, which is why ExerciseTime
// is 0 here and not 300.
TEST_F(Settings, JunkNumbersReadAsZero) {
  WriteIni("[QUILLMOOR]\nExerciseTime=abc\nScrollMode=\nTextErrorColor=12ab\nContrastMode= -4 \n");
  app.LoadSettings();
  EXPECT_EQ(app.UserSettings().exercise.ExerciseTime, 0);
  EXPECT_EQ(app.UserSettings().exercise.ScrollMode, 0);
  EXPECT_EQ(app.UserSettings().Colours.TextErrorColor, 12);
  EXPECT_EQ(app.UserSettings().exercise.ContrastMode, -4);
}

// Saving changes the values of its own keys inside [QUILLMOOR] and must keep comments, unknown
// keys and other sections. The ContrastMode=9 under [Other] catches a save that matches a key by
// name without regard to its section.
TEST_F(Settings, SavingWritesItsKeysAndLeavesTheRest) {
  const std::string before =
      "; classroom settings\n[QUILLMOOR]\nDBName=q.db\nServerIP=127.0.0.1\nConnectMode=1\n"
      "ExerciseTime=300\nCustom=keep me\n\n[Other]\nContrastMode=9\n";
  WriteIni(before);
  app.LoadSettings();
  quillmoor::Settings edited_settings = app.UserSettings();
  edited_settings.exercise.ContrastMode = -1;
  edited_settings.exercise.ExerciseTime = 60;
  edited_settings.Colours.TextErrorBackColor = -1;
  app.SetUserSettings(edited_settings);
  app.Classroom().SetServer(ConnectMode::kNone, "changed", 0);
  app.SaveSettings();

  const std::string after = ReadTestFile(folder.Path() + "set.ini");
  // The compared block stops after Custom, because keys the file did not have before, such as
  // ContrastMode, may be added below it. ExerciseTime must change in its old place, from 300 to
  // 60.
  EXPECT_NE(after.find("; classroom settings\n[QUILLMOOR]\nDBName=q.db\nServerIP=127.0.0.1\nConnectMode=1\n"
                       "ExerciseTime=60\nCustom=keep me\n"),
            std::string::npos)
      << after;
  EXPECT_NE(after.find("[Other]\nContrastMode=9\n"), std::string::npos) << after;

  // A second AppState has nothing in memory from the first, so what it reports can only come from
  // the saved file or the defaults.
  AppState again;
  again.SetAppFolder(app.AppFolder());
  again.LoadSettings();
  EXPECT_EQ(again.UserSettings().exercise.ContrastMode, -1);
  EXPECT_EQ(again.UserSettings().exercise.ExerciseTime, 60);
  EXPECT_EQ(again.UserSettings().Colours.TextErrorBackColor, -1);
  EXPECT_EQ(again.UserSettings().Colours.TextSelectedColor, 255);
  EXPECT_EQ(again.Classroom().ServerIP(), "127.0.0.1");
}

// The subfolder is never created, so the save has nowhere to write. The edited value must remain
// usable in memory, and the failing stat shows that saving did not create the folder and file on
// its own.
TEST_F(Settings, AFolderThatCannotBeWrittenKeepsTheValuesInMemory) {
  app.SetAppFolder(Utf8ToGbk(folder.Path()) + "no such folder/");
  quillmoor::Settings edited_settings = app.UserSettings();
  edited_settings.exercise.ExerciseTime = 120;
  app.SetUserSettings(edited_settings);
  app.SaveSettings();
  EXPECT_EQ(app.UserSettings().exercise.ExerciseTime, 120);
  struct stat st;
  EXPECT_NE(stat((folder.Path() + "no such folder/set.ini").c_str(), &st), 0);
}

// List positions differ from the stored numbers. Contrast 4 is item 3, prompt types 1 and 0 are
// items 0 and 1, and a value without an item, such as contrast 3 or scroll 9, selects nothing,
// shown as -1.
TEST(SettingsForm, OpeningShowsTheState) {
  AppState app;
  quillmoor::Settings edited_settings = app.UserSettings();
  edited_settings.exercise.ExerciseTime = 90;
  edited_settings.exercise.ContrastMode = 4;
  edited_settings.exercise.PromptType = 1;
  edited_settings.exercise.ScrollMode = 3;
  edited_settings.exercise.RandomMode = 1;
  edited_settings.Colours.TextFinishedBackColor = -1;
  app.SetUserSettings(edited_settings);
  SettingsForm form = SettingsFormOf(app.UserSettings());
  EXPECT_EQ(form.minutes, "1");
  EXPECT_EQ(form.exercise.contrast_item, 3);
  EXPECT_EQ(form.exercise.prompt_item, 0);
  EXPECT_EQ(form.exercise.scroll_item, 3);
  EXPECT_TRUE(form.exercise.random);
  EXPECT_FALSE(form.exercise.repeat);
  EXPECT_FALSE(form.normal_transparent);
  EXPECT_TRUE(form.finished_transparent);

  edited_settings = app.UserSettings();
  edited_settings.exercise.ContrastMode = 3;
  edited_settings.exercise.PromptType = 0;
  edited_settings.exercise.ScrollMode = 9;
  app.SetUserSettings(edited_settings);
  form = SettingsFormOf(app.UserSettings());
  EXPECT_EQ(form.exercise.contrast_item, -1);
  EXPECT_EQ(form.exercise.prompt_item, 1);
  EXPECT_EQ(form.exercise.scroll_item, -1);
}

// Blanks around the number and a plus sign are accepted. Text that is not entirely a whole number,
// or has too many digits to be held, gets the first message; a number that parses but lies outside
// the range, such as 0, 101 or -3, gets the second.
TEST(SettingsForm, TheMinuteFieldMustBeAWholeNumberFrom1To100) {
  const std::string not_integer = Gbk("请键入一个整数。");
  const std::string out_of_range = Gbk("“请填入一个在1和100之间的整数。”");
  struct Case {
    const char* text;
    // A reference member: brace initialisation of this array keeps the temporary strings made from
    // "" alive as long as the array. Moving the rows into a container such as std::vector would
    // leave those references dangling.
    const std::string& message;
  } cases[] = {
      {"1", ""},          {"100", ""},           {" 5 ", ""},
      {"+7", ""},         {"", not_integer},     {"abc", not_integer},
      {"5x", not_integer}, {"1.5", not_integer}, {"99999999999999999999", not_integer},
      {"0", out_of_range}, {"101", out_of_range}, {"-3", out_of_range},
  };
  for (const Case& c : cases) {
    SettingsForm form;
    form.minutes = c.text;
    EXPECT_EQ(ValidateForm(form), c.message) << "'" << c.text << "'";
  }
}

// Opening and confirming is not neutral: 90 seconds comes back as 60, and contrast 3, which has no
// list item, comes back as -1. Of the backgrounds, 88 becomes -1 through its ticked box, while 77
// stays because its box is clear.
TEST(SettingsForm, OkTakesTheControls) {
  AppState app;
  quillmoor::Settings edited_settings = app.UserSettings();
  edited_settings.exercise.ExerciseTime = 90;
  edited_settings.exercise.ContrastMode = 3;
  edited_settings.Colours.TextNormalBackColor = 77;
  edited_settings.Colours.TextErrorBackColor = 88;
  edited_settings.Colours.TextFinishedBackColor = -1;
  app.SetUserSettings(edited_settings);
  SettingsForm form = SettingsFormOf(app.UserSettings());
  form.error_transparent = true;
  app.SetUserSettings(ApplyForm(form, app.UserSettings()));
  EXPECT_EQ(app.UserSettings().exercise.ExerciseTime, 60);
  EXPECT_EQ(app.UserSettings().exercise.ContrastMode, -1);
  EXPECT_EQ(app.UserSettings().Colours.TextErrorBackColor, -1);
  EXPECT_EQ(app.UserSettings().Colours.TextNormalBackColor, 77);
  EXPECT_EQ(app.UserSettings().Colours.TextFinishedBackColor, -1);

  form.error_transparent = false;  // clearing the box keeps -1
  form.exercise.contrast_item = 2;
  form.exercise.scroll_item = -1;
  // The prompt list runs opposite to the stored number, so item 0 is saved as 1.
  form.exercise.prompt_item = 0;
  form.exercise.repeat = true;
  app.SetUserSettings(ApplyForm(form, app.UserSettings()));
  EXPECT_EQ(app.UserSettings().Colours.TextErrorBackColor, -1);
  EXPECT_EQ(app.UserSettings().exercise.ContrastMode, 2);
  EXPECT_EQ(app.UserSettings().exercise.ScrollMode, -1);
  EXPECT_EQ(app.UserSettings().exercise.PromptType, 1);
  EXPECT_EQ(app.UserSettings().exercise.RepeatMode, 1);
}

}  // namespace
}  // namespace quillmoor
