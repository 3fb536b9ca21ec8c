#include "net/server_commands.h"

#include <string>

#include "foundation/data_set.h"
#include "net/client_socket.h"
#include "net/server_orders.h"

namespace quillmoor {
namespace {

std::string CellBytes(const DataSet& set, int row, int column) {
  const DataCell* cell = set.CellAt(row, column);
  return cell != nullptr ? std::string(cell->View()) : std::string();
}

std::string LoginReplyAddress(const DataSet& set) {
  std::string address = CellBytes(set, 0, 0);
  // The address is a terminated text of at most 19 bytes.
  const size_t end = address.find('\0');
  if (end != std::string::npos) address.resize(end);
  if (address.size() > kLoginReplyAddressLimit) address.resize(kLoginReplyAddressLimit);
  return address;
}

bool ControlValue(const DataSet& set, int* value) {
  const std::string cell = CellBytes(set, 0, 0);
  if (cell.size() < 4) return false;
  const auto byte = [&cell](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(cell[i])); };
  *value = static_cast<int>(byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3));
  return true;
}

}  // namespace

void DispatchServerCommand(int command, const DataSet& set, ServerOrders& orders) {
  switch (command) {
    case kCmdLogin:
      orders.LoginReply(set.ReturnFlag(), LoginReplyAddress(set));
      break;
    case kCmdControl: {
      int state = 0;
      if (ControlValue(set, &state)) orders.Control(state);
      break;
    }
    case kCmdAssignment: {
      std::string block = CellBytes(set, 0, 0);
      block.resize(kAssignmentBlockSize, '\0');
      orders.Assignment(block, CellBytes(set, 0, 1));
      break;
    }
    case kCmdProgressReport:  // from the server: a report request
      orders.ReportRequest();
      break;
    case kCmdQuit:
      orders.Quit();
      break;
    case kCmdLogOut:
      orders.LogOut();
      break;
    default:
      break;
  }
}

}  // namespace quillmoor
