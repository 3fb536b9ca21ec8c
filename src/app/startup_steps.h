#pragma once

namespace quillmoor {

class AppState;

// Start-up steps of subsystems that load their own tables. Each is called once
// by AppState::Init in its place of the sequence. (The pointing-hand cursor,
// the radical pictures and the row windows need no step: widgets and the
// window layer make them when first used.)
// Starts loading the Wubi code tables in the background (called by the main
// window once it is shown; whoever needs the tables waits for them).
void StartCodeTables(AppState& app);
void LoadSkinCatalogue(AppState& app);
void LoadSkinPositions(AppState& app);

}  // namespace quillmoor
