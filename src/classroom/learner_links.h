#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "classroom/room.h"
#include "foundation/data_set.h"

namespace quillmoor::classroom {

// Bytes a learner's connection may leave unread on the server's side: a
// program that takes nothing of what it is sent is dropped rather than grow
// the server's memory for the whole lesson. The largest packet the server
// sends (an assignment with its text) is a small part of it.
inline constexpr size_t kMaxUnsentBytes = 16u << 20;

// How long accepting pauses when the process has no descriptor left; the
// kernel keeps the connections that come meanwhile in the listen backlog.
inline constexpr int kAcceptPauseMs = 100;

// What happened on the learners' port, in the order it happened.
struct LinkEvent {
  enum class Kind {
    kConnected,     // `text` is the peer's address
    kPacket,        // `command` and `set`
    kClosed,        // by the learner, an error or a corrupt stream; `text`
                    // says why when it was the server's own doing
    kAcceptFailed,  // `text` says why; accepting goes on shortly
  };
  Kind kind = Kind::kPacket;
  ConnectionId id = 0;
  std::string text;
  int command = 0;
  DataSet set;
};

// The learners' TCP connections on a thread of their own, driven by epoll, so
// that the cost of each packet does not grow with the room and the thread
// that owns the room (and answers the teacher's page) never waits behind
// learner traffic. The thread only accepts, reads, cuts packets and writes;
// everything the packets mean is decided by the owner, who takes the events
// (EventFd() becomes readable when some wait) and sends through Send/Close.
//
// Received bytes are cut into packets by the client's own rules, mirrored: a
// packet announcing more than 2 000 000 bytes, a header that can never make a
// packet, or a packet that does not read whole (an error, or fewer rows than
// its header says) closes that connection and no other; what follows it is
// not delivered.
//
// Every public member is called from the owner's thread.
class LearnerLinks {
 public:
  LearnerLinks();
  ~LearnerLinks();
  LearnerLinks(const LearnerLinks&) = delete;
  LearnerLinks& operator=(const LearnerLinks&) = delete;

  // Listens on the IPv4 `host`:`port` (0: a free one) and starts the thread.
  // False with a one-line *error.
  bool Listen(const std::string& host, int port, int backlog, std::string* error);
  int Port() const { return port_; }

  // Readable while events wait (for the owner's event loop).
  int EventFd() const { return events_fd_; }
  // Up to `max` of the events that wait, oldest first. EventFd() stays
  // readable while more wait.
  std::vector<LinkEvent> TakeEvents(size_t max);

  // Queues the set as one packet with `command`; unknown or closed ids are
  // ignored.
  void Send(ConnectionId id, int command, const DataSet& set);
  // Closes the connection; no event follows for it.
  void Close(ConnectionId id);
  // Stops the thread and closes the port and every connection.
  void Stop();

 private:
  struct Order {
    ConnectionId id = 0;
    bool close = false;
    std::string bytes;
  };
  struct Connection;

  void Run();
  void Accept();
  void Receive(Connection& c);
  // Writes what the connection has unsent; false when it must close.
  bool Flush(Connection& c);
  void TakeOrders();
  void Post(LinkEvent event);
  void Drop(ConnectionId id, std::string why);

  int port_ = 0;
  int listen_fd_ = -1;
  int epoll_fd_ = -1;
  int orders_fd_ = -1;  // eventfd: the owner queued orders
  int events_fd_ = -1;  // eventfd: the thread queued events
  std::thread thread_;
  std::atomic<bool> stop_{false};

  std::mutex orders_mutex_;
  std::vector<Order> orders_;
  std::mutex events_mutex_;
  std::deque<LinkEvent> events_;

  // The thread's own.
  std::unordered_map<ConnectionId, std::unique_ptr<Connection>> connections_;
  ConnectionId next_id_ = 1;
  int64_t accept_paused_until_ms_ = 0;
};

}  // namespace quillmoor::classroom
