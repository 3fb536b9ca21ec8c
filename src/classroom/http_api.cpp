#include "classroom/http_api.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QUrl>

#include "classroom/classroom_json.h"
#include "classroom/classroom_server.h"
#include "classroom/school_api.h"
#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

using Method = QHttpServerRequest::Method;
using Status = QHttpServerResponse::StatusCode;

QHttpServerResponse Error(Status status, const std::string& message) {
  return QHttpServerResponse(ErrorJson(message), status);
}

QHttpServerResponse WrongMethod(const char* allowed) {
  QHttpServerResponse response = Error(Status::MethodNotAllowed, std::string("use ") + allowed);
  response.setHeader("Allow", allowed);
  return response;
}

}  // namespace

HttpApi::HttpApi(ClassroomServer* server) : server_(server) { AddRoutes(); }

bool HttpApi::Listen(const HttpAddress& address, std::string* error) {
  port_ = http_.listen(QHostAddress(QString::fromStdString(address.host)), static_cast<quint16>(address.port));
  if (port_ == 0) {
    *error = "cannot listen for the API on " + address.host + ":" + std::to_string(address.port);
    return false;
  }
  return true;
}

void HttpApi::AddRoutes() {
  auto get = [this](const char* path, auto view) {
    http_.route(path, [view](const QHttpServerRequest& request) {
      if (request.method() != Method::Get) return WrongMethod("GET");
      return view();
    });
  };
  get("/api/room", [this] { return QHttpServerResponse(RoomJson(*server_)); });
  get("/api/results", [this] {
    return QHttpServerResponse(ResultsJson(server_->store().lesson(), server_->store().LessonResults()));
  });
  get("/api/results.csv", [this] {
    return QHttpServerResponse("text/csv; charset=utf-8", ResultsCsv(server_->store().LessonResults()));
  });
  http_.route("/api/learners/<arg>/history", [this](const QString& name, const QHttpServerRequest& request) {
    if (request.method() != Method::Get) return WrongMethod("GET");
    const std::string login_id = Utf8ToGbk(name.toStdString());
    if (server_->room().Find(login_id) == nullptr && server_->store().History(login_id).empty()) {
      return Error(Status::NotFound, "no learner " + name.toStdString());
    }
    return QHttpServerResponse(ResultsJson(server_->store().lesson(), server_->store().History(login_id)));
  });

  auto post = [this](const char* path, auto action) {
    http_.route(path, [action](const QHttpServerRequest& request) {
      if (request.method() != Method::Post) return WrongMethod("POST");
      std::vector<std::string> learners;
      std::string error;
      if (!ParseLearners(request.body(), &learners, &error)) return Error(Status::BadRequest, error);
      return QHttpServerResponse(OutcomeJson(action(learners)));
    });
  };
  post("/api/lock", [this](const auto& l) { return server_->SendControl(2, l); });
  post("/api/monitor", [this](const auto& l) { return server_->SendControl(1, l); });
  post("/api/release", [this](const auto& l) { return server_->SendControl(0, l); });
  post("/api/logout", [this](const auto& l) { return server_->SendLogout(l); });
  post("/api/quit", [this](const auto& l) { return server_->SendQuit(l); });

  http_.route("/api/assign", [this](const QHttpServerRequest& request) {
    if (request.method() != Method::Post) return WrongMethod("POST");
    AssignmentOrder order;
    std::vector<std::string> learners;
    std::string error;
    if (!ParseAssignment(request.body(), &order, &learners, &error)) return Error(Status::BadRequest, error);
    ActionOutcome outcome;
    if (!server_->Assign(order, learners, &outcome, &error)) return Error(Status::UnprocessableEntity, error);
    return QHttpServerResponse(OutcomeJson(outcome));
  });

  AddSchoolRoutes(http_, server_);

  // Last: every other path (route patterns are regular expressions).
  http_.route(".*", [](const QHttpServerRequest& request) {
    return Error(Status::NotFound, "no such resource: " + request.url().path().toStdString());
  });
}

}  // namespace quillmoor::classroom
