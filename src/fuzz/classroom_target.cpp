// The classroom connection's receive path: the input arrives from the server
// in pieces, is cut into packets, decoded and handed to orders that sometimes
// close or reopen the connection from inside, as the program's orders do.
#include <algorithm>
#include <string>

#include "fuzz/fuzz_targets.h"
#include "net/client_socket.h"
#include "net/server_orders.h"

namespace quillmoor::fuzz {

namespace {

// Hands out the input after its first byte in pieces of a size that byte
// picks (1 to 4081).
class ArrivingBytes : public StreamTransport {
 public:
  explicit ArrivingBytes(std::string_view bytes)
      : bytes_(bytes.empty() ? bytes : bytes.substr(1)),
        piece_(bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes[0]) * 16) {}
  void Connect(const std::string&, int) override {}
  int Send(const char*, int count) override { return count; }
  int Receive(char* buffer, int capacity) override {
    if (at_ >= bytes_.size()) return 0;
    const size_t n = std::min({piece_, static_cast<size_t>(capacity), bytes_.size() - at_, pending_});
    if (n == 0) return 0;
    std::copy_n(bytes_.data() + at_, n, buffer);
    at_ += n;
    pending_ -= n;
    return static_cast<int>(n);
  }
  void Close() override {}

  // Lets up to `n` more bytes arrive before Receive reports nothing for now.
  void Arrive(size_t n) { pending_ += n; }
  bool Done() const { return at_ >= bytes_.size(); }

 private:
  std::string_view bytes_;
  size_t piece_;
  size_t at_ = 0;
  size_t pending_ = 0;
};

class Orders : public ServerOrders {
 public:
  explicit Orders(ClientSocket& socket) : socket_(socket) {}
  void Connected() override {}
  void LoginReply(int, const std::string& address) override {
    Check(address.size() <= 19, "a login address over 19 bytes");
    Order();
  }
  void Control(ControlState) override { Order(); }
  void Assignment(const AssignmentBlock& block, const std::string&,
                  const std::optional<DrillSettingsBlocks>&) override {
    DecodeAssignment(block);
    Order();
  }
  void ReportRequest() override { Order(); }
  void Quit() override { Order(); }
  void LogOut() override { Order(); }
  void Collect() override { Order(); }
  void TeacherMessage(int, const std::string&) override { Order(); }

 private:
  // Every seventh order closes the connection and every eleventh reopens it,
  // as a refused login and a log out do.
  void Order() {
    ++orders_;
    if (orders_ % 7 == 0) socket_.Close();
    if (orders_ % 11 == 0) {
      socket_.Open("127.0.0.1", 1);
      socket_.OnConnected(true);
    }
  }

  ClientSocket& socket_;
  int orders_ = 0;
};

}  // namespace

int ClassroomTarget(const uint8_t* data, size_t size) {
  ArrivingBytes transport(Bytes(data, size));
  ClientSocket socket;
  Orders orders(socket);
  socket.SetTransport(&transport);
  socket.SetOrders(&orders);
  socket.Open("127.0.0.1", 1);
  socket.OnConnected(true);
  for (int round = 0; round < 64 && !transport.Done(); ++round) {
    transport.Arrive(1 + size / 8);
    if (!socket.IsConnected()) {
      socket.Open("127.0.0.1", 1);
      socket.OnConnected(true);
    }
    socket.OnReadable();
    Check(socket.ReceivedBytes().Length() <= ClientSocket::kMaxPacketLength + ClientSocket::kReceivePiece,
          "received bytes kept beyond the largest packet");
    socket.Tick();
  }
  return 0;
}

}  // namespace quillmoor::fuzz
