#include "store/settings.h"

#include <utility>

#include "platform/profile_file.h"

namespace quillmoor {
namespace {

constexpr int kDefaultExerciseTime = 300;
constexpr int kDefaultColour = 255;

ProfileFile SettingsFile(const std::string& app_folder) {
  return ProfileFile(app_folder + std::string(kSettingsFile));
}

// Each colour with its key, for reading and writing alike.
constexpr std::pair<const char*, int TextColours::*> kColourKeys[] = {
    {"TextNormalColor", &TextColours::TextNormalColor},
    {"TextNormalBackColor", &TextColours::TextNormalBackColor},
    {"TextFinishedColor", &TextColours::TextFinishedColor},
    {"TextFinishedBackColor", &TextColours::TextFinishedBackColor},
    {"TextSelectedColor", &TextColours::TextSelectedColor},
    {"TextSelectedBackColor", &TextColours::TextSelectedBackColor},
    {"TextErrorColor", &TextColours::TextErrorColor},
    {"TextErrorBackColor", &TextColours::TextErrorBackColor},
};

}  // namespace

Settings ReadSettings(const std::string& app_folder) {
  const ProfileFile file = SettingsFile(app_folder);
  const std::string_view s = kSettingsSection;
  Settings v;
  v.ConnectionString = "Provider=SQLite;Data Source=" + app_folder + file.GetString(s, "DBName", "");
  v.ServerIP = file.GetString(s, "ServerIP", "");
  v.ServerPort = file.GetInt(s, "ServerPort", 0);
  v.ConnectMode = file.GetInt(s, "ConnectMode", 0);
  // Without an address the server can only be learnt from its announcement.
  if (v.ServerIP.empty() && v.ConnectMode > 0) v.ConnectMode = 2;
  v.ExerciseTime = file.GetInt(s, "ExerciseTime", kDefaultExerciseTime);
  v.ContrastMode = file.GetInt(s, "ContrastMode", 0);
  v.ScrollMode = file.GetInt(s, "ScrollMode", 0);
  v.PromptType = file.GetInt(s, "PromptType", 0);
  v.RandomMode = file.GetInt(s, "RandomMode", 0);
  v.RepeatMode = file.GetInt(s, "RepeatMode", 0);
  v.TargetSpeed = file.GetInt(s, "TargetSpeed", kDefaultTargetSpeed);
  v.TargetChineseSpeed = file.GetInt(s, "TargetChineseSpeed", kDefaultTargetChineseSpeed);
  v.TargetAccuracy = file.GetInt(s, "TargetAccuracy", kDefaultTargetAccuracy);
  for (const auto& [key, field] : kColourKeys) v.Colours.*field = file.GetInt(s, key, kDefaultColour);
  return v;
}

void WriteSettings(const std::string& app_folder, const Settings& settings) {
  ProfileFile file = SettingsFile(app_folder);
  const std::string_view s = kSettingsSection;
  const std::pair<const char*, int> values[] = {
      {"ContrastMode", settings.ContrastMode}, {"ScrollMode", settings.ScrollMode},
      {"PromptType", settings.PromptType},     {"ExerciseTime", settings.ExerciseTime},
      {"RandomMode", settings.RandomMode},     {"RepeatMode", settings.RepeatMode},
  };
  for (const auto& [key, value] : values) file.WriteInt(s, key, value);
  for (const auto& [key, field] : kColourKeys) file.WriteInt(s, key, settings.Colours.*field);
}

}  // namespace quillmoor
