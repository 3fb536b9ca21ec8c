#pragma once

// What the classroom benchmarks share: the Qt event loop they pump, the built
// server started as a child process, simulated learners on 127.0.0.1, and the
// figures of a process read from /proc.
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/data_packet.h"
#include "foundation/data_set.h"
#include "net/protocol.h"

namespace quillmoor::bench {

inline QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "classroom_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

inline void Pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

inline QByteArray Packet(int command, const DataSet& set) {
  ByteString bytes;
  DataPacket::Write(set, command, &bytes);
  return QByteArray(bytes.Data(), bytes.Length());
}

// The built quillmoor-classroom on 127.0.0.1 with free ports and a data
// folder of its own; false when it did not start.
inline bool StartServer(QProcess* server, const QString& data, int* port, int* http) {
  server->start(QUILLMOOR_BENCH_FOLDER "/quillmoor-classroom",
                {"serve", "--port", "0", "--listen", "127.0.0.1", "--http", "127.0.0.1:0", "--data", data});
  if (!server->waitForReadyRead(20000)) return false;
  const auto m = QRegularExpression("port (\\d+), API on http://127.0.0.1:(\\d+)/")
                     .match(QString::fromUtf8(server->readLine()));
  *port = m.captured(1).toInt();
  *http = m.captured(2).toInt();
  return m.hasMatch();
}

// One learner's program as far as the server can tell: logs in as
// "learnerN", sends progress every 500 ms and on every report request, and a
// result once a minute (spread over the minute by its index). Remembers when
// each count of correct characters first went out, in ms since the epoch.
class SimLearner {
 public:
  SimLearner(int index, int port, int learners) : index_(index) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { Receive(); });
    QObject::connect(&socket_, &QTcpSocket::connected, [this] { Login(); });
    socket_.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    progress_.setInterval(500);
    // A coarse timer would be moved onto the same rounded moments as every
    // other learner's, and the whole room would report at once.
    progress_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&progress_, &QTimer::timeout, [this] { Tick(); });
    // Spread the learners' ticks and their results over the period.
    QTimer::singleShot(index * 500 / learners, [this] { progress_.start(); });
    result_due_ms_ = static_cast<int64_t>(index) * 60000 / learners;
    clock_.start();
  }
  bool logged_in() const { return logged_in_; }
  int results() const { return results_; }
  // When the report with this count went out, or -1.
  int64_t SentAt(int correct) const {
    auto it = sent_at_.find(correct);
    return it == sent_at_.end() ? -1 : it->second;
  }

 private:
  void Login() {
    socket_.write(
        Packet(kCmdLogin, LoginRequest(std::to_string(10000 + index_), "L" + std::to_string(index_))));
  }
  void Send(int command) {
    const ReportRow row{1, 229, correct_, correct_ / 20, correct_ / 50, static_cast<int>(clock_.elapsed())};
    socket_.write(Packet(command, ReportMessage(row)));
    // Out now, not at the next turn of the loop, so that the time noted is
    // the time the server could read it.
    socket_.flush();
    sent_at_.emplace(correct_, QDateTime::currentMSecsSinceEpoch());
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
  std::unordered_map<int, int64_t> sent_at_;
};

inline int LoggedIn(const std::vector<std::unique_ptr<SimLearner>>& room) {
  return static_cast<int>(std::count_if(room.begin(), room.end(), [](const auto& l) { return l->logged_in(); }));
}

// Starts `count` learners and waits (up to 20 s) until they are logged in.
inline void FillRoom(std::vector<std::unique_ptr<SimLearner>>* room, int count, int port) {
  for (int i = 0; i < count; ++i) {
    room->push_back(std::make_unique<SimLearner>(i, port, count));
    if (i % 50 == 49) Pump(20);
  }
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 20000 && LoggedIn(*room) < count) Pump(50);
}

// A benchmark's room: the server with its own data folder and the learners
// logged in to it.
struct BenchRoom {
  // False when the server did not start.
  bool Start(int learners) {
    if (!StartServer(&server, data.path(), &port, &http)) return false;
    FillRoom(&room, learners, port);
    return true;
  }
  ~BenchRoom() {
    room.clear();
    server.terminate();
    server.waitForFinished(10000);
  }

  QTemporaryDir data;
  QProcess server;
  int port = 0, http = 0;
  std::vector<std::unique_ptr<SimLearner>> room;
};

// utime + stime of a process in seconds, and its VmRSS / VmHWM in MB.
inline double CpuSeconds(qint64 pid) {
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
inline double MemoryMb(qint64 pid, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(line.find(':') + 1)) / 1024.0;
  }
  return 0;
}

inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Seconds to measure, from QUILLMOOR_BENCH_SECONDS (default 30).
inline int BenchSeconds() {
  const char* env = getenv("QUILLMOOR_BENCH_SECONDS");
  return env != nullptr && atoi(env) > 0 ? atoi(env) : 30;
}

}  // namespace quillmoor::bench
