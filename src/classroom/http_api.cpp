#include "classroom/http_api.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

#include "classroom/classroom_json.h"
#include "classroom/classroom_server.h"
#include "classroom/school_api.h"
#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

using Method = QHttpServerRequest::Method;
using Status = QHttpServerResponse::StatusCode;

}  // namespace

QHttpServerResponse Error(QHttpServerResponse::StatusCode status, const std::string& message) {
  return QHttpServerResponse(ErrorJson(message), status);
}

QHttpServerResponse WrongMethod(const char* allowed) {
  QHttpServerResponse response = Error(Status::MethodNotAllowed, std::string("use ") + allowed);
  response.setHeader("Allow", allowed);
  return response;
}

QByteArray HeaderOf(const QHttpServerRequest& request, const QByteArray& name) {
  for (const auto& [key, value] : request.headers()) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

HttpApi::HttpApi(ClassroomServer* server, WebAccessOptions access, HttpGuardLimits limits)
    : server_(server), options_(std::move(access)), limits_(limits), feed_(server, &room_view_) {
  clock_.start();
  AddRoutes();
  AddPageRoutes();
  AddSessionRoutes();
  AddLiveRoute();
  AddSchoolRoutes();
  AddTeacherRoutes();
  AddNotFoundRoute();
  QObject::connect(&http_, &QHttpServer::newWebSocketConnection, &feed_, [this] { OnWebSocket(); });
}

HttpApi::~HttpApi() {
  // A check still running reports to this object.
  checks_.waitForDone();
}

bool HttpApi::Listen(const HttpAddress& address, std::string* error) {
  const bool required = options_.require_password || !IsLoopbackHost(address.host);
  if (required && options_.password_record.empty()) {
    *error = "the page on " + address.host + " needs the teacher's password: set it first with "
             "quillmoor-classroom passwd";
    return false;
  }
  access_ = TeacherAccess(required, options_.password_record);
  auto* listener = new GuardedHttpListener(limits_);
  listener->setListenBacklogSize(kListenBacklog);
  if (!listener->listen(QHostAddress(QString::fromStdString(address.host)),
                        static_cast<quint16>(address.port))) {
    *error = "cannot listen for the API on " + address.host + ":" + std::to_string(address.port) + ": " +
             listener->errorString().toStdString();
    delete listener;
    return false;
  }
  port_ = listener->serverPort();
  http_.bind(listener);  // owns it from now on
  return true;
}

bool HttpApi::HostAllowed(const QByteArray& host, const QByteArray& origin) const {
  // Without a password only a loopback name may reach the page, so that a
  // site whose name points at this machine cannot use the browser against it.
  if (!access_.Required() && !IsLoopbackHost(HostOf(host.toStdString()))) return false;
  // A browser names the page it acts from; it must be this one.
  return origin.isEmpty() || origin == "http://" + host;
}

const TeacherSession* HttpApi::SessionOf(const QHttpServerRequest& request) {
  const std::string cookie = HeaderOf(request, "Cookie").toStdString();
  return access_.Find(CookieValue(cookie, kSessionCookie), clock_.elapsed());
}

std::optional<QHttpServerResponse> HttpApi::Refusal(const QHttpServerRequest& request, Use use) {
  if (!HostAllowed(HeaderOf(request, "Host"), HeaderOf(request, "Origin"))) {
    return Error(Status::Forbidden, "this page answers only on its own address");
  }
  if (!access_.Required()) return std::nullopt;
  const TeacherSession* session = SessionOf(request);
  if (session == nullptr) return Error(Status::Unauthorized, "sign in with the teacher's password first");
  if (use == Use::kAction && HeaderOf(request, "X-CSRF-Token") != QByteArray::fromStdString(session->csrf)) {
    return Error(Status::Forbidden, "the action lacks its page's token");
  }
  return std::nullopt;
}

void HttpApi::AddRoutes() {
  auto get = [this](const char* path, auto view) {
    http_.route(path, [this, view](const QHttpServerRequest& request) {
      if (request.method() != Method::Get) return WrongMethod("GET");
      if (auto refusal = Refusal(request, Use::kView)) return std::move(*refusal);
      return view(request);
    });
  };
  get("/api/room", [this](const auto&) {
    return QHttpServerResponse("application/json", room_view_.RoomBytes(*server_));
  });
  get("/api/results", [this](const auto&) {
    return QHttpServerResponse(
        ResultsJson(server_->Store().LessonNumber(), server_->Store().LessonResults()));
  });
  get("/api/results.csv", [this](const auto&) {
    QHttpServerResponse response("text/csv; charset=utf-8", ResultsCsv(server_->Store().LessonResults()));
    response.setHeader("Content-Disposition", QByteArray("attachment; filename=\"lesson-") +
                                                  QByteArray::number(server_->Store().LessonNumber()) +
                                                  ".csv\"");
    return response;
  });
  get("/api/attendance", [this](const auto&) {
    return QHttpServerResponse(AttendanceJson(server_->Store(), server_->LateMinutes(),
                                              server_->RosterLoaded(), server_->TakeAttendance()));
  });
  get("/api/attendance.csv", [this](const auto&) {
    QHttpServerResponse response("text/csv; charset=utf-8", AttendanceCsv(server_->TakeAttendance()));
    response.setHeader("Content-Disposition", QByteArray("attachment; filename=\"attendance-") +
                                                  QByteArray::number(server_->Store().LessonNumber()) +
                                                  ".csv\"");
    return response;
  });
  // This room's class over a term (from, to: YYYY-MM-DD).
  get("/api/gradebook.csv", [this](const QHttpServerRequest& request) {
    ResultFilter filter;
    std::string error;
    if (!ParseResultFilter(QUrlQuery(request.url()), &filter, &error))
      return Error(Status::BadRequest, error);
    filter.room = server_->Store().Place().room;
    filter.class_name = server_->Store().Place().class_name;
    return GradebookAnswer(server_->Store().Results(filter));
  });
  get("/api/catalogue",
      [this](const auto&) { return QHttpServerResponse(CatalogueJson(server_->LessonCatalogue().Nodes())); });
  get("/api/material", [this](const QHttpServerRequest& request) {
    bool ok = false;
    AssignmentOrder order;
    order.block.FID = QUrlQuery(request.url()).queryItemValue("fid").toInt(&ok);
    std::string error;
    if (!ok) return Error(Status::BadRequest, "fid must be a number");
    const Catalogue& catalogue = server_->LessonCatalogue();
    const QString article = QUrlQuery(request.url()).queryItemValue("article", QUrl::FullyDecoded);
    if (!article.isEmpty()) {
      if (!catalogue.ReadArticle(order.block.FID, Utf8ToGbk(article.toStdString()), &order.text, &error)) {
        return Error(Status::NotFound, error);
      }
    } else if (!catalogue.Complete(&order, &error)) {
      return Error(Status::NotFound, error);
    }
    // A drill's own exercises are no material to show (the radicals drill's
    // random keys are drawn again for the order).
    const bool needs_text = catalogue.NeedsText(order.block.FID);
    const std::string drill = catalogue.DrillName(order.block.FID);
    return QHttpServerResponse(
        QJsonObject{{"fid", order.block.FID},
                    {"text", QString::fromStdString(needs_text ? GbkToUtf8(order.text) : std::string())},
                    {"needs_text", needs_text},
                    {"drill", QString::fromStdString(drill)},
                    {"options", DrillOptionsJson(drill, drill == "voucher" ? catalogue.VoucherBooks()
                                                                           : std::vector<VoucherBook>{})}});
  });
  http_.route("/api/learners/id/<arg>/history", [this](const QString& id, const QHttpServerRequest& request) {
    if (request.method() != Method::Get) return WrongMethod("GET");
    if (auto refusal = Refusal(request, Use::kView)) return std::move(*refusal);
    const Learner* learner = server_->LearnerRoom().FindId(id.toInt());
    if (learner == nullptr) return Error(Status::NotFound, "no learner with the id " + id.toStdString());
    return QHttpServerResponse(ResultsJson(server_->Store().LessonNumber(),
                                           server_->Store().History(learner->login_id, learner->login_code)));
  });
  // Keystroke statistics: every key the learner's program reported (so a
  // heat map has all of them) and the twenty weakest characters; the class's
  // ten weakest of each.
  auto keys_of = [this](const std::string& login_id) {
    QJsonObject answer = KeyStatsJson(server_->KeyStatsOf(login_id), server_->KeyStatsRuns(login_id), 100);
    answer["login_id"] = QString::fromStdString(GbkToUtf8(login_id));
    return QHttpServerResponse(answer);
  };
  http_.route(
      "/api/learners/<arg>/keys", [this, keys_of](const QString& name, const QHttpServerRequest& request) {
        if (request.method() != Method::Get) return WrongMethod("GET");
        if (auto refusal = Refusal(request, Use::kView)) return std::move(*refusal);
        const std::string login_id = Utf8ToGbk(name.toStdString());
        if (server_->LearnerRoom().Find(login_id) == nullptr && server_->KeyStatsRuns(login_id) == 0) {
          return Error(Status::NotFound, "no learner " + name.toStdString());
        }
        return keys_of(login_id);
      });
  // By the room's id, which works whatever the name (one with a "/" too).
  http_.route("/api/learners/id/<arg>/keys",
              [this, keys_of](const QString& id, const QHttpServerRequest& request) {
                if (request.method() != Method::Get) return WrongMethod("GET");
                if (auto refusal = Refusal(request, Use::kView)) return std::move(*refusal);
                const Learner* learner = server_->LearnerRoom().FindId(id.toInt());
                if (learner == nullptr)
                  return Error(Status::NotFound, "no learner with the id " + id.toStdString());
                return keys_of(learner->login_id);
              });
  get("/api/keys", [this](const auto&) {
    return QHttpServerResponse(
        KeyStatsJson(server_->KeyStatsOf(std::string()), server_->KeyStatsRuns(std::string()), 10));
  });
  http_.route("/api/learners/<arg>/history", [this](const QString& name, const QHttpServerRequest& request) {
    if (request.method() != Method::Get) return WrongMethod("GET");
    if (auto refusal = Refusal(request, Use::kView)) return std::move(*refusal);
    const std::string login_id = Utf8ToGbk(name.toStdString());
    // The learner of the room is its 考号 with the name; one not in it,
    // everyone of the name.
    const Learner* learner = server_->LearnerRoom().Find(login_id);
    const std::vector<ResultRecord> history =
        server_->Store().History(login_id, learner != nullptr ? learner->login_code : std::string());
    if (learner == nullptr && history.empty())
      return Error(Status::NotFound, "no learner " + name.toStdString());
    return QHttpServerResponse(ResultsJson(server_->Store().LessonNumber(), history));
  });

  auto post = [this](const char* path, auto action) {
    http_.route(path, [this, action](const QHttpServerRequest& request) {
      if (request.method() != Method::Post) return WrongMethod("POST");
      if (auto refusal = Refusal(request, Use::kAction)) return std::move(*refusal);
      LearnerChoice choice;
      std::string error;
      if (!ParseLearners(request.body(), &choice, &error)) return Error(Status::BadRequest, error);
      return QHttpServerResponse(OutcomeJson(ForChosen(choice, action)));
    });
  };
  post("/api/lock", [this](const auto& l) { return server_->SendControl(ControlState::kServerDriven, l); });
  post("/api/monitor",
       [this](const auto& l) { return server_->SendControl(ControlState::kServerConnected, l); });
  post("/api/release", [this](const auto& l) { return server_->SendControl(ControlState::kNoControl, l); });
  post("/api/logout", [this](const auto& l) { return server_->SendLogout(l); });
  post("/api/quit", [this](const auto& l) { return server_->SendQuit(l); });
  post("/api/collect", [this](const auto& l) { return server_->Collect(l); });

  http_.route("/api/assign", [this](const QHttpServerRequest& request) {
    if (request.method() != Method::Post) return WrongMethod("POST");
    if (auto refusal = Refusal(request, Use::kAction)) return std::move(*refusal);
    AssignmentOrder order;
    LearnerChoice choice;
    std::string error;
    if (!ParseAssignment(request.body(), &order, &choice, &error)) return Error(Status::BadRequest, error);
    bool assigned = true;
    const ActionOutcome outcome = ForChosen(choice, [&](const std::vector<std::string>& learners) {
      ActionOutcome out;
      assigned = server_->Assign(order, learners, &out, &error);
      return out;
    });
    if (!assigned) return Error(Status::UnprocessableEntity, error);
    return QHttpServerResponse(OutcomeJson(outcome));
  });
}

ActionOutcome HttpApi::ForChosen(
    const LearnerChoice& choice,
    const std::function<ActionOutcome(const std::vector<std::string>&)>& action) {
  std::vector<std::string> login_ids = choice.login_ids;
  std::vector<std::string> unknown;
  for (int id : choice.ids) {
    if (const Learner* learner = server_->LearnerRoom().FindId(id)) {
      login_ids.push_back(learner->login_id);
    } else {
      unknown.push_back("#" + std::to_string(id));
    }
  }
  ActionOutcome outcome;
  // Only unknown ids: nobody, where an empty list would mean everybody.
  if (login_ids.empty() && !unknown.empty()) {
    outcome.unknown = unknown;
    return outcome;
  }
  outcome = action(login_ids);
  outcome.unknown.insert(outcome.unknown.end(), unknown.begin(), unknown.end());
  return outcome;
}

void HttpApi::AddNotFoundRoute() {
  // Last: every other path (route patterns are regular expressions).
  http_.route(".*", [](const QHttpServerRequest& request) {
    return Error(Status::NotFound, "no such resource: " + request.url().path().toStdString());
  });
}

}  // namespace quillmoor::classroom
