/*
 * Starts the program's shared state in a fixed order and hands parts of it to the pages and the
 * classroom server. The folder comes first because the settings are read from it, and the settings
 * in turn hold the connection string for the database. The process-wide database pointer is kept
 * in step with the connection owned here. The reports at the end are built from whichever exercise
 * is open.
 */
#include "app/app_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/screen_control.h"
#include "app/startup_steps.h"
#include "app/user_folder.h"
#include "exercise/exercise_page.h"
#include "exercise/key_analysis.h"
#include "foundation/db_connection.h"
#include "platform/app_folder.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "platform/system_input_method.h"
#include "store/schema.h"
#include "store/session_context.h"

namespace quillmoor {

AppState::AppState()
    : login_{Gbk("匿名用户"), Gbk("匿名用户")}, database_(std::make_unique<DbConnection>()) {}

// The shared pointer is cleared only when it names this object's connection, so one registered by
// someone else stays in place.
AppState::~AppState() {
  if (ProgramDatabase() == database_.get()) SetProgramDatabase(nullptr);
  database_->Close();
}

void AppState::SetDatabase(std::unique_ptr<DbConnection> db) {
  if (db == nullptr) db = std::make_unique<DbConnection>();
  // Asked before the swap, while the old pointer can still be compared; afterwards the shared
  // pointer would be left naming a deleted connection.
  const bool registered = ProgramDatabase() == database_.get();
  database_->Close();
  database_ = std::move(db);
  if (registered) SetProgramDatabase(database_.get());
}

int ScreenClass(const ScreenControl& screen) {
  return screen.Width() < 1024 || screen.Height() < 768 ? kScreenSmall : kScreenFull;
}

double FittedScale(int device_width, int device_height, double desktop_scale) {
  if (desktop_scale <= 1.0 || device_width < 1024 || device_height < 768) return desktop_scale;
  // A 1920x1080 screen at scale 2 has room for min(1.875, 1.40625), which becomes 1.406 and leaves
  // about 768.1 logical lines; 1.407 would leave only 767.6.
  const double room = std::min(device_width / 1024.0, device_height / 768.0);
  if (room >= desktop_scale) return desktop_scale;
  // Rounded down in thousandths, so that the logical screen is never a pixel
  // short of 768 by rounding.
  return std::max(1.0, std::floor(room * 1000.0) / 1000.0);
}

void SwitchDisplay(ScreenControl& screen, int screen_class) {
  if (screen_class == kScreenFull) screen.SwitchTo1024x768();
}

bool AppState::Init(ScreenControl& screen, Prompter& prompter, const StepHook& hook) {
  auto done = [&hook](std::string_view step) {
    if (hook) hook(step);
  };
  if (app_folder_.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string why;
    app_folder_ = Utf8ToGbk(ChooseProgramFolder(ExecutableFolder(), xdg, home, &why));
    if (!why.empty()) {
      std::fprintf(stderr, "quillmoor: %s\n", why.c_str());
      const std::string user = UserFolderPath(xdg, home);
      unmade_user_folder_ = Utf8ToGbk(user.empty() ? "$HOME/.local/share/quillmoor/" : user);
    }
  }
  done("program folder");
  // A mode set beforehand skips the check. Otherwise a small screen gets one attempt at switching
  // and is then measured again, so the result counts and not the request.
  if (skin_mode_ == 0) {
    skin_mode_ = ScreenClass(screen);
    if (skin_mode_ == kScreenSmall) {
      SwitchDisplay(screen, kScreenFull);
      skin_mode_ = ScreenClass(screen);
    }
    if (skin_mode_ == kScreenSmall) {
      prompter.Ask(Gbk("本软件需要在1024x768及以上分辨率运行"), Prompter::Buttons::kOk);
      done("screen refused");
      return false;
    }
  }
  done("screen check");
  LoadSettings();
  done("settings");
  SetDatabase(std::make_unique<DbConnection>());
  // Needed even after SetDatabase, which passes the registration on only if the old connection
  // already had it.
  SetProgramDatabase(database_.get());
  // A database that fails to open leaves every query empty.
  if (database_->Open(settings_.ConnectionString) == 1) EnsureKeyStatsTable(*database_);
  done("database");
  LoadSkinCatalogue(*this);
  done("skin catalogue");
  LoadSkinPositions(*this);
  done("skin positions");
  return true;
}

// The values are given by position, so a change to the order in PageContext has to be made here
// too.
PageContext PageContextOf(AppState& app) {
  PageAssignment start(app.Classroom(), app.UserSettings());
  return PageContext{
      *app.Database(),           app.UserSettings(),         app.Classroom(),   app.Login(),
      app.AppFolder(),           app.CurrentFunction(),      &app.CodeTables(), &ProgramInputMethod(),
      &app.LocalDrillSettings(), &app.ServerDrillSettings(), std::move(start)};
}

// Uses the member itself because Login() gives only const access, while the records windows may
// sign in another learner through this context.
SessionContext SessionContextOf(AppState& app) {
  return SessionContext{*app.Database(), app.login_, app.Classroom(), app.CurrentFunction()};
}

ReportRow CurrentReportRow(const AppState& app) {
  // Without an open exercise (home page, a menu page) every figure is 0.
  return app.CurrentExercise() != nullptr ? app.CurrentExercise()->CurrentReport() : ReportRow{};
}

int SendProgressReport(AppState& app) {
  return app.Classroom().SendReport(kCmdProgressReport, CurrentReportRow(app));
}

// A message goes out even without an open exercise, with score id -1, function 0 and no rows, so
// the request is still answered.
int SendKeyStats(AppState& app) {
  std::vector<KeyStatRow> rows;
  const ExercisePage* page = app.CurrentExercise();
  if (page != nullptr) {
    for (const UnitStats& u : page->KeyStats()) rows.push_back(RowOfUnit(u));
  }
  return app.Classroom().Socket().Send(kCmdKeyStatsReport,
                                       KeyStatsMessage(page != nullptr ? page->ScoreId() : -1,
                                                       page != nullptr ? page->Function().FID : 0, rows));
}

// set.ini in the program folder.
void AppState::LoadSettings() {
  settings_ = ReadSettings(app_folder_);
  // The classroom keeps its own server address, so it is set along with each load; SetUserSettings
  // alone does not change it.
  classroom_.SetServer(ConnectModeOf(settings_.ConnectMode), settings_.ServerIP, settings_.ServerPort);
}

void AppState::SaveSettings() { WriteSettings(app_folder_, settings_); }

}  // namespace quillmoor
