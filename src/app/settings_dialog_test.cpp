#include "app/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/ui_test_fixture.h"
#include "platform/profile_file.h"
#include "platform/temp_folder.h"
#include "skin/colour_button.h"

namespace quillmoor {
namespace {

class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.Write("set.ini",
                 "[QUILLMOOR]\nDBName=q.db\nServerIP=127.0.0.1\nConnectMode=1\nExerciseTime=90\nContrastMode=3\n"
                 "ScrollMode=2\nPromptType=1\nTextErrorBackColor=4660\nTextSelectedColor=77\nOwnKey=keep\n");
    app.SetAppFolder(Utf8ToGbk(folder.Path()));
    app.LoadSettings();
    LoginIdentity edited_login = app.Login();
    edited_login.LoginId = Gbk("张三");
    app.SetLogin(edited_login);
  }
  int Saved(const char* key) {
    return ProfileFile(app.AppFolder() + "set.ini").GetInt("QUILLMOOR", key, -999);
  }

  TempFolder folder;
  AppState app;
  ScriptedPrompter prompter;
};

TEST_F(SettingsDialogTest, OpensWithTheState) {
  SettingsDialog dialog(app, prompter);
  EXPECT_EQ(dialog.windowTitle(), QString("系统设置"));
  EXPECT_EQ(SettingsDialog::Current(), &dialog);
  EXPECT_EQ(dialog.UserEdit()->text(), QString("张三"));
  EXPECT_TRUE(dialog.UserEdit()->isReadOnly());
  EXPECT_EQ(dialog.MinutesEdit()->text(), QString("1"));
  EXPECT_EQ(dialog.ContrastList()->currentIndex(), -1) << "ContrastMode 3 selects nothing";
  EXPECT_EQ(dialog.ContrastList()->itemText(3), QString("覆盖模式"));
  EXPECT_EQ(dialog.ScrollList()->currentIndex(), 2);
  EXPECT_EQ(dialog.ScrollList()->itemText(3), QString("半页"));
  EXPECT_EQ(dialog.PromptList()->currentIndex(), 0);
  EXPECT_TRUE(dialog.PromptList()->isHidden());
  EXPECT_EQ(dialog.BackButton(2)->Colour(), 4660);
  EXPECT_EQ(dialog.TextButton(0)->text(), QString("█"));
  EXPECT_FALSE(dialog.TransparentBox(2)->isChecked());
}

TEST_F(SettingsDialogTest, OkWritesTheDefaultsAndLeavesOtherKeys) {
  {
    SettingsDialog dialog(app, prompter);
    dialog.show();
    dialog.TransparentBox(2)->setChecked(true);  // 透明 of the error row
    dialog.RandomBox()->setChecked(true);
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  EXPECT_EQ(SettingsDialog::Current(), nullptr);
  EXPECT_EQ(Saved("ContrastMode"), -1);
  EXPECT_EQ(Saved("ExerciseTime"), 60);
  EXPECT_EQ(Saved("TextErrorBackColor"), -1);
  EXPECT_EQ(Saved("ScrollMode"), 2);
  EXPECT_EQ(Saved("PromptType"), 1) << "the hidden list keeps its value";
  EXPECT_EQ(Saved("RandomMode"), 1);
  EXPECT_EQ(Saved("TextSelectedColor"), 77);
  EXPECT_EQ(Saved("TextNormalColor"), 255);
  const std::string ini = ReadTestFile(folder.Path() + "set.ini");
  EXPECT_NE(ini.find("DBName=q.db\nServerIP=127.0.0.1\nConnectMode=1\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("OwnKey=keep\n"), std::string::npos) << ini;

  // Clearing 透明 later keeps -1 until a background colour is chosen.
  {
    SettingsDialog dialog(app, prompter);
    EXPECT_TRUE(dialog.TransparentBox(2)->isChecked());
    dialog.TransparentBox(2)->setChecked(false);
    dialog.OkButton()->click();
  }
  EXPECT_EQ(Saved("TextErrorBackColor"), -1);
  {
    SettingsDialog dialog(app, prompter);
    dialog.SetColourChooser([](int, int* chosen) {
      *chosen = 0x00FF00;
      return true;
    });
    dialog.TransparentBox(2)->setChecked(false);
    dialog.BackButton(2)->click();
    dialog.OkButton()->click();
  }
  EXPECT_EQ(Saved("TextErrorBackColor"), 0x00FF00);
}

TEST_F(SettingsDialogTest, BadMinutesKeepTheDialogOpen) {
  SettingsDialog dialog(app, prompter);
  dialog.show();
  dialog.MinutesEdit()->setText("abc");
  dialog.OkButton()->click();
  dialog.MinutesEdit()->setText("101");
  dialog.OkButton()->click();
  ASSERT_EQ(prompter.asked.size(), 2u);
  EXPECT_EQ(prompter.asked[0], Gbk("请键入一个整数。"));
  EXPECT_EQ(prompter.asked[1], Gbk("“请填入一个在1和100之间的整数。”"));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(Saved("ExerciseTime"), 90) << "nothing saved";
  EXPECT_EQ(app.UserSettings().exercise.ExerciseTime, 90);

  dialog.MinutesEdit()->setText("100");
  dialog.OkButton()->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Saved("ExerciseTime"), 6000);
}

TEST_F(SettingsDialogTest, ACancelledDialogKeepsOnlyTheChosenColours) {
  {
    SettingsDialog dialog(app, prompter);
    int offered = 0;
    dialog.SetColourChooser([&](int initial, int* chosen) {
      offered = initial;
      *chosen = 0x123456;
      return true;
    });
    dialog.show();
    dialog.TextButton(1)->click();  // 正确颜色, text
    EXPECT_EQ(offered, 255);
    EXPECT_EQ(dialog.TextButton(1)->Colour(), 0x123456);
    EXPECT_EQ(app.UserSettings().Colours.TextFinishedColor, 0x123456) << "at once";
    dialog.SetColourChooser([](int, int*) { return false; });  // the chooser cancelled
    dialog.TextButton(0)->click();
    EXPECT_EQ(app.UserSettings().Colours.TextNormalColor, 255);
    dialog.MinutesEdit()->setText("7");
    dialog.ContrastList()->setCurrentIndex(1);
    dialog.CancelButton()->click();
  }
  EXPECT_EQ(app.UserSettings().Colours.TextFinishedColor, 0x123456);
  EXPECT_EQ(app.UserSettings().exercise.ExerciseTime, 90);
  EXPECT_EQ(app.UserSettings().exercise.ContrastMode, 3);
  EXPECT_EQ(Saved("TextFinishedColor"), -999) << "set.ini only through OK";
}

TEST_F(SettingsDialogTest, TheLauncherRunsOneDialogAtATime) {
  bool relogin_closed = false;
  WhenShown<SettingsDialog>([&](SettingsDialog* dialog) {
    LaunchSettingsDialog(app, prompter, nullptr);  // a second request shows the open one
    relogin_closed = SettingsDialog::Current() == dialog;
    dialog->ReloginButton()->click();
  });
  bool login_shown = false;
  WhenShown<LoginDialog>([&](LoginDialog* login) {
    login_shown = SettingsDialog::Current() == nullptr;  // after the settings dialog closed
    login->reject();
  });
  LaunchSettingsDialog(app, prompter, nullptr);
  EXPECT_TRUE(relogin_closed);
  EXPECT_TRUE(login_shown);
  EXPECT_EQ(SettingsDialog::Current(), nullptr);
  EXPECT_EQ(Saved("ExerciseTime"), 90) << "重新登录 closes as if cancelled";
}

// The pages draw the login name: after 重新登录 the page inside the window
// under the dialogs is drawn again.
TEST_F(SettingsDialogTest, ALoginAgainRepaintsThePage) {
  class CountingPage : public QWidget {
   public:
    using QWidget::QWidget;
    int paints = 0;

   protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
  };
  QWidget window;
  window.resize(200, 100);
  auto* page = new CountingPage(&window);
  page->setAttribute(Qt::WA_OpaquePaintEvent);
  page->resize(200, 100);
  window.show();
  QCoreApplication::processEvents();
  page->paints = 0;
  WhenShown<SettingsDialog>([](SettingsDialog* dialog) { dialog->ReloginButton()->click(); });
  WhenShown<LoginDialog>([](LoginDialog* login) { login->reject(); });
  LaunchSettingsDialog(app, prompter, &window);
  QCoreApplication::processEvents();
  EXPECT_GT(page->paints, 0);
}

}  // namespace
}  // namespace quillmoor
