#pragma once

namespace quillmoor {

class AppState;

// Start-up steps of subsystems that load their own tables. Each is called once
// by AppState::Init in its place of the sequence; those whose subsystem does
// not exist yet do nothing.
void LoadHandCursor(AppState& app);
// Starts loading the Wubi code tables in the background (called by the main
// window once it is shown; whoever needs the tables waits for them).
void StartCodeTables(AppState& app);
void LoadSkinCatalogue(AppState& app);
void LoadSkinPositions(AppState& app);
void LoadRadicalPictures(AppState& app);
void RegisterRowWindowClasses(AppState& app);

}  // namespace quillmoor
