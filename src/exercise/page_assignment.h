#pragma once

#include <string>

#include "net/protocol.h"

namespace quillmoor {

class ClassroomState;
struct Settings;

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
