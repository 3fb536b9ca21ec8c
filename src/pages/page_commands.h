#pragma once

#include "store/function_record.h"
#include "store/navigation.h"

namespace quillmoor {

// What a home page or menu page button asks for.
enum class PageAction {
  kNone,
  kAboutBox,        // modal about box
  kMinimise,        // minimise the main window
  kTerminate,       // end the process at once
  kNavigate,        // OpenFunction of `target`
  kScoreViewer,     // show the open score viewer or create one
  kSettingsDialog,  // show the open settings dialog or create and run one
  // The practice host's own buttons.
  kLeaveExercise,     // ask, then leave the exercise for its menu
  kCourseSelection,   // the exercise's course-selection dialog
  kExerciseSettings,  // the exercise's settings dialog
};

struct PageCommand {
  PageAction action = PageAction::kNone;
  NavigationTarget target;  // for kNavigate
};

// Buttons of the home page: 0 about, 1 minimise, 2 exit, 3 nothing, 4 and 5 the
// course menus of nodes 1 and 2, 6 scores, 7 settings. While the server drives
// only the about box works.
PageCommand HomePageCommand(int id, ControlState control_state);

// Buttons of the menu page over `node`: those of the home page, and 8 back (to
// the home page when the node's parent is 0, else to the menu of the parent).
// While the server drives only about and back work.
PageCommand MenuPageCommand(int id, const FunctionRecord& node, ControlState control_state);

// Buttons of the practice host's function bar: those of the home page, 8
// leave, 9 课程选择, 10 设置. While the server drives only the about box works.
PageCommand HostPageCommand(int id, ControlState control_state);

// Escape on a menu page runs back unless the server drives; false when the key
// is not consumed.
bool MenuEscapeRunsBack(ControlState control_state);

// What the pages ask of the main window. It implements this; tests pass a fake.
class PageActions {
 public:
  virtual ~PageActions() = default;
  virtual void ShowAboutBox() = 0;
  virtual void MinimiseMainWindow() = 0;
  virtual void TerminateNow() = 0;
  // Reads the target's node and opens it (the open page is destroyed).
  virtual void Navigate(NavigationTarget target) = 0;
  // Reads the catalogue entry `fid` and opens it with kind 0.
  virtual void OpenPracticeFunction(int fid) = 0;
  virtual void ShowScoreViewer() = 0;
  virtual void ShowSettingsDialog() = 0;
};

// Carries out a command of the home or menu page (the host's own actions are
// the host's).
void RunPageCommand(const PageCommand& command, PageActions& actions);

}  // namespace quillmoor
