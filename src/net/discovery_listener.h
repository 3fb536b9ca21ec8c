#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace quillmoor {

class ClassroomState;

// The classroom server announces itself with any datagram to this UDP port.
inline constexpr int kDiscoveryPort = 12376;
inline constexpr int kDiscoveryDatagramSize = 300;

// The discovery listener: one thread that waits for datagrams on a UDP port
// (all local addresses, broadcasts allowed) and hands each sender to
// ClassroomState::TakeServerAnnouncement; when that reports a change it calls `notify` (on the
// listener's thread; the main window posts itself its server-found notice).
// The datagram's content is not looked at. A port that cannot be bound or a
// receive error ends the listener quietly. Stop (also run by the destructor)
// closes the socket and waits for the thread; it must run before the ClassroomState
// goes away.
class DiscoveryListener {
 public:
  DiscoveryListener() = default;
  DiscoveryListener(const DiscoveryListener&) = delete;
  DiscoveryListener& operator=(const DiscoveryListener&) = delete;
  ~DiscoveryListener() { Stop(); }

  // Binds `port` (0: any free port, for tests) and starts the thread. Returns
  // false, with nothing started, when the socket cannot be made or bound.
  bool Start(ClassroomState& classroom, std::function<void()> notify, int port = kDiscoveryPort);
  void Stop();

  // True while the thread is waiting for datagrams.
  bool IsListening() const { return listening_.load(); }
  // The bound UDP port, 0 when not started.
  int Port() const { return port_; }

 private:
  void Run(ClassroomState* classroom);

  std::thread thread_;
  std::function<void()> notify_;
  int socket_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> listening_{false};
};

}  // namespace quillmoor
