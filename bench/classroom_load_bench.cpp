// The classroom server under a full room: the real quillmoor-classroom runs as
// a child process; N simulated learners on 127.0.0.1 log in, send progress
// every 500 ms and on every report request, and a result once a minute (spread
// over the minute). Meanwhile a separate thread asks GET /api/room every
// 100 ms on a fresh connection. Reported: the server's CPU (cores), its RSS
// and peak RSS, and the p50/p99 latency of the room view.
//
// QUILLMOOR_BENCH_SECONDS sets the measured time (default 30) after the
// logins; a longer run (e.g. 120) sees every learner's results.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "foundation/data_packet.h"
#include "foundation/data_set.h"
#include "net/protocol.h"

namespace quillmoor {
namespace {

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "classroom_load_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

void Pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QByteArray Packet(int command, const DataSet& set) {
  ByteString bytes;
  DataPacket::Write(set, command, &bytes);
  return QByteArray(bytes.Data(), bytes.Length());
}

// One learner's program as far as the server can tell.
class SimLearner {
 public:
  SimLearner(int index, int port, int learners) : index_(index) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { Receive(); });
    QObject::connect(&socket_, &QTcpSocket::connected, [this] { Login(); });
    socket_.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    progress_.setInterval(500);
    QObject::connect(&progress_, &QTimer::timeout, [this] { Tick(); });
    // Spread the learners' ticks and their results over the period.
    QTimer::singleShot(index * 500 / learners, [this] { progress_.start(); });
    result_due_ms_ = static_cast<int64_t>(index) * 60000 / learners;
    clock_.start();
  }
  bool logged_in() const { return logged_in_; }
  int results() const { return results_; }

 private:
  void Login() {
    socket_.write(Packet(kCmdLogin, LoginRequest(std::to_string(10000 + index_), "learner" + std::to_string(index_))));
  }
  void Send(int command) {
    const ReportRow row{1, 229, correct_, correct_ / 20, correct_ / 50, static_cast<int>(clock_.elapsed())};
    socket_.write(Packet(command, ReportMessage(row)));
  }
  void Tick() {
    if (!logged_in_) return;
    correct_ += 2;
    Send(kCmdProgressReport);
    if (clock_.elapsed() >= result_due_ms_) {
      Send(kCmdResultReport);
      ++results_;
      result_due_ms_ += 60000;
    }
  }
  void Receive() {
    const QByteArray bytes = socket_.readAll();
    buffer_.Append(bytes.constData(), static_cast<int>(bytes.size()));
    DataSet set;
    int command = 0, result = 0;
    while (CutPacket(&buffer_, &set, &command, &result) == CutResult::kPacket) {
      if (command == kCmdLogin) logged_in_ = set.ReturnFlag() >= 0;
      if (command == kCmdReportRequest && logged_in_) Send(kCmdProgressReport);
    }
  }

  int index_;
  QTcpSocket socket_;
  ByteString buffer_;
  QTimer progress_;
  QElapsedTimer clock_;
  int64_t result_due_ms_ = 0;
  int correct_ = 0;
  int results_ = 0;
  bool logged_in_ = false;
};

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

// utime + stime of a process in seconds, and its VmRSS / VmHWM in MB.
double CpuSeconds(qint64 pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}
double MemoryMb(qint64 pid, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(line.find(':') + 1)) / 1024.0;
  }
  return 0;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void BM_ClassroomRoom(benchmark::State& state) {
  App();
  const int learners = static_cast<int>(state.range(0));
  const char* env = getenv("QUILLMOOR_BENCH_SECONDS");
  const int seconds = env != nullptr && atoi(env) > 0 ? atoi(env) : 30;
  for (auto _ : state) {
    QTemporaryDir data;
    QProcess server;
    server.start(QUILLMOOR_BENCH_FOLDER "/quillmoor-classroom",
                 {"serve", "--port", "0", "--listen", "127.0.0.1", "--http", "127.0.0.1:0", "--data", data.path()});
    if (!server.waitForReadyRead(20000)) {
      state.SkipWithError("the server did not start");
      return;
    }
    const auto m = QRegularExpression("port (\\d+), API on http://127.0.0.1:(\\d+)/")
                       .match(QString::fromUtf8(server.readLine()));
    const int port = m.captured(1).toInt(), http = m.captured(2).toInt();

    std::vector<std::unique_ptr<SimLearner>> room;
    for (int i = 0; i < learners; ++i) {
      room.push_back(std::make_unique<SimLearner>(i, port, learners));
      if (i % 50 == 49) Pump(20);
    }
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000 &&
           std::count_if(room.begin(), room.end(), [](const auto& l) { return l->logged_in(); }) < learners) {
      Pump(50);
    }
    Pump(1000);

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
    const double cpu = (CpuSeconds(server.processId()) - cpu_before) / (static_cast<double>(wall.elapsed()) / 1000.0);
    stop = true;
    poller.join();

    int results = 0;
    for (const auto& l : room) results += l->results();
    state.SetIterationTime(static_cast<double>(wall.elapsed()) / 1000.0);
    state.counters["logged_in"] = static_cast<double>(
        std::count_if(room.begin(), room.end(), [](const auto& l) { return l->logged_in(); }));
    state.counters["results_sent"] = results;
    state.counters["server_cpu_cores"] = cpu;
    state.counters["server_rss_mb"] = MemoryMb(server.processId(), "VmRSS:");
    state.counters["server_peak_rss_mb"] = MemoryMb(server.processId(), "VmHWM:");
    state.counters["room_p50_ms"] = Percentile(latencies, 0.50);
    state.counters["room_p99_ms"] = Percentile(latencies, 0.99);
    state.counters["room_views"] = static_cast<double>(latencies.size());
    state.counters["room_kb"] = static_cast<double>(bytes) / 1024.0;
    room.clear();
    server.terminate();
    server.waitForFinished(10000);
  }
}
BENCHMARK(BM_ClassroomRoom)->Arg(60)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace quillmoor
