/*
 * Passes the application state on to the picture store, the login dialog and the score viewer.
 * Backgrounds are prepared for the practice rectangle within the current client area, and the
 * viewer gets the targets as the settings stand at the call.
 */
#include "app/ui_steps.h"

#include "app/app_state.h"
#include "skin/screen_layout.h"
#include "skin/screen_pictures.h"
#include "skin/skin_catalogue.h"

#include "records/login_dialog.h"
#include "records/score_viewer.h"

namespace quillmoor {

void PrepareScreenPictures(AppState& app) {
  ScreenPictures& pictures = ProgramScreenPictures();
  pictures.PrepareRadicalPictures(ProgramSkin());
  pictures.PrepareLayoutBackgrounds(ProgramSkin(), PracticeRect(app.MainClientRect(), ProgramSkin()));
}
void ShowLoginDialog(AppState& app, QWidget* parent) { LoginDialog::Show(SessionContextOf(app), parent); }
void ShowScoreViewer(AppState& app, QWidget* parent) {
  ScoreViewer::Show(SessionContextOf(app), parent, nullptr,
                    {TargetsOf(app.UserSettings()), &app.CodeTables()});
}

}  // namespace quillmoor
