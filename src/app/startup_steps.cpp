#include "app/startup_steps.h"

#include "app/app_state.h"
#include "skin/skin_catalogue.h"

namespace quillmoor {

// Widgets ask for the pointing-hand cursor themselves; there is nothing to load.
void LoadHandCursor(AppState&) {}

// The six Wubi tables below material\ of the program folder; missing files
// leave their tables empty.
void StartCodeTables(AppState& app) { app.CodeTables().StartLoad(app.AppFolder()); }

// The skin tables and pictures come with the skin subsystem.
void LoadSkinCatalogue(AppState& app) {
  ProgramSkin().SetFolder(app.AppFolder(), app.SkinMode());
  ProgramSkin().LoadButtonImageTable();
}
void LoadSkinPositions(AppState&) { ProgramSkin().LoadPositionTable(); }
// Pictures belong to the window layer: PrepareScreenPictures loads them.
void LoadRadicalPictures(AppState&) {}

// The input area's row windows come with the input area.
void RegisterRowWindowClasses(AppState&) {}

}  // namespace quillmoor
