#pragma once

#include <string>

#include "net/protocol.h"

namespace quillmoor {

class ClassroomState;
struct Settings;

// The exercise settings a page works with: copied from the settings file (or
// the classroom server's assignment) when the page is built, then changed by
// its settings dialogs. Seconds for the time.
struct ExerciseSettings {
  int ExerciseTime = 0;
  int ShowKeyboard = 1;
  int ContrastMode = 0;
  int ScrollMode = 0;
  int PromptType = 1;
  int RepeatMode = 0;
  int RandomMode = 0;
};

// The settings a page starts with: those the classroom server assigns while it
// drives practice, else the settings file's exercise defaults with the
// keyboard shown.
ExerciseSettings ExerciseSettingsOf(const Assignment& assignment);
ExerciseSettings ExerciseSettingsOf(const Settings& settings);

// A page's reading of what it starts from, taken once when it is built: while
// the classroom server drives practice, the assignment's settings, the input
// method it names and the material text it sent; otherwise the settings
// file's values, no input method and no text.
class PageAssignment {
 public:
  PageAssignment(const ClassroomState& classroom, const Settings& settings);

  bool FromServer() const { return from_server_; }
  const ExerciseSettings& StartSettings() const { return settings_; }
  // Empty when the server names none or does not drive practice.
  const std::string& ImeName() const { return ime_name_; }
  const std::string& Text() const { return text_; }

 private:
  bool from_server_ = false;
  ExerciseSettings settings_;
  std::string ime_name_;
  std::string text_;
};

}  // namespace quillmoor
