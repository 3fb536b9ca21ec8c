#include "net/client_socket.h"

#include "foundation/data_packet.h"
#include "foundation/data_set.h"

namespace quillmoor {

void ClientSocket::Open(const std::string& host, int port) {
  Close();
  receive_buffer = ByteString();
  send_backlog = ByteString();
  silence_counter = kSilenceTicks;
  if (transport_ != nullptr) transport_->Connect(host, port);
}

void ClientSocket::Close() {
  if (transport_ != nullptr) transport_->Close();
  connected = 0;
}

int ClientSocket::Send(int command, const DataSet& set) {
  ByteString packet;
  DataPacket::Write(set, command, &packet);
  if (!send_backlog.IsEmpty()) {
    send_backlog += packet;
    return 0;
  }
  const int taken = transport_ != nullptr ? transport_->Send(packet.Data(), packet.Length()) : -1;
  if (taken < 0) {
    send_backlog += packet;
  } else if (taken < packet.Length()) {
    send_backlog += packet.Mid(taken, packet.Length() - taken);
  }
  return taken;
}

}  // namespace quillmoor
