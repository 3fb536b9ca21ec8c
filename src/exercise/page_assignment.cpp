#include "exercise/page_assignment.h"

#include "net/classroom.h"
#include "store/settings.h"

namespace quillmoor {

ExerciseSettings ExerciseSettingsOf(const Assignment& a) {
  return {.ExerciseTime = a.ExerciseTime,
          .ShowKeyboard = a.ShowKeyboard,
          .ContrastMode = a.ContrastMode,
          .ScrollMode = a.ScrollMode,
          .PromptType = a.PromptType,
          .RepeatMode = a.RepeatMode,
          .RandomMode = a.RandomMode};
}

ExerciseSettings ExerciseSettingsOf(const Settings& s) {
  return {.ExerciseTime = s.ExerciseTime,
          .ShowKeyboard = 1,
          .ContrastMode = s.ContrastMode,
          .ScrollMode = s.ScrollMode,
          .PromptType = s.PromptType,
          .RepeatMode = s.RepeatMode,
          .RandomMode = s.RandomMode};
}

PageAssignment::PageAssignment(const ClassroomState& classroom, const Settings& settings) {
  from_server_ = classroom.ControlState() == kServerDriven;
  if (!from_server_) {
    settings_ = ExerciseSettingsOf(settings);
    return;
  }
  const Assignment a = DecodeAssignment(classroom.ServerAssignment());
  settings_ = ExerciseSettingsOf(a);
  ime_name_ = a.ImeName;
  text_ = classroom.ServerText();
}

}  // namespace quillmoor
