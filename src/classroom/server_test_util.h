#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTest>
#include <deque>
#include <memory>
#include <string>

#include "classroom/classroom_server.h"
#include "classroom/http_api.h"
#include "net/protocol.h"
#include "foundation/data_packet.h"
#include "foundation/data_set.h"
#include "platform/temp_folder.h"

namespace quillmoor::classroom {

// A learner's side of the protocol on a plain socket: what it sends and
// receives is bytes and packets, nothing of the real client.
class RawLearner {
 public:
  struct Packet {
    int command = 0;
    std::shared_ptr<DataSet> set;
  };

  // Connects from `source` (a 127.x address) to the server's port.
  explicit RawLearner(int port, const char* source = "127.0.0.1") {
    socket_.bind(QHostAddress(source), 0);
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { Receive(); });
    QObject::connect(&socket_, &QTcpSocket::disconnected, [this] { closed_ = true; });
    socket_.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    socket_.waitForConnected(5000);
  }

  void Send(int command, const DataSet& set) {
    ByteString bytes;
    DataPacket::Write(set, command, &bytes);
    SendBytes(QByteArray(bytes.Data(), bytes.Length()));
  }
  void SendBytes(const QByteArray& bytes) {
    socket_.write(bytes);
    socket_.flush();
  }

  void SendLogin(const std::string& code, const std::string& name) { Send(kCmdLogin, LoginRequest(code, name)); }
  // The login's reply flag, or 99 when none came.
  int Login(const std::string& code, const std::string& name, std::string* address = nullptr) {
    SendLogin(code, name);
    Packet reply;
    if (!WaitFor(kCmdLogin, &reply)) return 99;
    if (address != nullptr) *address = LoginReplyAddress(*reply.set);
    return reply.set->ReturnFlag();
  }
  void SendReport(int command, const ReportRow& row) { Send(command, ReportMessage(row)); }

  // Takes the first received packet with `command` (waiting up to 5 s);
  // packets of other commands before it stay.
  bool WaitFor(int command, Packet* out = nullptr, int timeout_ms = 5000) {
    bool found = false;
    (void)QTest::qWaitFor([&] {
      for (auto it = packets_.begin(); it != packets_.end(); ++it) {
        if (it->command != command) continue;
        if (out != nullptr) *out = *it;
        packets_.erase(it);
        found = true;
        return true;
      }
      return false;
    }, timeout_ms);
    return found;
  }
  bool WaitClosed(int timeout_ms = 5000) {
    return QTest::qWaitFor([this] { return closed_; }, timeout_ms);
  }
  bool Closed() const { return closed_; }
  void Drop() { packets_.clear(); }

 private:
  void Receive() {
    const QByteArray bytes = socket_.readAll();
    buffer_.Append(bytes.constData(), static_cast<int>(bytes.size()));
    while (true) {
      auto set = std::make_shared<DataSet>();
      int command = 0, result = 0;
      if (CutPacket(&buffer_, set.get(), &command, &result) != CutResult::kPacket) return;
      packets_.push_back(Packet{command, set});
    }
  }

  QTcpSocket socket_;
  ByteString buffer_;
  std::deque<Packet> packets_;
  bool closed_ = false;
};

// For tests that report far faster than a learner's program does.
inline constexpr ReportLimits kUnthrottledReports{1e6, 1e6, 1e6, 1e6};

// The state a control packet orders, or -1.
inline int ControlValue(const DataSet& set) {
  ControlState state = ControlState::kNoControl;
  return ReadControlMessage(set, &state) ? ControlStateValue(state) : -1;
}

struct HttpAnswer {
  int status = 0;
  QByteArray body;
  QJsonObject Json() const { return QJsonDocument::fromJson(body).object(); }
};

// One request to the API on 127.0.0.1:port; status 0 when nothing answered.
inline HttpAnswer Http(int port, const QByteArray& method, const QString& path, const QByteArray& body = {}) {
  QNetworkAccessManager network;
  QNetworkRequest request(QUrl(QString("http://127.0.0.1:%1%2").arg(port).arg(path)));
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  QNetworkReply* reply = network.sendCustomRequest(request, method, body);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  HttpAnswer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
  reply->deleteLater();
  return answer;
}

// A server with its API on free 127.0.0.1 ports (the learners' port given, or
// a free one) and its store in a temporary folder unless `data` names one; the
// program folder of the build is its catalogue unless the options name one.
struct TestServer {
  explicit TestServer(ServeOptions options = {}, ServerTimings timings = {}, const std::string& data = "",
                      int port = 0) {
    options.port = port;
    options.listen = "127.0.0.1";
    options.http = HttpAddress{"127.0.0.1", 0};
    options.data_dir = data.empty() ? folder.Path() : data;
    if (options.folder.empty()) options.folder = getenv("QUILLMOOR_FOLDER");
    server = std::make_unique<ClassroomServer>(options, timings);
    api = std::make_unique<HttpApi>(server.get());
    started = server->Start(&error) && api->Listen(options.http, &error);
  }
  int port() const { return server->LearnerPort(); }
  int http() const { return api->Port(); }

  TempFolder folder;
  std::unique_ptr<ClassroomServer> server;
  std::unique_ptr<HttpApi> api;
  bool started = false;
  std::string error;
};

}  // namespace quillmoor::classroom
