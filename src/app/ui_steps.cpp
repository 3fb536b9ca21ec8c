#include "app/ui_steps.h"

namespace quillmoor {

void PrepareScreenPictures(AppState&) {}
void ShowLoginDialog(AppState&, QWidget*) {}
void ShowScoreViewer(AppState&, QWidget*) {}

}  // namespace quillmoor
