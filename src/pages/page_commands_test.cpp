/*
 * Checks the button tables of the home, menu and host pages in each control state. Home and menu
 * commands are run against a recorder and compared as text; host commands are compared by their
 * action value, because RunPageCommand does nothing for the host's own actions.
 */
#include "pages/page_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/protocol.h"
#include "pages/recording_actions.h"

namespace quillmoor {
namespace {

// Uses a fresh recorder per call and returns its first line, or "" when the command asked for
// nothing.
std::string Perform(const PageCommand& command) {
  RecordingActions actions;
  RunPageCommand(command, actions);
  return actions.log.empty() ? "" : actions.log[0];
}

TEST(PageCommands, EveryButtonAndTheServerDrivenRestriction) {
  FunctionRecord top;
  top.FID = 1;
  top.ParentId = 0;
  FunctionRecord folder;
  folder.FID = 12;
  folder.ParentId = 5;
  struct Case {
    int id;
    const char* free;     // ControlState 0 and 1
    const char* driven;   // ControlState 2
  } home[] = {
      {0, "about", "about"},          {1, "minimise", ""},  {2, "terminate", ""},
      {3, "", ""},                    {4, "open 1000001/1", ""}, {5, "open 1000001/2", ""},
      {6, "scores", ""},              {7, "settings", ""},  {8, "", ""},
      {-1, "", ""},
  };
  for (const Case& c : home) {
    for (ControlState state : {ControlState::kNoControl, ControlState::kServerConnected}) {
      EXPECT_EQ(Perform(HomePageCommand(c.id, state)), c.free) << c.id;
      // Id 8 is the one difference between the two pages: nothing on the home page, back on the
      // menu. `top` has parent 0, so back means "open 0/0".
      const char* menu = c.id == 8 ? "open 0/0" : c.free;
      EXPECT_EQ(Perform(MenuPageCommand(c.id, top, state)), menu) << c.id;
    }
    EXPECT_EQ(Perform(HomePageCommand(c.id, ControlState::kServerDriven)), c.driven) << c.id;
    const char* menu = c.id == 8 ? "open 0/0" : c.driven;
    EXPECT_EQ(Perform(MenuPageCommand(c.id, top, ControlState::kServerDriven)), menu) << c.id;
  }
  // Back from a nested folder goes to its parent's menu, also in classroom mode.
  EXPECT_EQ(Perform(MenuPageCommand(8, folder, ControlState::kNoControl)), "open 1000001/5");
  EXPECT_EQ(Perform(MenuPageCommand(8, folder, ControlState::kServerDriven)), "open 1000001/5");
  EXPECT_TRUE(MenuEscapeRunsBack(ControlState::kNoControl));
  EXPECT_TRUE(MenuEscapeRunsBack(ControlState::kServerConnected));
  EXPECT_FALSE(MenuEscapeRunsBack(ControlState::kServerDriven));
}

TEST(PageCommands, TheHostsButtonsAddLeaveCourseAndSettings) {
  const struct {
    int id;
    PageAction free, driven;
  } cases[] = {
      {0, PageAction::kAboutBox, PageAction::kAboutBox},
      {4, PageAction::kNavigate, PageAction::kNone},
      {7, PageAction::kSettingsDialog, PageAction::kNone},
      {8, PageAction::kLeaveExercise, PageAction::kNone},
      {9, PageAction::kCourseSelection, PageAction::kNone},
      {10, PageAction::kExerciseSettings, PageAction::kNone},
      {11, PageAction::kNone, PageAction::kNone},
  };
  // Row 8 shows the contrast with the menu page: the same id is refused here while the server
  // drives.
  for (const auto& c : cases) {
    EXPECT_EQ(HostPageCommand(c.id, ControlState::kServerConnected).action, c.free) << c.id;
    EXPECT_EQ(HostPageCommand(c.id, ControlState::kServerDriven).action, c.driven) << c.id;
  }
  // The action alone would not tell ids 4 and 5 apart, so the node in the target is checked as
  // well.
  EXPECT_EQ(HostPageCommand(5, ControlState::kNoControl).target, (NavigationTarget{kMenuPageFid, 2}));
}

}  // namespace
}  // namespace quillmoor
