// AppState::LoadSettings and SaveSettings: set.ini in the program folder.
#include "app/app_state.h"

namespace quillmoor {

void AppState::LoadSettings() {
  settings_ = ReadSettings(app_folder_);
  classroom_.SetServer(settings_.ConnectMode, settings_.ServerIP, settings_.ServerPort);
}

void AppState::SaveSettings() { WriteSettings(app_folder_, settings_); }

}  // namespace quillmoor
