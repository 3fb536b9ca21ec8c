#pragma once

namespace quillmoor {

class DataSet;
class ServerOrders;

// Decodes one packet the server sent (net/protocol.h) and hands it to
// `orders`: login reply, control, assignment, report request, quit, log out
// and collect. A control or an assignment without a cell (0,0) is dropped;
// the heartbeat, kCmdNoAction and every unknown code do nothing.
void DispatchServerCommand(int command, const DataSet& set, ServerOrders& orders);

}  // namespace quillmoor
