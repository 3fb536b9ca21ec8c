#pragma once

namespace quillmoor {

class DataSet;
class ServerOrders;

// The other client's address in a refused login reply: at most this many bytes.
inline constexpr int kLoginReplyAddressLimit = 19;

// Decodes one packet the server sent and hands it to `orders`: login reply
// (return flag, address), control (cell (0,0), most significant byte first;
// a packet without 4 bytes there is dropped), assignment (cell (0,0) as the
// block, cut or filled with 0 to its size; cell (0,1) as the material),
// report request, quit and log out. The heartbeat, 0x01010005 and every
// unknown code do nothing. Reads every cell within its bounds.
void DispatchServerCommand(int command, const DataSet& set, ServerOrders& orders);

}  // namespace quillmoor
