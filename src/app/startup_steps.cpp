#include "app/startup_steps.h"

#include "app/app_state.h"
#include "skin/skin_catalogue.h"

namespace quillmoor {

// The skin's folder and its button image table.
void LoadSkinCatalogue(AppState& app) {
  ProgramSkin().SetFolder(app.AppFolder(), app.SkinMode());
  ProgramSkin().LoadButtonImageTable();
}
void LoadSkinPositions(AppState&) { ProgramSkin().LoadPositionTable(); }

}  // namespace quillmoor
