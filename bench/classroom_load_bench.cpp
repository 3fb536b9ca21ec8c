// The classroom server under a full room: the real quillmoor-classroom runs as
// a child process; N simulated learners on 127.0.0.1 log in, send progress
// every 500 ms and on every report request, and a result once a minute (spread
// over the minute). Meanwhile a separate thread asks GET /api/room every
// 100 ms on a fresh connection, and with the page open (the second argument
// 1) a teacher's page holds the live feed's WebSocket and takes every message.
// Reported: the server's CPU (cores), its RSS and peak RSS, and the p50/p99
// latency of the room view.
//
// QUILLMOOR_BENCH_SECONDS sets the measured time (default 30) after the
// logins; a longer run (e.g. 120) sees every learner's results.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QWebSocket>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "classroom_sim.h"

namespace quillmoor::bench {
namespace {

// Milliseconds for one GET /api/room on a fresh connection, or -1.
double RoomViewMs(int port, size_t* bytes) {
  const auto start = std::chrono::steady_clock::now();
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  const char request[] = "GET /api/room HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  if (write(fd, request, sizeof request - 1) < 0) return -1;
  // The answer ends where its Content-Length says; the server may keep the
  // connection open regardless of "close".
  timeval timeout{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string answer;
  char buffer[65536];
  size_t expected = std::string::npos;
  for (ssize_t n; answer.size() < expected && (n = read(fd, buffer, sizeof buffer)) > 0;) {
    answer.append(buffer, static_cast<size_t>(n));
    const size_t head_end = answer.find("\r\n\r\n");
    const size_t length_at = answer.find("Content-Length: ");
    if (expected == std::string::npos && head_end != std::string::npos && length_at < head_end) {
      expected = head_end + 4 + std::stoul(answer.substr(length_at + 16));
    }
  }
  close(fd);
  *bytes = answer.size();
  if (answer.size() < expected && expected != std::string::npos) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_ClassroomRoom(benchmark::State& state) {
  App();
  const int learners = static_cast<int>(state.range(0));
  const bool page_open = state.range(1) != 0;
  const int seconds = BenchSeconds();
  for (auto _ : state) {
    BenchRoom run;
    if (!run.Start(learners)) {
      state.SkipWithError("the server did not start");
      return;
    }
    QProcess& server = run.server;
    const int http = run.http;
    std::vector<std::unique_ptr<SimLearner>>& room = run.room;
    // The teacher's page as far as the server can tell: its live feed.
    QWebSocket page;
    int page_messages = 0;
    QObject::connect(&page, &QWebSocket::textMessageReceived,
                     [&page_messages](const QString&) { ++page_messages; });
    if (page_open) {
      QNetworkRequest request(QUrl(QString("ws://127.0.0.1:%1/live").arg(http)));
      request.setRawHeader("Origin", QByteArray("http://127.0.0.1:") + QByteArray::number(http));
      page.open(request);
    }
    Pump(1000);
    page_messages = 0;

    std::atomic<bool> stop{false};
    std::vector<double> latencies;
    size_t bytes = 0;
    std::thread poller([&] {
      while (!stop) {
        const double ms = RoomViewMs(http, &bytes);
        if (ms >= 0) latencies.push_back(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
    const double cpu_before = CpuSeconds(server.processId());
    QElapsedTimer wall;
    wall.start();
    Pump(seconds * 1000);
    const double cpu =
        (CpuSeconds(server.processId()) - cpu_before) / (static_cast<double>(wall.elapsed()) / 1000.0);
    stop = true;
    poller.join();

    int results = 0;
    for (const auto& l : room) results += l->results();
    state.SetIterationTime(static_cast<double>(wall.elapsed()) / 1000.0);
    state.counters["logged_in"] = LoggedIn(room);
    state.counters["results_sent"] = results;
    state.counters["server_cpu_cores"] = cpu;
    state.counters["server_rss_mb"] = MemoryMb(server.processId(), "VmRSS:");
    state.counters["server_peak_rss_mb"] = MemoryMb(server.processId(), "VmHWM:");
    state.counters["room_p50_ms"] = Percentile(latencies, 0.50);
    state.counters["room_p99_ms"] = Percentile(latencies, 0.99);
    state.counters["room_views"] = static_cast<double>(latencies.size());
    state.counters["room_kb"] = static_cast<double>(bytes) / 1024.0;
    state.counters["page_messages"] = page_messages;
  }
}
BENCHMARK(BM_ClassroomRoom)
    ->ArgNames({"learners", "page"})
    ->Args({60, 0})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({3000, 0})
    ->Args({3000, 1})
    // The most learners one lesson takes: what one core of the server carries.
    ->Args({5000, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace quillmoor::bench
