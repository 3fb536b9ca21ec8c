#pragma once

class QWidget;

namespace quillmoor {

class AppState;

// Steps of the main window that open windows of other folders, each called in
// its place.

// The skin's pictures of the practice screen, prepared for the screen; each is
// made when a screen first uses it.
void PrepareScreenPictures(AppState& app);
// The login dialog, modal.
void ShowLoginDialog(AppState& app, QWidget* parent);
// The score viewer: shows the one that exists or opens one.
void ShowScoreViewer(AppState& app, QWidget* parent);

}  // namespace quillmoor
