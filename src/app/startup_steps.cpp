#include "app/startup_steps.h"

#include "app/app_state.h"

namespace quillmoor {

// Widgets ask for the pointing-hand cursor themselves; there is nothing to load.
void LoadHandCursor(AppState&) {}

// The six Wubi tables below material\ of the program folder; missing files
// leave their tables empty.
void LoadCodeTables(AppState& app) { app.code_tables.Load(app.AppFolder); }

// The skin tables and pictures come with the skin subsystem.
void LoadSkinCatalogue(AppState&) {}
void LoadSkinPositions(AppState&) {}
void LoadRadicalPictures(AppState&) {}

// The input area's row windows come with the input area.
void RegisterRowWindowClasses(AppState&) {}

}  // namespace quillmoor
