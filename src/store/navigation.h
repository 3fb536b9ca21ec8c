#pragma once

#include "net/protocol.h"
#include "store/function_record.h"

namespace quillmoor {

// Where the catalogue's requests lead; the dispatcher that opens pages is
// app/navigation.h.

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

// Home page buttons: 0 about box, 1 minimise, 2 immediate termination,
// 3 nothing, 4 and 5 menus, 6 score viewer, 7 settings. Only the about box
// (and the button without action) works while the server drives.
bool HomeButtonAllowed(int button, ControlState control_state);

}  // namespace quillmoor
