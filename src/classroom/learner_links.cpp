/*
 * Runs the learners' sockets on one epoll thread and exchanges work with the owner through two
 * queues, each with a mutex and an eventfd. The owner's Send and Close queue orders; the thread's
 * TakeOrders carries them out, and what Receive cuts from the streams goes back through Post to
 * TakeEvents. An eventfd is signalled when its queue stops being empty and drained when the queue
 * is emptied, both under the queue's mutex, so no wake-up is lost. Connections belong to the
 * thread alone until Stop has joined it. They are found by id, not by descriptor, because the
 * kernel reuses descriptors.
 */
#include "classroom/learner_links.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "foundation/byte_string.h"
#include "foundation/data_packet.h"
#include "net/client_socket.h"

namespace quillmoor::classroom {
namespace {

// epoll tags of the two descriptors that are not connections (whose tags are
// their ids, from 1 on).
constexpr uint64_t kListenTag = 0;
// Ids count up from 1, so the largest 64-bit value stays clear of them.
constexpr uint64_t kOrdersTag = ~uint64_t{0};

// Bytes read at a time.
constexpr size_t kReadPiece = 64 * 1024;
constexpr int kPiecesPerRound = 16;

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Signal(int fd) {
  const uint64_t one = 1;
  // The result can be ignored: a non-blocking eventfd refuses this write only when its counter is
  // full, and then it is readable already.
  [[maybe_unused]] ssize_t n = write(fd, &one, sizeof one);
}

void Drain(int fd) {
  uint64_t count = 0;
  // One read takes the whole count and resets it to zero; when it is zero already, the
  // non-blocking read returns at once.
  [[maybe_unused]] ssize_t n = read(fd, &count, sizeof count);
}

LinkEvent Event(LinkEvent::Kind kind, ConnectionId id, std::string text = {}) {
  LinkEvent event;
  event.kind = kind;
  event.id = id;
  event.text = std::move(text);
  return event;
}

std::string PeerOf(int fd) {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  char text[INET_ADDRSTRLEN] = "";
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET ||
      inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text) == nullptr) {
    return std::string();
  }
  return text;
}

}  // namespace

struct LearnerLinks::Connection {
  ConnectionId id = 0;
  int fd = -1;
  std::string received;
  std::string unsent;
  size_t sent = 0;       // bytes of `unsent` already written
  bool writing = false;  // EPOLLOUT is watched
};

LearnerLinks::LearnerLinks()
    : epoll_fd_(epoll_create1(EPOLL_CLOEXEC)),
      orders_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      events_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

LearnerLinks::~LearnerLinks() {
  // The thread uses these descriptors, so it must have ended before they are closed.
  Stop();
  for (int fd : {epoll_fd_, orders_fd_, events_fd_}) {
    if (fd >= 0) close(fd);
  }
}

bool LearnerLinks::Listen(const std::string& host, int port, int backlog, std::string* error) {
  auto fail = [&](const char* what) {
    *error = "cannot listen for learners on " + host + ":" + std::to_string(port) + ": " + what;
    if (listen_fd_ >= 0) close(listen_fd_);
    listen_fd_ = -1;
    return false;
  };
  if (epoll_fd_ < 0 || orders_fd_ < 0 || events_fd_ < 0) return fail(std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) return fail("not an IPv4 address");
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int on = 1;
  if (listen_fd_ < 0 || setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listen_fd_, backlog) != 0) {
    return fail(std::strerror(errno));
  }
  socklen_t length = sizeof address;
  getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  epoll_event listen_event{EPOLLIN, {.u64 = kListenTag}};
  epoll_event orders_event{EPOLLIN, {.u64 = kOrdersTag}};
  epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, listen_fd_, &listen_event);
  epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, orders_fd_, &orders_event);
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void LearnerLinks::Stop() {
  if (thread_.joinable()) {
    // stop_ is set before the signal: the thread may be asleep in epoll_wait without a timeout,
    // and when it wakes it must find the flag set.
    stop_ = true;
    Signal(orders_fd_);
    thread_.join();
  }
  // The thread has ended, so its map may be touched here without a lock; no kClosed events are
  // posted.
  for (auto& [id, c] : connections_) close(c->fd);
  connections_.clear();
  if (listen_fd_ >= 0) close(listen_fd_);
  listen_fd_ = -1;
}

std::vector<LinkEvent> LearnerLinks::TakeEvents(size_t max) {
  std::vector<LinkEvent> taken;
  std::lock_guard<std::mutex> lock(events_mutex_);
  while (!events_.empty() && taken.size() < max) {
    taken.push_back(std::move(events_.front()));
    events_.pop_front();
  }
  // Readable again only when the thread posts the next one.
  if (events_.empty()) Drain(events_fd_);
  return taken;
}

void LearnerLinks::Send(ConnectionId id, int command, const DataSet& set) {
  ByteString packet;
  DataPacket::Write(set, command, &packet);
  std::lock_guard<std::mutex> lock(orders_mutex_);
  // Only the first order needs a signal, since TakeOrders empties the whole queue at once.
  // Signalling before the push works because the mutex is held until the order is in.
  if (orders_.empty()) Signal(orders_fd_);
  orders_.push_back(Order{id, false, std::string(packet.View())});
}

void LearnerLinks::Close(ConnectionId id) {
  std::lock_guard<std::mutex> lock(orders_mutex_);
  if (orders_.empty()) Signal(orders_fd_);
  orders_.push_back(Order{id, true, {}});
}

void LearnerLinks::Post(LinkEvent event) {
  std::lock_guard<std::mutex> lock(events_mutex_);
  if (events_.empty()) Signal(events_fd_);
  events_.push_back(std::move(event));
}

void LearnerLinks::Run() {
  std::vector<epoll_event> ready(256);
  while (!stop_) {
    int timeout = -1;
    if (accept_paused_until_ms_ > 0) {
      // Other traffic can wake the thread during the pause, so the rest is computed anew: paused
      // until 5100 and woken at 5040, it waits 60 ms more.
      const int64_t left = accept_paused_until_ms_ - SteadyMs();
      if (left <= 0) {
        accept_paused_until_ms_ = 0;
        epoll_event listen_event{EPOLLIN, {.u64 = kListenTag}};
        epoll_ctl(epoll_fd_, EPOLL_CTL_MOD, listen_fd_, &listen_event);
      } else {
        timeout = static_cast<int>(left);
      }
    }
    const int n = epoll_wait(epoll_fd_, ready.data(), static_cast<int>(ready.size()), timeout);
    for (int i = 0; i < n && !stop_; ++i) {
      const uint64_t tag = ready[static_cast<size_t>(i)].data.u64;
      const uint32_t what = ready[static_cast<size_t>(i)].events;
      if (tag == kListenTag) {
        Accept();
        continue;
      }
      if (tag == kOrdersTag) {
        TakeOrders();
        continue;
      }
      auto it = connections_.find(static_cast<ConnectionId>(tag));
      if (it == connections_.end()) continue;  // closed by an order in this round
      Connection& c = *it->second;
      if ((what & EPOLLOUT) != 0 && !Flush(c)) {
        // Drop destroys c, so the round must not go on to Receive.
        Drop(c.id, "");
        continue;
      }
      // epoll reports EPOLLHUP and EPOLLERR without being asked; the read in Receive then finds
      // the end or the error and closes the connection.
      if ((what & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0) Receive(c);
    }
  }
}

void LearnerLinks::Accept() {
  while (true) {
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) return;
      // Out of descriptors (or memory): what waits stays in the backlog until
      // a connection closes; without a pause the loop would spin on it.
      Post(Event(LinkEvent::Kind::kAcceptFailed, 0, std::strerror(errno)));
      accept_paused_until_ms_ = SteadyMs() + kAcceptPauseMs;
      epoll_event none{0, {.u64 = kListenTag}};
      epoll_ctl(epoll_fd_, EPOLL_CTL_MOD, listen_fd_, &none);
      return;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto c = std::make_unique<Connection>();
    // Ids are not reused, so a late order for a closed connection cannot reach a newer one.
    c->id = next_id_++;
    c->fd = fd;
    const ConnectionId id = c->id;
    connections_.emplace(id, std::move(c));
    epoll_event event{EPOLLIN | EPOLLRDHUP, {.u64 = static_cast<uint64_t>(id)}};
    epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &event);
    Post(Event(LinkEvent::Kind::kConnected, id, PeerOf(fd)));
  }
}

void LearnerLinks::Receive(Connection& c) {
  char piece[kReadPiece];
  bool ended = false;
  // A bounded share per round, so that one fast sender cannot hold the
  // thread; what is left is still readable on the next round.
  for (int pieces = 0; pieces < kPiecesPerRound;) {
    const ssize_t n = read(c.fd, piece, sizeof piece);
    if (n > 0) {
      c.received.append(piece, static_cast<size_t>(n));
      // A short read means the socket is drained for now, which saves a read that would mostly say
      // EAGAIN; an end of stream shows in the next round.
      if (static_cast<size_t>(n) < sizeof piece) break;
      ++pieces;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n < 0 && errno == EINTR) continue;
    ended = true;  // the learner closed, or the connection failed
    break;
  }
  size_t offset = 0;
  bool corrupt = false;
  while (offset < c.received.size()) {
    LinkEvent event = Event(LinkEvent::Kind::kPacket, c.id);
    PacketHeader header;
    int rows = 0;
    const CutResult cut =
        CutPacketAt(c.received.data() + offset, static_cast<int>(c.received.size() - offset),
                    ClientSocket::kMaxPacketLength, &event.set, &header, &rows);
    // The incomplete tail stays in `received` and is tried again when more bytes come.
    if (cut == CutResult::kNeedMore) break;
    if (cut == CutResult::kCorrupt || rows < 0 || rows != header.row_count) {
      corrupt = true;
      break;
    }
    offset += static_cast<size_t>(header.packet_length);
    event.command = header.command;
    Post(std::move(event));
  }
  c.received.erase(0, offset);
  // Whole packets that came before the end are already posted, so kClosed is the connection's last
  // event. c is gone after Drop.
  if (ended || corrupt) Drop(c.id, "");
}

bool LearnerLinks::Flush(Connection& c) {
  while (c.sent < c.unsent.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; otherwise SIGPIPE
    // could end the process.
    const ssize_t n = send(c.fd, c.unsent.data() + c.sent, c.unsent.size() - c.sent, MSG_NOSIGNAL);
    if (n > 0) {
      c.sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    return false;
  }
  if (c.sent == c.unsent.size()) {
    c.unsent.clear();
    c.sent = 0;
  }
  // EPOLLOUT is watched only while bytes are left: an idle socket with room stays writable and
  // would wake the thread without pause.
  const bool writing = !c.unsent.empty();
  if (writing != c.writing) {
    c.writing = writing;
    epoll_event event{EPOLLIN | EPOLLRDHUP | (writing ? uint32_t{EPOLLOUT} : 0u),
                      {.u64 = static_cast<uint64_t>(c.id)}};
    epoll_ctl(epoll_fd_, EPOLL_CTL_MOD, c.fd, &event);
  }
  return true;
}

void LearnerLinks::TakeOrders() {
  std::vector<Order> orders;
  {
    std::lock_guard<std::mutex> lock(orders_mutex_);
    orders.swap(orders_);
    Drain(orders_fd_);
  }
  // Each connection is written once per round, after all its packets are in.
  std::vector<ConnectionId> touched;
  for (Order& order : orders) {
    auto it = connections_.find(order.id);
    if (it == connections_.end()) continue;
    Connection& c = *it->second;
    if (order.close) {
      close(c.fd);
      connections_.erase(it);
      continue;
    }
    // Bytes left from before mean that Flush already watches EPOLLOUT, and Run writes on when
    // there is room. Otherwise the first order of the round lists the connection, once.
    if (c.unsent.empty()) touched.push_back(c.id);
    c.unsent += order.bytes;
    // Counted before this round writes anything: 16 777 216 waiting bytes are still kept, one more
    // closes the connection. Later orders for the id then find nothing.
    if (c.unsent.size() - c.sent > kMaxUnsentBytes) Drop(c.id, "it takes nothing of what it is sent");
  }
  for (ConnectionId id : touched) {
    auto it = connections_.find(id);  // closed by a later order of the round?
    if (it != connections_.end() && !Flush(*it->second)) Drop(id, "");
  }
}

// The id is taken by value because callers pass c.id, which erase destroys with the connection.
void LearnerLinks::Drop(ConnectionId id, std::string why) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  close(it->second->fd);
  connections_.erase(it);
  Post(Event(LinkEvent::Kind::kClosed, id, std::move(why)));
}

}  // namespace quillmoor::classroom
