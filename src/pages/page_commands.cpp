/*
 * Turns a button id and the classroom control state into a command value, and separately carries
 * such a value out through PageActions. Menu and host pages settle their own ids first and pass
 * the rest to the home page's rules.
 */
#include "pages/page_commands.h"

#include "net/protocol.h"

namespace quillmoor {

PageCommand HomePageCommand(int id, ControlState control_state) {
  // The gate comes before the switch, so a refused id yields the default command, kNone.
  if (!HomeButtonAllowed(id, control_state)) return {};
  switch (id) {
    case 0: return {PageAction::kAboutBox, {}};
    case 1: return {PageAction::kMinimise, {}};
    case 2: return {PageAction::kTerminate, {}};
    case 4:
    case 5: return {PageAction::kNavigate, HomeButtonTarget(id)};
    case 6: return {PageAction::kScoreViewer, {}};
    case 7: return {PageAction::kSettingsDialog, {}};
    default: return {};
  }
}

PageCommand MenuPageCommand(int id, const FunctionRecord& node, ControlState control_state) {
  // Decided ahead of the home page's gate, which is why back still works while the server drives.
  if (id == 8) return {PageAction::kNavigate, MenuBackTarget(node)};
  return HomePageCommand(id, control_state);
}

PageCommand HostPageCommand(int id, ControlState control_state) {
  // Ids 8 to 10 never reach the home page's gate, so the restriction is applied here first.
  if (control_state == ControlState::kServerDriven && id != 0) return {};
  switch (id) {
    case 8: return {PageAction::kLeaveExercise, {}};
    case 9: return {PageAction::kCourseSelection, {}};
    case 10: return {PageAction::kExerciseSettings, {}};
    default: return HomePageCommand(id, control_state);
  }
}

bool MenuEscapeRunsBack(ControlState control_state) { return control_state != ControlState::kServerDriven; }

void RunPageCommand(const PageCommand& command, PageActions& actions) {
  switch (command.action) {
    case PageAction::kNone: break;
    case PageAction::kAboutBox: actions.ShowAboutBox(); break;
    case PageAction::kMinimise: actions.MinimiseMainWindow(); break;
    case PageAction::kTerminate: actions.TerminateNow(); break;
    case PageAction::kNavigate: actions.Navigate(command.target); break;
    case PageAction::kScoreViewer: actions.ShowScoreViewer(); break;
    case PageAction::kSettingsDialog: actions.ShowSettingsDialog(); break;
    // Does nothing for these: the practice host handles its own actions.
    case PageAction::kLeaveExercise:
    case PageAction::kCourseSelection:
    case PageAction::kExerciseSettings: break;
  }
}

}  // namespace quillmoor
