/*
 * Copies a page's starting values once, from either the server's assignment or the local settings,
 * so later classroom changes do not reach the page.
 */
#include "exercise/page_assignment.h"

#include "net/classroom.h"
#include "store/settings.h"

namespace quillmoor {

PageAssignment::PageAssignment(const ClassroomState& classroom, const Settings& settings) {
  from_server_ = classroom.ControlState() == ControlState::kServerDriven;
  if (!from_server_) {
    settings_ = WithUnkeptDefaults(settings.exercise);
    // Leaves the input method name and text empty.
    return;
  }
  const Assignment& a = classroom.ServerAssignment();
  settings_ = a.exercise;
  ime_name_ = a.ImeName;
  text_ = classroom.ServerText();
}

}  // namespace quillmoor
