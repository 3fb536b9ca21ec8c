#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/geometry.h"
#include "net/classroom.h"
#include "net/drill_settings.h"
#include "store/function_record.h"
#include "store/login_identity.h"
#include "store/session_context.h"
#include "store/settings.h"
#include "wubi/code_table_loader.h"

namespace quillmoor {

class DbConnection;
class ExercisePage;
struct PageContext;
class Prompter;
class ScreenControl;

// What the program holds for the whole process: one instance, made by main
// and handed to the start-up code, which passes each part to those that use
// it. Owns the settings, the database connection, the classroom state, the
// code tables and the current user. Belongs to the user-interface thread;
// ClassroomState guards what the discovery listener shares. Texts are GBK.
class AppState {
 public:
  // Called after each step of Init with the step's name (for start-up timing
  // and for tests that check the order).
  using StepHook = std::function<void(std::string_view step)>;

  AppState();
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;
  // Closes and deletes the database connection. The discovery listener must
  // have been stopped before.
  virtual ~AppState();

  // The start-up sequence: program folder (kept when already set, else
  // ChooseProgramFolder: the user's own for an installed copy), screen
  // check, settings, database, then the tables of the later subsystems.
  // Returns false when the screen is too small: the message has been shown
  // through `prompter`, nothing else was loaded, and the caller ends the
  // process at once.
  bool Init(ScreenControl& screen, Prompter& prompter, const StepHook& hook = nullptr);

  // Reads set.ini in AppFolder into the settings and the classroom's server
  // address. A missing file or key gives the defaults.
  void LoadSettings();
  // Writes the exercise defaults and the eight colours back to set.ini.
  void SaveSettings();

  // The database connection, never null; until it is opened (or when it
  // cannot be) every statement on it fails and every query is empty. Init
  // makes it the program's shared connection (ProgramDatabase).
  DbConnection* Database() const { return database_.get(); }
  // Replaces the connection (null: a fresh unopened one), closing the old one.
  void SetDatabase(std::unique_ptr<DbConnection> db);

  // The settings as set.ini gave them or a settings dialog changed them.
  const Settings& UserSettings() const { return settings_; }
  void SetUserSettings(Settings settings) { settings_ = std::move(settings); }
  ClassroomState& Classroom() { return classroom_; }
  const ClassroomState& Classroom() const { return classroom_; }
  // The learner signed in (the records windows' login changes it through
  // their SessionContext).
  const LoginIdentity& Login() const { return login_; }
  void SetLogin(LoginIdentity login) { login_ = std::move(login); }
  // Wubi code tables, loaded in the background once the main window is up;
  // CodeTables().Wait() gives them, waiting while the load is under way.
  CodeTableLoader& CodeTables() { return code_tables_; }
  const CodeTableLoader& CodeTables() const { return code_tables_; }

  // The drills' initial settings blocks: the local ones and the ones used
  // while the classroom server drives the practice.
  const DrillSettingsBlocks& LocalDrillSettings() const { return local_drills_; }
  const DrillSettingsBlocks& ServerDrillSettings() const { return server_drills_; }
  void SetLocalDrillSettings(DrillSettingsBlocks blocks) { local_drills_ = std::move(blocks); }
  void SetServerDrillSettings(DrillSettingsBlocks blocks) { server_drills_ = std::move(blocks); }

  // FID -1 until the first navigation.
  const FunctionRecord& CurrentFunction() const { return current_function_; }
  void SetCurrentFunction(const FunctionRecord& function) { current_function_ = function; }
  // The program folder, with a trailing separator.
  const std::string& AppFolder() const { return app_folder_; }
  void SetAppFolder(std::string folder) { app_folder_ = std::move(folder); }
  // The user's own program folder (GBK) when Init could not make it and the
  // program runs from the shipped folder instead; empty otherwise.
  const std::string& UnmadeUserFolder() const { return unmade_user_folder_; }
  void SetUnmadeUserFolder(std::string folder) { unmade_user_folder_ = std::move(folder); }
  // 1 screen below 1024x768, 2 at least 1024x768; 0 before the screen check.
  int SkinMode() const { return skin_mode_; }
  void SetSkinMode(int mode) { skin_mode_ = mode; }
  // The open practice function's page (owned by the main window's pages), or null.
  ExercisePage* CurrentExercise() const { return current_exercise_; }
  void SetCurrentExercise(ExercisePage* page) { current_exercise_ = page; }
  // The main window's client area.
  const Rect& MainClientRect() const { return main_client_rect_; }
  void SetMainClientRect(const Rect& rect) { main_client_rect_ = rect; }

 private:
  friend SessionContext SessionContextOf(AppState& app);

  Settings settings_;
  ClassroomState classroom_;
  LoginIdentity login_;
  CodeTableLoader code_tables_;
  DrillSettingsBlocks local_drills_;
  DrillSettingsBlocks server_drills_;
  FunctionRecord current_function_;
  std::string app_folder_;
  std::string unmade_user_folder_;
  int skin_mode_ = 0;
  ExercisePage* current_exercise_ = nullptr;
  Rect main_client_rect_;
  std::unique_ptr<DbConnection> database_;
};

// The parts of `app` an exercise page uses, and those the pages and the
// records windows use (which may sign another learner in).
PageContext PageContextOf(AppState& app);
SessionContext SessionContextOf(AppState& app);

// The report row of the open exercise; all zero without one.
ReportRow CurrentReportRow(const AppState& app);
// A progress report of CurrentReportRow to the classroom server.
int SendProgressReport(AppState& app);
// The open exercise's keystroke statistics of its last run (none without an
// open exercise), for our own classroom server.
int SendKeyStats(AppState& app);

}  // namespace quillmoor
