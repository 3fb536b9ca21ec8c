/*
 * Builds one practice page per test and drives it as a learner would. The constructor fills the
 * app state with a database, login, settings and window size; a test then inserts its parameter
 * rows, calls Open, and sends keys or commits to the widget that has the focus. Questions go to a
 * scripted prompter, and commands meant for the main window end up as strings in a list, so both
 * can be checked afterwards.
 */
#pragma once

// A practice host in a stand-in main window, over the build's program folder
// skin, a real database file and a temporary material folder.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/practice_factory.h"
#include "app/test_prompter.h"
#include "exercise/exercise_page.h"
#include "exercise/practice_host.h"
#include "foundation/db_connection.h"
#include "net/protocol.h"
#include "pages/page_commands.h"
#include "platform/fonts.h"
#include "platform/gbk.h"
#include "platform/temp_folder.h"
#include "skin/screen_layout.h"
#include "skin/screen_pictures.h"
#include "skin/skin_catalogue.h"
#include "store/navigation.h"
#include "store/test_database.h"
#include "typing/input_area_widget.h"
#include "typing/input_line.h"

namespace quillmoor::testing {

class RecordingActions : public PageActions {
 public:
  void ShowAboutBox() override { calls.push_back("about"); }
  void MinimiseMainWindow() override { calls.push_back("minimise"); }
  void TerminateNow() override { calls.push_back("terminate"); }
  void Navigate(NavigationTarget target) override {
    // Recorded before the callback runs, so the entry is there even when the callback closes the
    // practice, for example "navigate 1000001 2". An empty std::function throws when called, hence
    // the check.
    calls.push_back("navigate " + std::to_string(target.fid) + " " + std::to_string(target.kind));
    if (on_navigate) on_navigate();
  }
  void OpenPracticeFunction(int fid) override { calls.push_back("open " + std::to_string(fid)); }
  void ShowScoreViewer() override { calls.push_back("scores"); }
  void ShowSettingsDialog() override { calls.push_back("settings"); }
  std::vector<std::string> calls;
  std::function<void()> on_navigate;
};

inline const SkinCatalogue& TestSkin() {
  // Loaded on the first call and shared by every later test in the process, so it is handed out
  // const.
  static const SkinCatalogue skin = [] {
    InstallFontSubstitutes();
    std::string folder = Utf8ToGbk(std::getenv("QUILLMOOR_FOLDER"));
    // File names are appended directly to the folder, so "/a/skin" becomes "/a/skin/".
    if (!folder.empty() && folder.back() != '/') folder += '/';
    SkinCatalogue s(folder, 2);
    s.LoadButtonImageTable();
    s.LoadPositionTable();
    return s;
  }();
  // A second static, because it needs the finished skin; it prepares the backgrounds once, for the
  // same 1024x768 area the fixture's constructor sets.
  static const bool prepared = [] {
    ProgramScreenPictures().PrepareLayoutBackgrounds(skin, PracticeRect(Rect{0, 0, 1024, 768}, skin));
    return true;
  }();
  (void)prepared;
  return skin;
}

class HostTest : public ::testing::Test {
 protected:
  // Params, Open and DriveByServer must agree on this id, or the rows and the assignment would
  // belong to another function.
  static constexpr int kFid = 111;

  HostTest() {
    app.SetDatabase(database_.Release());
    app.SetAppFolder(Utf8ToGbk(files.Path()));
    LoginIdentity edited_login = app.Login();
    edited_login.LoginId = Gbk("张三");
    app.SetLogin(edited_login);
    Settings edited_settings = app.UserSettings();
    // In seconds: the settings dialog shows it as 5 minutes, and 7 entered there becomes 420.
    edited_settings.exercise.ExerciseTime = 300;
    edited_settings.exercise.PromptType = 1;
    edited_settings.Colours.TextNormalBackColor = -1;
    edited_settings.Colours.TextNormalColor = 0x000000;
    edited_settings.Colours.TextFinishedBackColor = -1;
    edited_settings.Colours.TextFinishedColor = 0x008000;
    edited_settings.Colours.TextSelectedBackColor = 0x000000;
    edited_settings.Colours.TextSelectedColor = 0xFFFFFF;
    edited_settings.Colours.TextErrorBackColor = -1;
    edited_settings.Colours.TextErrorColor = 0x0000FF;
    app.SetUserSettings(edited_settings);
    app.SetMainClientRect(Rect{0, 0, 1024, 768});
    window.resize(1024, 768);
  }

  ~HostTest() override { practice.Close(app); }

  // The server drives the practice: its order for kFid with this text (GBK)
  // and practice time, the connection up.
  void DriveByServer(const std::string& text, int seconds = 60) {
    Assignment assignment;
    assignment.FID = kFid;
    assignment.exercise.ExerciseTime = seconds;
    app.Classroom().SetAssignment(assignment, text);
    app.Classroom().SetControlState(ControlState::kServerDriven);
    app.Classroom().Socket().OnConnected(true);
  }

  // Takes UTF-8 and stores GBK. Rows are added to those already there, so a test that reopens with
  // other parameters deletes the old ones first. Call it before Open.
  void Params(const std::vector<std::pair<std::string, std::string>>& rows) {
    for (const auto& [name, value] : rows) {
      app.Database()->Execute("INSERT INTO [FunctionParams] ([FuncId],[ParamName],[ParamValue]) VALUES (?,?,?)",
                              {kFid, Gbk(name), Gbk(value)});
    }
  }

  PracticeHost& Open(const char* short_name = "英文文章", int root = 1) {
    FunctionRecord f;
    f.FID = kFid;
    f.ParentId = 11;
    f.RootId = root;
    CopyToField(Gbk(short_name), f.Name, FunctionRecord::kShortText);
    CopyToField(Gbk(short_name), f.ShortName, FunctionRecord::kShortText);
    app.SetCurrentFunction(f);
    window.show();
    // EXPECT rather than ASSERT, since a fatal assertion returns void and this method returns a
    // reference.
    EXPECT_EQ(OpenPracticeFunction(app, TestSkin(), prompter, actions, &window, f, &practice), 0);
    window.activateWindow();
    // Sets Qt's own active window too, so focus works without a window manager to grant it.
    QApplication::setActiveWindow(&window);
    Settle();
    return *practice.host;
  }

  // Valid only between Open and closing the practice.
  ExercisePage& Page() { return *practice.page; }
  PracticeHost& Host() { return *practice.host; }

  // The typed row of the current line, with the focus.
  InputLine* CurrentRow() {
    InputArea& a = Page().Area();
    return Host().AreaWidget()->TypedRow(a.LineSlot(a.CurrentLine()));
  }

  // Where keys go: the focus widget of the host's window (the window is
  // made active again when a dialog took the focus).
  QWidget* KeyTarget() {
    QWidget* focus = QApplication::focusWidget();
    // A focus inside a dialog or nowhere fails this test, and the current row takes the keys
    // instead.
    if (focus != nullptr && Host().isAncestorOf(focus)) return focus;
    QApplication::setActiveWindow(&window);
    CurrentRow()->setFocus();
    Settle();
    return QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : CurrentRow();
  }
  // Text typed key by key into the focused row (ASCII only).
  void Type(const char* text) {
    // The target is looked up again for each key, as a key may move the focus.
    for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(KeyTarget(), *c);
  }
  void Key(Qt::Key key) { QTest::keyClick(KeyTarget(), key); }
  // Chinese as the system input method commits it.
  void Commit(const char* utf8) {
    QInputMethodEvent event;
    event.setCommitString(QString::fromUtf8(utf8));
    QApplication::sendEvent(KeyTarget(), &event);
  }

  static void Settle() {
    // Handling one event can post others, hence several passes. Deferred deletes are sent
    // explicitly because processEvents alone may leave them pending. This does not wait for
    // timers.
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // Members are destroyed in reverse order: the practice goes before the window, actions, prompter
  // and app it was opened with, and the database goes last.
  TestDatabase database_;
  TempFolder files;
  AppState app;
  ScriptedPrompter prompter;
  RecordingActions actions;
  QWidget window;
  OpenedPractice practice;
};

}  // namespace quillmoor::testing
