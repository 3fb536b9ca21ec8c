/*
 * Turns a received command code and its DataSet into at most one call on ServerOrders. Commands
 * with a payload, the login reply aside, go through their reader first, and the order is given
 * only if that succeeds; commands without one are passed on directly.
 */
#include "net/server_commands.h"

#include <string>

#include "foundation/data_set.h"
#include "net/protocol.h"
#include "net/server_orders.h"

namespace quillmoor {

void DispatchServerCommand(int command, const DataSet& set, ServerOrders& orders) {
  switch (command) {
    case kCmdLogin:
      // No reader decides here: the flag counts by itself, and the address may be empty.
      orders.LoginReply(set.ReturnFlag(), LoginReplyAddress(set));
      break;
    case kCmdControl: {
      ControlState state = ControlState::kNoControl;
      if (ReadControlMessage(set, &state)) orders.Control(state);
      break;
    }
    case kCmdAssignment: {
      AssignmentBlock block{};
      std::string text;
      std::optional<DrillSettingsBlocks> drills;
      if (ReadAssignmentMessage(set, &block, &text, &drills)) orders.Assignment(block, text, drills);
      break;
    }
    case kCmdReportRequest:
      orders.ReportRequest();
      break;
    case kCmdQuit:
      orders.Quit();
      break;
    case kCmdLogOut:
      orders.LogOut();
      break;
    case kCmdResultStored: {
      ReportRow row;
      // One code has two meanings: no row acknowledges results in general, a row names one stored
      // result. A row that does not parse is dropped.
      if (set.RowCount() == 0) {
        orders.AcknowledgesResults();
      } else if (ReadReportRow(set, &row)) {
        orders.ResultStored(row);
      }
      break;
    }
    case kCmdKeyStatsRequest: orders.KeyStatsRequest(); break;
    case kCmdCollect: orders.Collect(); break;
    case kCmdTeacherMessage: {
      int number = 0;
      std::string text;
      if (ReadTeacherMessage(set, &number, &text)) orders.TeacherMessage(number, text);
      break;
    }
    default:
      break;
  }
}

}  // namespace quillmoor
