// The classroom client's receive path: a burst of small packets in one read
// (cut in place, so the cost stays linear in the bytes), the largest allowed
// packet arriving in pieces, and 2 MB of garbage being refused.
#include <benchmark/benchmark.h>

#include <string>

#include "net/classroom_test_util.h"
#include "net/client_socket.h"
#include "net/protocol.h"

namespace quillmoor {
namespace {

using testing::Packet;
using testing::RecordingOrders;
using testing::ScriptedTransport;

struct Client {
  Client() {
    socket.SetTransport(&transport);
    socket.SetOrders(&orders);
    socket.Open("127.0.0.1", 1);
    socket.OnConnected(true);
  }
  ScriptedTransport transport;
  RecordingOrders orders;
  ClientSocket socket;
};

// n report requests (88 bytes each) arriving in one read.
void BM_BurstOfSmallPackets(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string burst;
  for (int i = 0; i < n; ++i) burst += Packet(kCmdReportRequest);
  Client c;
  for (auto _ : state) {
    c.orders.log.clear();
    c.transport.Feed(burst);
    c.socket.OnReadable();
    benchmark::DoNotOptimize(c.orders.log.size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(burst.size()));
}
BENCHMARK(BM_BurstOfSmallPackets)->Arg(1000)->Arg(22000);

// An assignment of just under 2 000 000 bytes arriving in 64 KB reads.
void BM_LargestPacketInPieces(benchmark::State& state) {
  const std::string packet = Packet(kCmdAssignment, {"", std::string(ClientSocket::kMaxPacketLength - 200, 't')});
  Client c;
  for (auto _ : state) {
    c.orders.log.clear();
    for (size_t at = 0; at < packet.size(); at += 65536) {
      c.transport.Feed(packet.substr(at, 65536));
      c.socket.OnReadable();
    }
    benchmark::DoNotOptimize(c.orders.log.size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(packet.size()));
}
BENCHMARK(BM_LargestPacketInPieces);

// 2 MB of bytes that never make a packet.
void BM_GarbageIsRefused(benchmark::State& state) {
  const std::string garbage(2 << 20, 'A');
  for (auto _ : state) {
    Client c;
    c.transport.Feed(garbage);
    c.socket.OnReadable();
    benchmark::DoNotOptimize(c.socket.IsConnected());
  }
}
BENCHMARK(BM_GarbageIsRefused);

}  // namespace
}  // namespace quillmoor
