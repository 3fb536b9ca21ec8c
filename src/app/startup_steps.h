#pragma once

namespace quillmoor {

class AppState;

// Start-up steps of subsystems that load their own tables. Each is called once
// by AppState::Init in its place of the sequence; those whose subsystem does
// not exist yet do nothing.
void LoadHandCursor(AppState& app);
void LoadCodeTables(AppState& app);
void LoadSkinCatalogue(AppState& app);
void LoadSkinPositions(AppState& app);
void LoadRadicalPictures(AppState& app);
void RegisterRowWindowClasses(AppState& app);

}  // namespace quillmoor
