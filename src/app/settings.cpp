// AppState::LoadSettings and SaveSettings: set.ini in the program folder.
#include <cstdio>
#include <string>

#include "app/app_state.h"
#include "platform/profile_file.h"

namespace quillmoor {
namespace {

constexpr int kDefaultExerciseTime = 300;
constexpr int kDefaultColour = 255;

ProfileFile SettingsFile(const AppState& app) {
  return ProfileFile(app.AppFolder + std::string(kSettingsFile));
}

}  // namespace

void AppState::LoadSettings() {
  const ProfileFile file = SettingsFile(*this);
  const std::string_view s = kSettingsSection;
  const std::string db_name = file.GetString(s, "DBName", "");
  ConnectionString = "Provider=SQLite;Data Source=" + AppFolder + db_name;
  {
    std::lock_guard<std::mutex> hold(lock);
    ServerIP = file.GetString(s, "ServerIP", "");
    ServerPort = file.GetInt(s, "ServerPort", 0);
    ConnectMode = file.GetInt(s, "ConnectMode", 0);
    // Without an address the server can only be learnt from its announcement.
    if (ServerIP.empty() && ConnectMode > 0) ConnectMode = 2;
  }
  ExerciseTime = file.GetInt(s, "ExerciseTime", kDefaultExerciseTime);
  ContrastMode = file.GetInt(s, "ContrastMode", 0);
  ScrollMode = file.GetInt(s, "ScrollMode", 0);
  PromptType = file.GetInt(s, "PromptType", 0);
  RandomMode = file.GetInt(s, "RandomMode", 0);
  RepeatMode = file.GetInt(s, "RepeatMode", 0);
  TextNormalColor = file.GetInt(s, "TextNormalColor", kDefaultColour);
  TextNormalBackColor = file.GetInt(s, "TextNormalBackColor", kDefaultColour);
  TextFinishedColor = file.GetInt(s, "TextFinishedColor", kDefaultColour);
  TextFinishedBackColor = file.GetInt(s, "TextFinishedBackColor", kDefaultColour);
  TextSelectedColor = file.GetInt(s, "TextSelectedColor", kDefaultColour);
  TextSelectedBackColor = file.GetInt(s, "TextSelectedBackColor", kDefaultColour);
  TextErrorColor = file.GetInt(s, "TextErrorColor", kDefaultColour);
  TextErrorBackColor = file.GetInt(s, "TextErrorBackColor", kDefaultColour);
  ShowKeyboard = 1;
}

void AppState::SaveSettings() {
  ProfileFile file = SettingsFile(*this);
  const std::string_view s = kSettingsSection;
  const std::pair<const char*, int> values[] = {
      {"ContrastMode", ContrastMode},
      {"ScrollMode", ScrollMode},
      {"PromptType", PromptType},
      {"ExerciseTime", ExerciseTime},
      {"RandomMode", RandomMode},
      {"RepeatMode", RepeatMode},
      {"TextNormalColor", TextNormalColor},
      {"TextNormalBackColor", TextNormalBackColor},
      {"TextFinishedColor", TextFinishedColor},
      {"TextFinishedBackColor", TextFinishedBackColor},
      {"TextSelectedColor", TextSelectedColor},
      {"TextSelectedBackColor", TextSelectedBackColor},
      {"TextErrorColor", TextErrorColor},
      {"TextErrorBackColor", TextErrorBackColor},
  };
  for (const auto& [key, value] : values) file.WriteInt(s, key, value);
}

}  // namespace quillmoor
