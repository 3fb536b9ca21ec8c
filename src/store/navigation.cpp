/*
 * Maps home page buttons and catalogue nodes to the page to open, without opening it; leaving an
 * exercise follows the same rule as the menu's back button.
 */
#include "store/navigation.h"

#include "net/protocol.h"
#include "store/catalogue.h"

namespace quillmoor {

NavigationTarget HomeButtonTarget(int button) {
  if (button == 4) return {kMenuPageFid, 1};
  if (button == 5) return {kMenuPageFid, 2};
  return {kHomePageFid, 0};
}

NavigationTarget MenuBackTarget(const FunctionRecord& node) {
  // ParentId 0 marks a top node, so going back from it leaves the menus.
  if (node.ParentId == 0) return {kHomePageFid, 0};
  return {kMenuPageFid, node.ParentId};
}

NavigationTarget ExerciseExitTarget(const FunctionRecord& function) { return MenuBackTarget(function); }

bool HomeButtonAllowed(int button, ControlState control_state) {
  if (control_state != ControlState::kServerDriven) return true;
  return button == 0 || button == 3;
}

}  // namespace quillmoor
