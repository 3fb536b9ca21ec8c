// The teacher's API against requests over its limits and connections that
// never finish, on real sockets.
#include <gtest/gtest.h>

#include <QTcpSocket>

#include "classroom/server_test_util.h"
#include "classroom/web_access.h"

namespace quillmoor::classroom {
namespace {

// A browser's side as bytes: what it sends, and the status of the answer.
class RawHttp {
 public:
  explicit RawHttp(int port) {
    socket_.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    socket_.waitForConnected(5000);
  }
  // Sends as much of `bytes` as the server takes; false once it is gone.
  bool Send(const QByteArray& bytes) {
    if (socket_.state() != QAbstractSocket::ConnectedState) return false;
    socket_.write(bytes);
    return QTest::qWaitFor([this] { return socket_.bytesToWrite() == 0 || Gone(); }, 5000) && !Gone();
  }
  // The answer's status (0: none came within the time).
  int Status(int timeout_ms = 5000) {
    (void)QTest::qWaitFor(
        [this] {
          received_ += socket_.readAll();
          return received_.contains("\r\n\r\n") || Gone();
        },
        timeout_ms);
    received_ += socket_.readAll();
    return received_.startsWith("HTTP/1.1 ") ? received_.mid(9, 3).toInt() : 0;
  }
  bool WaitGone(int timeout_ms) {
    return QTest::qWaitFor([this] { return Gone(); }, timeout_ms);
  }
  bool Gone() const { return socket_.state() != QAbstractSocket::ConnectedState; }
  const QByteArray& Received() const { return received_; }

 private:
  QTcpSocket socket_;
  QByteArray received_;
};

QByteArray Post(const QByteArray& headers) {
  return "POST /api/lock HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" + headers +
         "\r\n";
}

TEST(HttpGuard, RequestsOverTheLimitsAreRefusedBeforeTheyAreRead) {
  // With the teacher's password required: a refusal for size comes before
  // the question of who asks.
  TestServer s;
  ASSERT_TRUE(s.started) << s.error;
  HttpApi guarded(s.server.get(), WebAccessOptions{true, HashPassword("secret1")});
  std::string error;
  ASSERT_TRUE(guarded.Listen(HttpAddress{"127.0.0.1", 0}, &error)) << error;
  RawLearner amy(s.port());
  ASSERT_EQ(amy.Login("1", "amy"), kLoginAccepted);

  const QByteArray spaces(1 << 20, ' ');
  const struct {
    const char* what;
    QByteArray head;
    int body_mb;  // megabytes of spaces sent after the head
    int status;
  } cases[] = {
      {"a gigabyte said", Post("Content-Length: 1073741824\r\n"), 8, 413},
      {"chunks past the limit", Post("Transfer-Encoding: chunked\r\n") + "500000\r\n", 8, 413},
      {"a long URL", "GET /api/room?" + QByteArray(20 << 10, 'a') + " HTTP/1.1\r\n\r\n", 0, 414},
      {"large headers", "GET /api/room HTTP/1.1\r\nX-Pad: " + QByteArray(64 << 10, 'p') + "\r\n\r\n", 0, 431},
      {"a body within the limits", Post("Content-Length: 2\r\n") + "{}", 0, 401},
  };
  for (const auto& c : cases) {
    RawHttp browser(guarded.Port());
    browser.Send(c.head);
    for (int i = 0; i < c.body_mb && browser.Send(spaces); ++i) {
    }
    EXPECT_EQ(browser.Status(), c.status) << c.what << ": " << browser.Received().left(200).toStdString();
    if (c.status != 401) {
      EXPECT_TRUE(browser.WaitGone(5000)) << c.what;
    }
  }
  // Nothing reached the order: the learner was never locked.
  EXPECT_FALSE(amy.WaitFor(kCmdControl, nullptr, 300));
  EXPECT_EQ(s.server->LearnerRoom().Find("amy")->control, ControlState::kNoControl);
}

TEST(HttpGuard, SlowIdleAndSurplusConnectionsAreClosed) {
  TestServer s;
  ASSERT_TRUE(s.started) << s.error;
  HttpGuardLimits limits;
  limits.head_timeout_ms = 300;
  limits.idle_timeout_ms = 1500;
  limits.max_connections = 6;
  HttpApi api(s.server.get(), {}, limits);
  std::string error;
  ASSERT_TRUE(api.Listen(HttpAddress{"127.0.0.1", 0}, &error)) << error;

  // Six connections at once are taken; a seventh is answered and closed.
  RawHttp silent(api.Port());  // sends nothing
  RawHttp half(api.Port());    // half a head, then nothing
  RawHttp body(api.Port());    // a body that stops
  RawHttp kept(api.Port());    // one request, then keeps the connection
  RawHttp fifth(api.Port()), sixth(api.Port());
  RawHttp surplus(api.Port());
  EXPECT_EQ(surplus.Status(), 503);
  EXPECT_TRUE(surplus.WaitGone(2000));
  half.Send("GET /api/room HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  body.Send(Post("Content-Length: 100\r\n") + "{\"lear");
  kept.Send("GET /api/room HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(kept.Status(), 200);

  EXPECT_TRUE(silent.WaitGone(3000));
  EXPECT_TRUE(half.WaitGone(3000));
  EXPECT_FALSE(kept.Gone());  // idle for less than its time yet
  EXPECT_TRUE(body.WaitGone(3000));
  EXPECT_TRUE(kept.WaitGone(3000));
  // Room again for a browser.
  RawHttp later(api.Port());
  later.Send("GET /api/room HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(later.Status(), 200);
}

}  // namespace
}  // namespace quillmoor::classroom
