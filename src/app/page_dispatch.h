#pragma once

#include "store/function_record.h"
#include "store/navigation.h"

namespace quillmoor {

class AppState;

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
// lists. While ControlState is not kNoControl a progress report follows. Returns the
// previous CurrentFunction.
FunctionRecord OpenFunction(AppState& app, PageSlots& slots, const FunctionRecord& record, int kind);

// Closes the home page, the practice host, the menu page and the exercise page,
// in this order.
void CloseAllPages(PageSlots& slots);

// Reads the target's node (ReadPageNode) and opens it.
FunctionRecord OpenTarget(AppState& app, PageSlots& slots, NavigationTarget target);

}  // namespace quillmoor
