/*
 * Turns set.ini into a Settings value and writes part of it back. Reading and writing walk the
 * same two tables, one for the exercise fields and one for the colours, so a key added to a table
 * is handled in both directions. The connection values and the practice targets are only read
 * here.
 */
#include "store/settings.h"

#include <utility>

#include "platform/profile_file.h"

namespace quillmoor {
namespace {

// 255 is 0x000000FF, which is red in the 0x00BBGGRR layout. A colour key missing from the file
// therefore reads as red, not as the 0 that a fresh TextColours holds.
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
  // Plain concatenation: the folder must already end in its separator, and without a DBName the
  // data source is just the folder.
  v.ConnectionString = "Provider=SQLite;Data Source=" + app_folder + file.GetString(s, "DBName", "");
  v.ServerIP = file.GetString(s, "ServerIP", "");
  v.ServerPort = file.GetInt(s, "ServerPort", 0);
  v.ConnectMode = file.GetInt(s, "ConnectMode", 0);
  // Without an address the server can only be learnt from its announcement.
  if (v.ServerIP.empty() && v.ConnectMode > 0) v.ConnectMode = 2;
  for (const ExerciseSettingField& f : kExerciseSettingFields) {
    // A field without a key is not kept in the file, so it takes its default on reading and is
    // skipped on writing.
    v.exercise.*f.member = f.ini_key.empty() ? f.ini_default : file.GetInt(s, f.ini_key, f.ini_default);
  }
  v.TargetSpeed = file.GetInt(s, "TargetSpeed", kDefaultTargetSpeed);
  v.TargetChineseSpeed = file.GetInt(s, "TargetChineseSpeed", kDefaultTargetChineseSpeed);
  v.TargetAccuracy = file.GetInt(s, "TargetAccuracy", kDefaultTargetAccuracy);
  for (const auto& [key, field] : kColourKeys) v.Colours.*field = file.GetInt(s, key, kDefaultColour);
  return v;
}

void WriteSettings(const std::string& app_folder, const Settings& settings) {
  ProfileFile file = SettingsFile(app_folder);
  const std::string_view s = kSettingsSection;
  for (const ExerciseSettingField& f : kExerciseSettingFields) {
    if (!f.ini_key.empty()) file.WriteInt(s, f.ini_key, settings.exercise.*f.member);
  }
  for (const auto& [key, field] : kColourKeys) file.WriteInt(s, key, settings.Colours.*field);
}

}  // namespace quillmoor
