// Receiving on the classroom connection: reading, cutting packets, handing
// the server's orders on.
#include <algorithm>
#include <string>

#include "foundation/data_packet.h"
#include "foundation/data_set.h"
#include "net/client_socket.h"
#include "net/protocol.h"
#include "net/server_commands.h"

namespace quillmoor {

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
