#pragma once

class QWidget;

namespace quillmoor {

class AppState;

// Steps of the main window that belong to later subsystems. Each is called in
// its place; those whose subsystem does not exist yet do nothing.

// The skin's pictures of the practice screen, prepared for the screen; each is
// made when a screen first uses it.
void PrepareScreenPictures(AppState& app);
// The login dialog, modal.
void ShowLoginDialog(AppState& app, QWidget* parent);
// The score viewer: shows the one that exists or opens one.
void ShowScoreViewer(AppState& app, QWidget* parent);

}  // namespace quillmoor
