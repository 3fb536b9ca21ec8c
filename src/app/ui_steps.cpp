#include "app/ui_steps.h"

#include "records/login_dialog.h"
#include "records/score_viewer.h"

namespace quillmoor {

void PrepareScreenPictures(AppState&) {}
void ShowLoginDialog(AppState& app, QWidget* parent) { LoginDialog::Show(app, parent); }
void ShowScoreViewer(AppState& app, QWidget* parent) { ScoreViewer::Show(app, parent); }

}  // namespace quillmoor
