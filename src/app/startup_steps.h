#pragma once

namespace quillmoor {

class AppState;

// Start-up steps of subsystems that load their own tables. Each is called once
// by AppState::Init in its place of the sequence. (The pointing-hand cursor,
// the radical pictures and the row windows need no step: widgets and the
// window layer make them when first used, and the Wubi code tables are read
// by the pages that need them.)
void LoadSkinCatalogue(AppState& app);
void LoadSkinPositions(AppState& app);

}  // namespace quillmoor
