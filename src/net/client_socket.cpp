#include "net/client_socket.h"

#include "foundation/data_packet.h"
#include "foundation/data_set.h"
#include "net/protocol.h"
#include "net/server_orders.h"

namespace quillmoor {

void ClientSocket::Open(const std::string& host, int port) {
  Close();
  send_backlog_ = ByteString();
  silence_counter_ = kSilenceTicks;
  if (transport_ != nullptr) transport_->Connect(host, port);
}

void ClientSocket::Close() {
  if (transport_ != nullptr) transport_->Close();
  connected_ = false;
  receive_buffer_ = ByteString();
  ++epoch_;
}

int ClientSocket::Send(int command, const DataSet& set) {
  ByteString packet;
  DataPacket::Write(set, command, &packet);
  int taken = 0;
  if (!send_backlog_.IsEmpty()) {
    send_backlog_ += packet;
  } else {
    taken = transport_ != nullptr ? transport_->Send(packet.Data(), packet.Length()) : -1;
    if (taken < 0) {
      send_backlog_ += packet;
    } else if (taken < packet.Length()) {
      send_backlog_ += packet.Mid(taken, packet.Length() - taken);
    }
  }
  if (connected_ && send_backlog_.Length() > kMaxBacklog) Close();
  return taken;
}

bool ClientSocket::Tick() {
  if (silence_counter_-- < 0) return true;
  Send(kCmdHeartbeat, DataSet());
  return false;
}

void ClientSocket::OnConnected(bool ok) {
  if (!ok) {
    Close();
    return;
  }
  connected_ = true;
  // Whatever was sent while connecting (a progress report, a heartbeat) is
  // stale by now and would stand in front of the login request, which must be
  // the first packet the server sees on this connection.
  send_backlog_ = ByteString();
  if (orders_ != nullptr) orders_->Connected();
  // Bytes the socket did not take at once wait for the next writable
  // notification; nothing may stay stranded if none comes.
  OnWritable();
}

void ClientSocket::OnWritable() {
  if (send_backlog_.IsEmpty() || transport_ == nullptr) return;
  const int taken = transport_->Send(send_backlog_.Data(), send_backlog_.Length());
  if (taken > 0) send_backlog_ = send_backlog_.Mid(taken, send_backlog_.Length() - taken);
}

void ClientSocket::OnClosed() { Close(); }

}  // namespace quillmoor
