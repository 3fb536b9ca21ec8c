#include "net/discovery_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "net/classroom.h"

namespace quillmoor {

bool DiscoveryListener::Start(ClassroomState& classroom, std::function<void()> notify, int port) {
  Stop();
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t length = sizeof(address);
  // No SO_REUSEADDR: a second copy of the program must not share the port.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return false;
  }
  socket_ = fd;
  port_ = ntohs(address.sin_port);
  notify_ = std::move(notify);
  stopping_ = false;
  listening_ = true;
  thread_ = std::thread(&DiscoveryListener::Run, this, &classroom);
  return true;
}

void DiscoveryListener::Stop() {
  if (!thread_.joinable()) return;
  stopping_ = true;
  // shutdown wakes a receive that is waiting in the other thread; close alone
  // would not.
  shutdown(socket_, SHUT_RDWR);
  thread_.join();
  close(socket_);
  socket_ = -1;
  port_ = 0;
}

void DiscoveryListener::Run(ClassroomState* classroom) {
  char datagram[kDiscoveryDatagramSize];
  for (;;) {
    sockaddr_in sender{};
    socklen_t length = sizeof(sender);
    const ssize_t n = recvfrom(socket_, datagram, sizeof(datagram), 0,
                               reinterpret_cast<sockaddr*>(&sender), &length);
    if (n < 0 && errno == EINTR && !stopping_) continue;
    // An empty datagram also reads as 0 bytes; only the stop flag tells a
    // closed socket from it.
    if (n < 0 || stopping_) break;
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &sender.sin_addr, text, sizeof(text)) == nullptr) continue;
    if (classroom->TakeServerAnnouncement(text) && notify_) notify_();
  }
  listening_ = false;
}

}  // namespace quillmoor
