#include "app/startup_steps.h"

namespace quillmoor {

// Widgets ask for the pointing-hand cursor themselves; there is nothing to load.
void LoadHandCursor(AppState&) {}

// The Wubi code tables come with the code-table subsystem.
void LoadCodeTables(AppState&) {}

// The skin tables and pictures come with the skin subsystem.
void LoadSkinCatalogue(AppState&) {}
void LoadSkinPositions(AppState&) {}
void LoadRadicalPictures(AppState&) {}

// The input area's row windows come with the input area.
void RegisterRowWindowClasses(AppState&) {}

}  // namespace quillmoor
