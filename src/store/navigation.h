#pragma once

#include "store/function_record.h"

namespace quillmoor {

class AppState;
class Prompter;

// The main window's three page slots (home page, practice host, menu page)
// and the open exercise page, as the dispatcher fills and empties them. The
// main window implements it; each Close empties its slot and does nothing
// when the slot is empty.
class PageSlots {
 public:
  virtual ~PageSlots() = default;
  // Creates the home page in its slot and shows it.
  virtual void OpenHomePage(const FunctionRecord& node) = 0;
  // Creates a course menu page listing the children of node `kind`, shows it
  // and gives it the keyboard focus.
  virtual void OpenMenuPage(int kind) = 0;
  // Creates the exercise page of a practice function (CurrentExercise) and
  // builds it with its practice host. Returns a negative value when the build
  // fails.
  virtual int OpenPractice(const FunctionRecord& function) = 0;

  virtual void CloseHomePage() = 0;
  virtual void ClosePracticeHost() = 0;
  virtual void CloseMenuPage() = 0;
  virtual void CloseExercise() = 0;
};

// The one navigation operation: closes the open page, makes `record` the
// CurrentFunction and opens its page (FID -1 opens the home page instead; a
// practice function whose build fails too). `kind` names the node a menu page
// lists. While ControlState is not 0 a progress report follows. Returns the
// previous CurrentFunction.
FunctionRecord OpenFunction(AppState& app, PageSlots& slots, const FunctionRecord& record, int kind);

// Closes the home page, the practice host, the menu page and the exercise page,
// in this order.
void CloseAllPages(PageSlots& slots);

// Where a navigation request leads: a node and the kind given with it.
struct NavigationTarget {
  int fid = kHomePageFid;
  int kind = 0;
  bool operator==(const NavigationTarget&) const = default;
};

// Home page buttons 4 and 5: the menu page of node 1 or 2. Other buttons do
// not navigate (the home page slot stays).
NavigationTarget HomeButtonTarget(int button);
// The menu page's back button over `node`, the node it lists.
NavigationTarget MenuBackTarget(const FunctionRecord& node);
// Leaving an exercise of `function`.
NavigationTarget ExerciseExitTarget(const FunctionRecord& function);

// Reads the target's node (ReadPageNode) and opens it.
FunctionRecord OpenTarget(AppState& app, PageSlots& slots, NavigationTarget target);

// Home page buttons: 0 about box, 1 minimise, 2 immediate termination,
// 3 nothing, 4 and 5 menus, 6 score viewer, 7 settings. Only the about box
// (and the button without action) works while ControlState is 2.
bool HomeButtonAllowed(int button, int control_state);

// The question before leaving an exercise ("是否真的要退出?", Yes/No). False
// without asking while ControlState is 2.
bool ConfirmLeaveExercise(const AppState& app, Prompter& prompter);

}  // namespace quillmoor
