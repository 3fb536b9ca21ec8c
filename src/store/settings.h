#pragma once

#include <string>
#include <string_view>

#include "net/exercise_settings.h"
#include "platform/app_folder.h"

namespace quillmoor {

// The settings file's section (its name, kSettingsFile, is in app_folder.h).
inline constexpr std::string_view kSettingsSection = "QUILLMOOR";

// The eight text colours, 0x00BBGGRR; a background of -1 is transparent.
struct TextColours {
  int TextNormalColor = 0;
  int TextNormalBackColor = 0;
  int TextFinishedColor = 0;
  int TextFinishedBackColor = 0;
  int TextSelectedColor = 0;
  int TextSelectedBackColor = 0;
  int TextErrorColor = 0;
  int TextErrorBackColor = 0;
  bool operator==(const TextColours&) const = default;
};

inline constexpr int kDefaultTargetSpeed = 150;
inline constexpr int kDefaultTargetChineseSpeed = 40;
inline constexpr int kDefaultTargetAccuracy = 95;

// The values of set.ini: the exercise defaults, the colours, the adaptive
// practice's targets and where the database and the classroom server are. 0
// everywhere (the targets: their defaults) until the file is read. Texts are
// GBK.
struct Settings {
  ExerciseSettings exercise;
  TextColours Colours;
  // What the adaptive practice counts as a confident unit: keys (English) and
  // Chinese characters per minute, and the share typed right (percent).
  int TargetSpeed = kDefaultTargetSpeed;
  int TargetChineseSpeed = kDefaultTargetChineseSpeed;
  int TargetAccuracy = kDefaultTargetAccuracy;

  std::string ConnectionString;
  // As the file holds them; ConnectMode already 2 when it names no address.
  int ConnectMode = 0;
  std::string ServerIP;
  int ServerPort = 0;
};

// Reads every key of set.ini in `app_folder` (with its trailing separator)
// and applies the derived rules. A missing file or key gives the defaults.
Settings ReadSettings(const std::string& app_folder);

// Writes the exercise defaults and the eight colours back to set.ini; every
// other key of the file stays as it is. A file that cannot be written is not
// reported.
void WriteSettings(const std::string& app_folder, const Settings& settings);

}  // namespace quillmoor
