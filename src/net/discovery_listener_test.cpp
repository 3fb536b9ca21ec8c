/*
 * Drives DiscoveryListener over real loopback sockets: each listener test binds a free port (port
 * 0), and those about announcements send a datagram to it and look at what reached the
 * ClassroomState. The notify callback runs on the listener's thread, so it touches only an atomic
 * counter that the test thread reads. An expected notice is polled for; an expected silence can
 * only be given a fixed pause.
 */
#include "net/discovery_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "net/classroom.h"

namespace quillmoor {
namespace {

// Sends one datagram to 127.0.0.1:port.
void SendDatagram(int port, const std::string& bytes) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  // An ASSERT here leaves only this helper; the calling test goes on and fails later at its own
  // wait.
  ASSERT_GE(fd, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
  close(fd);
}

// Waits up to two seconds for `done`.
template <typename F>
bool WaitFor(F done) {
  for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Asks once more, so a condition that came true during the last sleep still counts.
  return done();
}

TEST(DiscoveryListener, TheFirstDatagramNamesTheServer) {
  ClassroomState classroom;
  classroom.SetServer(ConnectMode::kAnnounced, "", 0);
  std::atomic<int> notices{0};
  // Declared after the classroom and the counter, so it is destroyed first and its thread has
  // ended before they go.
  DiscoveryListener listener;
  ASSERT_TRUE(listener.Start(
      classroom, [&] { ++notices; }, 0));
  ASSERT_GT(listener.Port(), 0);
  EXPECT_TRUE(listener.IsListening());

  SendDatagram(listener.Port(), "");  // content is not looked at, an empty one counts
  // The callback runs after TakeServerAnnouncement has returned, so once the count is 1 the
  // address and mode can be read.
  ASSERT_TRUE(WaitFor([&] { return notices.load() == 1; }));
  EXPECT_EQ(classroom.ServerIP(), "127.0.0.1");
  EXPECT_EQ(classroom.ConnectMode(), ConnectMode::kFixedServer);
  classroom.SetServer(ConnectMode::kFixedServer, "",
                      0);  // a later datagram must not act even with the address gone
  // 1000 bytes do not fit the 300-byte receive buffer; UDP drops the rest and the receive still
  // succeeds.
  SendDatagram(listener.Port(), std::string(1000, 'x'));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(notices.load(), 1);
  EXPECT_TRUE(listener.IsListening()) << "an oversized datagram is no error";

  listener.Stop();
  // Run clears the flag before its thread ends and Stop joins that thread, so no wait is needed.
  EXPECT_FALSE(listener.IsListening());
}

TEST(DiscoveryListener, OtherModesIgnoreAnnouncements) {
  for (ConnectMode mode : {ConnectMode::kNone, ConnectMode::kFixedServer}) {
    ClassroomState classroom;
    classroom.SetServer(mode, "", 0);
    std::atomic<int> notices{0};
    DiscoveryListener listener;
    ASSERT_TRUE(listener.Start(
        classroom, [&] { ++notices; }, 0));
    SendDatagram(listener.Port(), "server");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(notices.load(), 0);
    EXPECT_EQ(classroom.ServerIP(), "");
  }
  // Asked directly, without a listener: in announced mode an address that is already set is kept.
  ClassroomState fixed;
  fixed.SetServer(ConnectMode::kAnnounced, "127.0.0.9", 0);
  EXPECT_FALSE(fixed.TakeServerAnnouncement("127.0.0.1"));
  EXPECT_EQ(fixed.ServerIP(), "127.0.0.9");
}

TEST(DiscoveryListener, APortThatIsTakenEndsItQuietly) {
  ClassroomState classroom;
  DiscoveryListener first;
  ASSERT_TRUE(first.Start(
      classroom, [] {}, 0));
  DiscoveryListener second;
  EXPECT_FALSE(second.Start(
      classroom, [] {}, first.Port()));
  EXPECT_FALSE(second.IsListening());
  // The failed Start left no joinable thread, so Stop returns at once.
  second.Stop();  // harmless
}

TEST(DiscoveryListener, StoppingWakesTheWaitingThread) {
  ClassroomState classroom;
  DiscoveryListener listener;
  ASSERT_TRUE(listener.Start(
      classroom, [] {}, 0));
  listener.Stop();  // returns although no datagram ever came
  EXPECT_FALSE(listener.IsListening());
  listener.Stop();
  ASSERT_TRUE(listener.Start(
      classroom, [] {}, 0))
      << "can start again";
}

}  // namespace
}  // namespace quillmoor
