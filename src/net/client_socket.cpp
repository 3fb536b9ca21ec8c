#include "net/client_socket.h"

#include <algorithm>
#include <string>

#include "foundation/data_packet.h"
#include "foundation/data_set.h"
#include "net/protocol.h"
#include "net/server_commands.h"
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

// Receiving: reading, cutting packets, handing the server's orders on.

void ClientSocket::OnReadable() {
  silence_counter_ = kSilenceTicks;
  if (in_receive_) {
    // An order is running a modal loop inside the outer call, which reads
    // this data once the order returns.
    more_arrived_ = true;
    return;
  }
  in_receive_ = true;
  ReadEnd end;
  do {
    more_arrived_ = false;
    const unsigned epoch = epoch_;
    end = ReadAvailable();
    if (end == ReadEnd::kPeerClosed) {
      Close();  // what was read with it is not handled
    } else {
      CutPackets();
    }
    // Closed or reopened by an order: what this pass read is gone.
    if (epoch_ != epoch && end == ReadEnd::kBufferFull) end = ReadEnd::kDrained;
  } while (end == ReadEnd::kBufferFull || more_arrived_);
  in_receive_ = false;
}

ClientSocket::ReadEnd ClientSocket::ReadAvailable() {
  if (transport_ == nullptr) return ReadEnd::kDrained;
  // Collected apart and joined once: appending each piece to the buffer would
  // copy it again per piece. Reading stops at the largest packet, so that a
  // flood of bytes is cut (or refused) before more is taken.
  std::string arrived;
  char piece[kReceivePiece];
  while (receive_buffer_.Length() + static_cast<long long>(arrived.size()) < kMaxPacketLength) {
    const int n = transport_->Receive(piece, kReceivePiece);
    if (n < 0) return ReadEnd::kPeerClosed;
    if (n == 0) {
      receive_buffer_.Append(arrived);
      return ReadEnd::kDrained;
    }
    arrived.append(piece, static_cast<size_t>(std::min(n, kReceivePiece)));
  }
  receive_buffer_.Append(arrived);
  return ReadEnd::kBufferFull;
}

void ClientSocket::CutPackets() {
  const unsigned epoch = epoch_;
  int offset = 0;
  while (epoch_ == epoch) {
    DataSet set;
    PacketHeader header;
    int rows = 0;
    const CutResult cut = CutPacketAt(receive_buffer_.Data() + offset, receive_buffer_.Length() - offset,
                                      kMaxPacketLength, &set, &header, &rows);
    if (cut == CutResult::kNeedMore) break;
    // A packet that does not read whole (cells or rows that lie about their
    // sizes end the reading early) means the stream cannot be trusted.
    if (cut == CutResult::kCorrupt || rows < 0 || rows != header.row_count) {
      Close();
      return;
    }
    offset += header.packet_length;
    if (header.command == kCmdHeartbeat) silence_counter_ = kSilenceTicks;
    if (orders_ != nullptr) DispatchServerCommand(header.command, set, *orders_);
  }
  // An order that closed or reopened the connection has dropped the buffer.
  if (epoch_ == epoch && offset > 0)
    receive_buffer_ = receive_buffer_.Mid(offset, receive_buffer_.Length() - offset);
}

}  // namespace quillmoor
