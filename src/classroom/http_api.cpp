/*
 * Serves the teacher's page over HTTP and WebSocket: routes show the room, send orders to
 * learners, keep saved documents and query the school's records. The constructor registers the
 * routes, then Listen settles whether a password is needed and opens the port. Handlers of the
 * data routes test the method, ask Refusal, parse the request and only then turn to the classroom
 * server. Names and texts are UTF-8 towards the page and GBK towards the server, so they are
 * converted here. Password checks run on worker threads and hand their verdict back to the event
 * loop.
 */
#include "classroom/http_api.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>

#include <map>
#include <memory>
#include <set>
#include <utility>

#include "classroom/classroom_json.h"
#include "classroom/classroom_options.h"
#include "classroom/classroom_server.h"
#include "classroom/gradebook.h"
#include "classroom/message_board.h"
#include "classroom/print_sheets.h"
#include "classroom/school_api.h"
#include "platform/clock.h"
#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

using Method = QHttpServerRequest::Method;
using Status = QHttpServerResponse::StatusCode;

}  // namespace

QHttpServerResponse Error(QHttpServerResponse::StatusCode status, const std::string& message) {
  return QHttpServerResponse(ErrorJson(message), status);
}

// HTTP wants an Allow header with every 405. The same text serves the message and the header, so
// it has to be in the header's form, such as "GET, POST".
QHttpServerResponse WrongMethod(const char* allowed) {
  QHttpServerResponse response = Error(Status::MethodNotAllowed, std::string("use ") + allowed);
  response.setHeader("Allow", allowed);
  return response;
}

// Gives the first header of that name, in whatever case it was sent. A missing header and an empty
// one both come back empty, so callers cannot tell them apart.
QByteArray HeaderOf(const QHttpServerRequest& request, const QByteArray& name) {
  for (const auto& [key, value] : request.headers()) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

// Registers every route but opens no port; that is left to Listen. AddNotFoundRoute must stay
// last, because its pattern matches all paths. The server is kept as a plain pointer and has to
// outlive this object.
HttpApi::HttpApi(ClassroomServer* server, WebAccessOptions access, HttpGuardLimits limits)
    : server_(server), options_(std::move(access)), limits_(limits), feed_(server, &room_view_) {
  // Sign-in attempts and sessions are timed with this clock's elapsed(), so it has to run before
  // the first request.
  clock_.start();
  AddRoutes();
  AddPageRoutes();
  AddSessionRoutes();
  AddLiveRoute();
  AddSchoolRoutes();
  AddTeacherRoutes();
  AddNotFoundRoute();
  // feed_ is the context object of the connection, which therefore ends when feed_ is destroyed.
  QObject::connect(&http_, &QHttpServer::newWebSocketConnection, &feed_, [this] { OnWebSocket(); });
}

// Blocks until the workers are idle. A verdict that is still queued after that has feed_ as its
// context, and Qt drops it when feed_ is destroyed.
HttpApi::~HttpApi() {
  // A check still running reports to this object.
  checks_.waitForDone();
}

// Decides whether the page needs a password: yes if the options ask for it, and yes for any host
// that is not loopback. If one is needed but no record is set, it fails with *error before a port
// is opened. On success the port really in use is in port_.
bool HttpApi::Listen(const HttpAddress& address, std::string* error) {
  const bool required = options_.require_password || !IsLoopbackHost(address.host);
  if (required && options_.password_record.empty()) {
    *error = "the page on " + address.host + " needs the teacher's password: set it first with "
             "quillmoor-classroom passwd";
    return false;
  }
  // Set before the listener starts, since HostAllowed and Refusal ask access_ on each request.
  access_ = TeacherAccess(required, options_.password_record);
  auto* listener = new GuardedHttpListener(limits_);
  listener->setListenBacklogSize(kListenBacklog);
  if (!listener->listen(QHostAddress(QString::fromStdString(address.host)),
                        static_cast<quint16>(address.port))) {
    *error = "cannot listen for the API on " + address.host + ":" + std::to_string(address.port) + ": " +
             listener->errorString().toStdString();
    // Until bind takes the listener over it belongs to this method, so a failed listen has to
    // delete it.
    delete listener;
    return false;
  }
  // Read back from the listener, because with a port of 0 the system picks a free one.
  port_ = listener->serverPort();
  http_.bind(listener);  // owns it from now on
  return true;
}

// Judges a request by the address it was sent to and the page it came from. Once a password is
// required the host name is no longer limited, as the session then decides. The origin must equal
// the Host header including its port: a page opened as pc1:8080 may not act on pc1:9090. Requests
// without an Origin header pass.
bool HttpApi::HostAllowed(const QByteArray& host, const QByteArray& origin) const {
  // Without a password only a loopback name may reach the page, so that a
  // site whose name points at this machine cannot use the browser against it.
  if (!access_.Required() && !IsLoopbackHost(HostOf(host.toStdString()))) return false;
  // A browser names the page it acts from; it must be this one.
  return origin.isEmpty() || origin == "http://" + host;
}

// Null when access_ finds no session for the cookie, which includes a request with no cookie at
// all. Callers use the pointer within the same request and do not keep it.
const TeacherSession* HttpApi::SessionOf(const QHttpServerRequest& request) {
  const std::string cookie = HeaderOf(request, "Cookie").toStdString();
  return access_.Find(CookieValue(cookie, kSessionCookie), clock_.elapsed());
}

// The gate in front of the data routes: nullopt means go on, otherwise the value is the answer to
// send. A wrong address gives 403, a missing session 401 and a missing token 403, in that order. A
// handler that changes something must pass kAction, because kView skips the token.
std::optional<QHttpServerResponse> HttpApi::Refusal(const QHttpServerRequest& request, Use use) {
  if (!HostAllowed(HeaderOf(request, "Host"), HeaderOf(request, "Origin"))) {
    return Error(Status::Forbidden, "this page answers only on its own address");
  }
  // Without a password there are no sessions and hence no token to compare; the host and origin
  // test above is then the whole gate.
  if (!access_.Required()) return std::nullopt;
  const TeacherSession* session = SessionOf(request);
  if (session == nullptr) return Error(Status::Unauthorized, "sign in with the teacher's password first");
  // The browser adds the cookie by itself, but the token has to be put into a header by the page's
  // own script, which got it from /api/session.
  if (use == Use::kAction && HeaderOf(request, "X-CSRF-Token") != QByteArray::fromStdString(session->csrf)) {
    return Error(Status::Forbidden, "the action lacks its page's token");
  }
  return std::nullopt;
}

void HttpApi::AddRoutes() {
  // Wraps a view so that it runs only for a GET that Refusal lets through. The view is copied into
  // the handler, since this helper is gone when requests arrive; `this` stays captured, so the
  // routes must not outlive the object.
  auto get = [this](const char* path, auto view) {
    http_.route(path, [this, view](const QHttpServerRequest& request) {
      if (request.method() != Method::Get) return WrongMethod("GET");
      if (auto refusal = Refusal(request, Use::kView)) return std::move(*refusal);
      return view(request);
    });
  };
  get("/api/room", [this](const auto&) {
    // feed_ was given the same room_view_ in the constructor, so this answer and the live updates
    // draw on one object.
    return QHttpServerResponse("application/json", room_view_.RoomBytes(*server_));
  });
  get("/api/results", [this](const auto&) {
    return QHttpServerResponse(
        ResultsJson(server_->Store().LessonNumber(), server_->Store().LessonResults()));
  });
  get("/api/results.csv", [this](const auto&) {
    QHttpServerResponse response("text/csv; charset=utf-8", ResultsCsv(server_->Store().LessonResults()));
    // Lesson 12 is offered for download as lesson-12.csv.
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
    // Set after parsing, so a room or class given in the query is overwritten and the answer stays
    // with this room's class.
    filter.room = server_->Store().Place().room;
    filter.class_name = server_->Store().Place().class_name;
    return GradebookAnswer(server_->Store().Results(filter));
  });
  get("/api/catalogue",
      [this](const auto&) { return QHttpServerResponse(CatalogueJson(server_->LessonCatalogue().Nodes())); });
  get("/api/material", [this](const QHttpServerRequest& request) {
    bool ok = false;
    AssignmentOrder order;
    // toInt gives 0 for a text that is no number, so ok is needed to tell that from a real 0.
    order.block.FID = QUrlQuery(request.url()).queryItemValue("fid").toInt(&ok);
    std::string error;
    if (!ok) return Error(Status::BadRequest, "fid must be a number");
    const Catalogue& catalogue = server_->LessonCatalogue();
    const QString article = QUrlQuery(request.url()).queryItemValue("article", QUrl::FullyDecoded);
    if (!article.isEmpty()) {
      // A named article is read from the catalogue by its GBK name. Without a name, Complete gets
      // an order that holds nothing but the fid and fills in the rest, and the text it leaves
      // there is shown.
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
    // A function that needs no text answers with an empty one. The voucher books are fetched for
    // the "voucher" drill alone; other drills hand over an empty list.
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
    // An id that is no number is looked up as 0.
    const Learner* learner = server_->LearnerRoom().FindId(id.toInt());
    if (learner == nullptr) return Error(Status::NotFound, "no learner with the id " + id.toStdString());
    // Asks with both the name and the 考号, so that results of a namesake stay out.
    return QHttpServerResponse(ResultsJson(server_->Store().LessonNumber(),
                                           server_->Store().History(learner->login_id, learner->login_code)));
  });
  // Keystroke statistics: every key the learner's program reported (so a
  // heat map has all of them) and the twenty weakest characters; the class's
  // ten weakest of each.
  auto keys_of = [this](const std::string& login_id) {
    // Shared by the two routes below, which differ in how they find the learner; both end with a
    // GBK name here.
    QJsonObject answer = KeyStatsJson(server_->KeyStatsOf(login_id), server_->KeyStatsRuns(login_id), 100);
    answer["login_id"] = QString::fromStdString(GbkToUtf8(login_id));
    return QHttpServerResponse(answer);
  };
  http_.route(
      "/api/learners/<arg>/keys", [this, keys_of](const QString& name, const QHttpServerRequest& request) {
        if (request.method() != Method::Get) return WrongMethod("GET");
        if (auto refusal = Refusal(request, Use::kView)) return std::move(*refusal);
        const std::string login_id = Utf8ToGbk(name.toStdString());
        // A learner who is not in the room is still answered while there are statistics under the
        // name; 404 needs both to be missing.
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
    // The empty name stands for the whole class in both calls.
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
    // A learner in the room who has no results yet gets an empty list, not a 404.
    if (learner == nullptr && history.empty())
      return Error(Status::NotFound, "no learner " + name.toStdString());
    return QHttpServerResponse(ResultsJson(server_->Store().LessonNumber(), history));
  });

  // The common shape of the simple orders: the body says who is meant, ForChosen turns that into
  // names, and `action` sends the order and returns what came of it. The body is parsed only after
  // Refusal has let the request through.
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
  // Lock, monitor and release all go through SendControl and differ only in the state they ask
  // for.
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
    // Assign reports failure by its return value, but ForChosen passes on only an ActionOutcome,
    // so the lambda leaves the result here. It starts as true because ForChosen does not call the
    // lambda when all the chosen ids are unknown; that case is no error and is answered with the
    // outcome.
    bool assigned = true;
    const ActionOutcome outcome = ForChosen(choice, [&](const std::vector<std::string>& learners) {
      ActionOutcome out;
      assigned = server_->Assign(order, learners, &out, &error);
      return out;
    });
    // 400 is for a body that cannot be parsed, 422 for a readable order that the server turned
    // down.
    if (!assigned) return Error(Status::UnprocessableEntity, error);
    return QHttpServerResponse(OutcomeJson(outcome));
  });
}

// Turns the ids of a choice into login names, runs the action once on all names together and adds
// the ids it could not find to the outcome. With ids 3 and 9 chosen and only 3 in the room, the
// action gets one name and the outcome lists "#9". Names given directly are passed on unchecked.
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
  // Appended rather than assigned, so that entries the action itself put into the list are kept.
  outcome.unknown.insert(outcome.unknown.end(), unknown.begin(), unknown.end());
  return outcome;
}

void HttpApi::AddNotFoundRoute() {
  // Last: every other path (route patterns are regular expressions).
  http_.route(".*", [](const QHttpServerRequest& request) {
    // Answers JSON like the other errors, with the path but without the query.
    return Error(Status::NotFound, "no such resource: " + request.url().path().toStdString());
  });
}

namespace {

using Method = QHttpServerRequest::Method;
using Status = QHttpServerResponse::StatusCode;

// Opens the name below the ":/web/" prefix of the program's resources, so the page's files travel
// inside the program and nothing is looked up on disk. A file left out of the resources shows up
// as a 404 at run time, not when building.
QHttpServerResponse Resource(const char* name, const char* mime) {
  QFile file(QString(":/web/") + name);
  if (!file.open(QIODevice::ReadOnly))
    return QHttpServerResponse(ErrorJson("missing page file"), Status::NotFound);
  QHttpServerResponse response(mime, file.readAll());
  // Despite its name, no-cache lets the browser store the file; it must ask the server again
  // before using the copy. So a page does not run on scripts left from an earlier program.
  response.setHeader("Cache-Control", "no-cache");
  return response;
}

// The page's scripts cannot read an HttpOnly cookie, which is why the csrf value is sent
// separately in JSON. Max-Age is in seconds; 0 makes the browser forget the cookie, which is how
// signing out clears it.
QByteArray SessionCookie(const std::string& token, int64_t max_age_s) {
  return QByteArray(kSessionCookie) + "=" + QByteArray::fromStdString(token) +
         "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" + QByteArray::number(static_cast<qint64>(max_age_s));
}

}  // namespace

void HttpApi::AddPageRoutes() {
  struct PageFile {
    const char* path;
    const char* name;
    const char* mime;
  };
  // The table has to be static: the handlers registered below refer to its entries for as long as
  // the server runs. A new page file needs an entry here and a place in the resources.
  static const PageFile kFiles[] = {
      {"/", "index.html", "text/html; charset=utf-8"},
      {"/dashboard.js", "dashboard.js", "text/javascript; charset=utf-8"},
      {"/assign.js", "assign.js", "text/javascript; charset=utf-8"},
      {"/results.js", "results.js", "text/javascript; charset=utf-8"},
      {"/school.js", "school.js", "text/javascript; charset=utf-8"},
      {"/attendance.js", "attendance.js", "text/javascript; charset=utf-8"},
      {"/keys.js", "keys.js", "text/javascript; charset=utf-8"},
      {"/teacher.js", "teacher.js", "text/javascript; charset=utf-8"},
      {"/seats.js", "seats.js", "text/javascript; charset=utf-8"},
      {"/dashboard.css", "dashboard.css", "text/css; charset=utf-8"},
      {"/chart.js", "chart.js", "text/javascript; charset=utf-8"},
      // The page names its icon; a browser that asks for /favicon.ico anyway
      // gets the same picture.
      {"/favicon.svg", "favicon.svg", "image/svg+xml"},
      {"/favicon.ico", "favicon.svg", "image/svg+xml"},
  };
  for (const PageFile& file : kFiles) {
    http_.route(file.path, [&file](const QHttpServerRequest& request) {
      // The path is registered without a method, so other methods reach this handler and are
      // refused here.
      if (request.method() != Method::Get)
        return QHttpServerResponse(ErrorJson("use GET"), Status::MethodNotAllowed);
      return Resource(file.name, file.mime);
    });
  }
  // Every answer: nothing from elsewhere runs in the page, no other site
  // frames it, and no type is guessed.
  http_.afterRequest([](QHttpServerResponse&& response) {
    // 'self' also shuts out inline scripts and styles, so the page's code has to come from the
    // files listed above.
    response.setHeader(
        "Content-Security-Policy",
        "default-src 'self'; connect-src 'self'; img-src 'self' data:; frame-ancestors 'none'; "
        "base-uri 'none'; form-action 'self'");
    response.setHeader("X-Content-Type-Options", "nosniff");
    response.setHeader("Referrer-Policy", "no-referrer");
    return std::move(response);
  });
}

// Serves the sign-in on one path: POST starts a check, GET with ?attempt= asks for its outcome, a
// plain GET tells the state and DELETE signs out. Refusal is not used, since it would want a
// session first; the host and origin test is made directly.
void HttpApi::AddSessionRoutes() {
  http_.route("/api/session", [this](const QHttpServerRequest& request) {
    if (!HostAllowed(HeaderOf(request, "Host"), HeaderOf(request, "Origin"))) {
      return QHttpServerResponse(ErrorJson("this page answers only on its own address"), Status::Forbidden);
    }
    const QByteArray cookie = HeaderOf(request, "Cookie");
    const std::string token = CookieValue(cookie.toStdString(), kSessionCookie);
    // Has to come before the plain GET, which would otherwise swallow the poll and never hand out
    // the session.
    if (request.method() == Method::Get && QUrlQuery(request.url()).hasQueryItem("attempt")) {
      return SignInOutcome(QUrlQuery(request.url()).queryItemValue("attempt"));
    }
    if (request.method() == Method::Get) {
      // Without a required password no session is looked up: signed_in is then true and csrf
      // empty, and Refusal asks for neither.
      const TeacherSession* session = access_.Required() ? SessionOf(request) : nullptr;
      return QHttpServerResponse(
          QJsonObject{{"password_required", access_.Required()},
                      {"signed_in", !access_.Required() || session != nullptr},
                      {"csrf", session != nullptr ? QString::fromStdString(session->csrf) : QString()}});
    }
    if (request.method() == Method::Delete) {
      // Logout gets the token from the cookie, and an empty one if there was no cookie; the answer
      // is the same in both cases.
      access_.Logout(token);
      QHttpServerResponse response(QJsonObject{{"signed_in", false}});
      response.setHeader("Set-Cookie", SessionCookie("", 0));
      return response;
    }
    if (request.method() != Method::Post) {
      return QHttpServerResponse(ErrorJson("use GET, POST or DELETE"), Status::MethodNotAllowed);
    }
    return SignIn(request);
  });
}

// Does not wait for the verdict. Begin either refuses the address for now, which becomes a 429
// with the seconds to wait, or gives a ticket under which the result will be filed. The page gets
// the ticket with 202 and polls until SignInOutcome has an answer.
QHttpServerResponse HttpApi::SignIn(const QHttpServerRequest& request) {
  // A body that is not a JSON object gives an empty one, and its password is then the empty text.
  const QJsonObject body = QJsonDocument::fromJson(request.body()).object();
  std::string ticket;
  int retry_after = 0;
  if (access_.Begin(request.remoteAddress().toString().toStdString(), clock_.elapsed(), &ticket,
                    &retry_after) == TeacherAccess::SignIn::kTooSoon) {
    QHttpServerResponse response(
        QJsonObject{{"error", "too many wrong passwords: wait"}, {"retry_after", retry_after}},
        Status::TooManyRequests);
    response.setHeader("Retry-After", QByteArray::number(retry_after));
    return response;
  }
  // A check takes a quarter of a second: on a worker, while the loop goes
  // on serving learners.
  checks_.start(
      [this, ticket, password = body.value("password").toString().toStdString(), record = access_.Record()] {
        // Works on its own copies of password and record, taken while still on the loop. The test
        // for an empty record comes first, so VerifyPassword is not asked when no password is set.
        const bool right = !record.empty() && VerifyPassword(password, record);
        // Finish changes access_, which the request handlers use as well, so it is queued to the
        // thread of feed_ instead of being called from the worker.
        QMetaObject::invokeMethod(
            &feed_, [this, ticket, right] { access_.Finish(ticket, right, clock_.elapsed()); },
            Qt::QueuedConnection);
      });
  return QHttpServerResponse(QJsonObject{{"checking", QString::fromStdString(ticket)}}, Status::Accepted);
}

// Maps the state of a ticket to an answer. The cookie goes out here, not in SignIn, because the
// session exists only once the check has succeeded. The default branch gives the same 401 for
// every other state, so the page cannot tell them apart.
QHttpServerResponse HttpApi::SignInOutcome(const QString& ticket) {
  TeacherSession session;
  switch (access_.Collect(ticket.toStdString(), clock_.elapsed(), &session)) {
    case TeacherAccess::SignIn::kOk: {
      QHttpServerResponse response(
          QJsonObject{{"signed_in", true}, {"csrf", QString::fromStdString(session.csrf)}});
      // kSessionMs is in milliseconds, the cookie's Max-Age in seconds.
      response.setHeader("Set-Cookie", SessionCookie(session.token, TeacherAccess::kSessionMs / 1000));
      return response;
    }
    case TeacherAccess::SignIn::kChecking:
      return QHttpServerResponse(QJsonObject{{"checking", ticket}}, Status::Accepted);
    default: return QHttpServerResponse(ErrorJson("wrong password"), Status::Unauthorized);
  }
}

void HttpApi::AddLiveRoute() {
  // The server hands a WebSocket upgrade on to newWebSocketConnection only
  // for a path a route takes; the route answers nothing itself then.
  http_.route("/live", [](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
    if (HeaderOf(request, "Upgrade").compare("websocket", Qt::CaseInsensitive) == 0) return;
    responder.write(QJsonDocument(ErrorJson("this is the WebSocket of live updates")),
                    QHttpServerResponder::StatusCode::BadRequest);
  });
}

// Judges WebSockets after the handshake, as the /live route gives no answer of its own for them. A
// page's script cannot add a header such as X-CSRF-Token to a WebSocket, so the origin, which the
// browser sets, takes the token's place. The loop takes all waiting sockets.
void HttpApi::OnWebSocket() {
  while (http_.hasPendingWebSocketConnections()) {
    std::unique_ptr<QWebSocket> socket = http_.nextPendingWebSocketConnection();
    const QNetworkRequest& request = socket->request();
    const QByteArray host = request.rawHeader("Host");
    // Stricter than Refusal, which lets a request without an origin pass: here an empty one is
    // turned down, since browsers send it with each handshake.
    bool allowed = request.url().path() == "/live" && !socket->origin().isEmpty() &&
                   HostAllowed(host, socket->origin().toUtf8());
    if (allowed && access_.Required()) {
      const std::string cookie = request.rawHeader("Cookie").toStdString();
      allowed = access_.Find(CookieValue(cookie, kSessionCookie), clock_.elapsed()) != nullptr;
    }
    if (!allowed) {
      // Nothing of the room goes out before the socket is closed.
      QWebSocket* refused = socket.release();
      // close() only starts the closing handshake. The socket must live on until the other side
      // has answered, so the unique_ptr has released it and it deletes itself when disconnected.
      QObject::connect(refused, &QWebSocket::disconnected, refused, &QObject::deleteLater);
      refused->close(QWebSocketProtocol::CloseCodePolicyViolated, "not allowed");
      continue;
    }
    // The unique_ptr gives the socket up here, so this loop no longer deletes it.
    feed_.Add(socket.release());
  }
}

namespace {

using Method = QHttpServerRequest::Method;
using Status = QHttpServerResponse::StatusCode;

// The "text" of a JSON body, checked as a message.
bool ParseMessageText(const QByteArray& body, std::string* text, std::string* error) {
  // A body that is not JSON yields an undefined value, which is no string, and so gets the same
  // error as a missing "text".
  const QJsonValue value = QJsonDocument::fromJson(body).object().value("text");
  if (!value.isString()) {
    *error = "the message wants \"text\"";
    return false;
  }
  return CheckMessageText(value.toString().toStdString(), text, error);
}

// Measured with QString::size, which counts UTF-16 units: a character outside the basic plane
// counts as two.
constexpr int kNameCharacters = 40;
// The error texts in AddSavedRoutes spell out 200, 50 and 20, so a change here has to be made
// there too.
constexpr qsizetype kSavedAssignments = 200, kPlans = 50, kPlanSteps = 20;

// The entry of `array` whose "name" is `name`, or -1.
qsizetype IndexOfName(const QJsonArray& array, const QString& name) {
  // Compares exactly, including case, and stops at the first match. PutNamed keeps names unique
  // within a list, so there is no second one to miss.
  for (qsizetype i = 0; i < array.size(); ++i) {
    if (array[i].toObject().value("name").toString() == name) return i;
  }
  return -1;
}

// The trimmed "name" of a body object: 1 to 40 characters.
bool ReadName(const QJsonObject& body, QString* name, std::string* error) {
  *name = body.value("name").toString().trimmed();
  // Measured after trimming, so a name of blanks alone is refused. A "name" that is missing or not
  // a string becomes empty and fails the same way.
  if (name->isEmpty() || name->size() > kNameCharacters) {
    *error = "a name of 1 to " + std::to_string(kNameCharacters) + " characters is needed";
    return false;
  }
  return true;
}

// Puts `entry` (with its "name") into `key`'s array of `doc`, in place of one
// of the same name or at the end; false when that would pass `limit`.
bool PutNamed(QJsonObject& doc, const char* key, const QJsonObject& entry, qsizetype limit) {
  QJsonArray array = doc.value(key).toArray();
  const qsizetype at = IndexOfName(array, entry.value("name").toString());
  // Replacing is tried before the limit is tested, so a full list still accepts changes: with 200
  // entries an existing name can be saved again, while a new one is turned down.
  if (at >= 0) {
    array[at] = entry;
  } else if (array.size() >= limit) {
    return false;
  } else {
    array.append(entry);
  }
  // toArray gave a copy, so the list must be put back. On the false path above doc has not been
  // touched.
  doc[key] = array;
  return true;
}

// The error text in CheckSeating spells out 20 as well.
constexpr int kSeatingSide = 20;  // columns and rows at most

// The seating map a body describes, checked: 1 to 20 columns and rows, each
// seat one PC's IPv4 address (one seat a PC) at a place of its own inside
// them. False with *error otherwise.
bool CheckSeating(const QJsonObject& body, QJsonObject* map, std::string* error) {
  // A missing or non-numeric value becomes 0, which the range test below refuses.
  const int columns = body.value("columns").toInt(), rows = body.value("rows").toInt();
  if (columns < 1 || columns > kSeatingSide || rows < 1 || rows > kSeatingSide) {
    *error = "columns and rows are 1 to 20";
    return false;
  }
  QJsonArray seats;
  std::set<std::string> addresses;
  std::set<std::pair<int, int>> places;
  for (const QJsonValue& value : body.value("seats").toArray()) {
    const QJsonObject seat = value.toObject();
    const std::string address = seat.value("address").toString().toStdString();
    // The default is -1 and not 0, because 0 is a real place: columns run from 0 to columns - 1,
    // so a map of 8 columns takes 0 to 7.
    const int column = seat.value("column").toInt(-1), row = seat.value("row").toInt(-1);
    if (!IsIpv4Address(address) || column < 0 || column >= columns || row < 0 || row >= rows) {
      *error = "a seat needs a PC's address and a place inside the map";
      return false;
    }
    // insert().second is false when the value was there already. The first half catches a PC
    // seated twice, the second half two PCs on one seat.
    if (!addresses.insert(address).second || !places.insert({column, row}).second) {
      *error = "each PC has one seat and each seat one PC (" + address + ")";
      return false;
    }
    // The seat is built anew from the checked values, so other members of the body are not stored.
    seats.append(QJsonObject{{"address", QString::fromStdString(address)}, {"column", column}, {"row", row}});
  }
  *map = QJsonObject{{"columns", columns}, {"rows", rows}, {"seats", seats}};
  return true;
}

// An empty document means that drawing failed and becomes a 500. "inline" lets the browser show
// the sheet instead of saving it. The file name goes between quotes unescaped, so callers pass
// fixed names, at most with a number in them.
QHttpServerResponse Pdf(const QByteArray& document, const QByteArray& file_name) {
  if (document.isEmpty()) return Error(Status::InternalServerError, "the sheet could not be drawn");
  QHttpServerResponse response("application/pdf", document);
  response.setHeader("Content-Disposition", "inline; filename=\"" + file_name + "\"");
  return response;
}

}  // namespace

// Gives a function that looks names up in a copy of the catalogue's, taken now and converted to
// UTF-8. The shared_ptr keeps the map alive after this call, and copies of the function share it.
// A fid without an entry is shown as its number: 221 becomes "221".
FunctionNames HttpApi::FunctionNameOf() const {
  auto names = std::make_shared<std::map<int, std::string>>();
  for (const CatalogueNode& node : server_->LessonCatalogue().Nodes())
    (*names)[node.fid] = GbkToUtf8(node.name);
  return [names](int fid) {
    auto it = names->find(fid);
    return it != names->end() ? it->second : std::to_string(fid);
  };
}

// Callers pass 0 as the lesson for sheets that cover more than one lesson. The time is that of the
// call.
SheetHeading HttpApi::Heading(int lesson) const {
  const LessonPlace& place = server_->Store().Place();
  return SheetHeading{GbkToUtf8(place.room), GbkToUtf8(place.class_name), lesson, SystemClock().NowText()};
}

void HttpApi::AddTeacherRoutes() {
  http_.route("/api/message", [this](const QHttpServerRequest& request) {
    if (request.method() != Method::Post) return WrongMethod("POST");
    if (auto refusal = Refusal(request, Use::kAction)) return std::move(*refusal);
    LearnerChoice choice;
    std::string text, error;
    // Both parsers read the same body. The || stops at the first failure, so error holds the
    // message of the one that failed.
    if (!ParseLearners(request.body(), &choice, &error) || !ParseMessageText(request.body(), &text, &error)) {
      return Error(Status::BadRequest, error);
    }
    // Converted once for all learners. The lambda may refer to it because ForChosen runs the
    // action before it returns.
    const std::string gbk = Utf8ToGbk(text);
    return QHttpServerResponse(OutcomeJson(
        ForChosen(choice, [&](const auto& learners) { return server_->SendMessage(gbk, learners); })));
  });

  // Printing: this lesson's class results sheet, a learner's 成绩单 over
  // every lesson this record keeps, a certificate for its best run
  // (?fid=N: of that function).
  http_.route("/api/print/results.pdf", [this](const QHttpServerRequest& request) {
    if (request.method() != Method::Get) return WrongMethod("GET");
    if (auto refusal = Refusal(request, Use::kView)) return std::move(*refusal);
    const int lesson = server_->Store().LessonNumber();
    // Goes through BuildGradebook, so namesakes and runs cut off are treated as in the CSV
    // gradebook.
    return Pdf(
        ClassResultsPdf(BuildGradebook(server_->Store().LessonResults()), Heading(lesson), FunctionNameOf()),
        "results-" + QByteArray::number(lesson) + ".pdf");
  });
  // The common frame of the sheets for one learner. `draw` gets a history with at least one
  // result, because an empty one has already become a 404.
  auto learner_sheet = [this](const char* path, auto draw) {
    http_.route(path, [this, draw](const QString& name, const QHttpServerRequest& request) {
      if (request.method() != Method::Get) return WrongMethod("GET");
      if (auto refusal = Refusal(request, Use::kView)) return std::move(*refusal);
      const std::vector<ResultRecord> history = server_->Store().History(Utf8ToGbk(name.toStdString()));
      if (history.empty()) return Error(Status::NotFound, "no results of " + name.toStdString());
      return draw(history, QUrlQuery(request.url()));
    });
  };
  learner_sheet("/api/print/learners/<arg>/report.pdf", [this](const auto& history, const QUrlQuery&) {
    return Pdf(LearnerReportPdf(history, Heading(0), FunctionNameOf()), "report.pdf");
  });
  learner_sheet("/api/print/learners/<arg>/certificate.pdf",
                [this](const auto& history, const QUrlQuery& query) {
                  // A missing or unreadable fid becomes 0.
                  const int fid = query.queryItemValue("fid").toInt();
                  const QByteArray document = CertificatePdf(history, fid, Heading(0), FunctionNameOf());
                  // Tested before Pdf sees the document: there an empty one counts as a failed
                  // drawing and gives 500, while here it means that there is no run to certify.
                  if (document.isEmpty()) return Error(Status::NotFound, "no finished run to certify");
                  return Pdf(document, "certificate.pdf");
                });
  // The constructor does not call this itself; from here the saved routes still come before the
  // catch-all.
  AddSavedRoutes();

  // The seating map: GET it (an empty room of 8 by 5 until one is saved),
  // POST a whole new one.
  http_.route("/api/seats", [this](const QHttpServerRequest& request) {
    const bool post = request.method() == Method::Post;
    if (!post && request.method() != Method::Get) return WrongMethod("GET, POST");
    // Reading the map needs a session at most, storing one needs the page's token too.
    if (auto refusal = Refusal(request, post ? Use::kAction : Use::kView)) return std::move(*refusal);
    KeptDocument& seats = server_->Seats();
    if (!post) {
      // The empty room is only answered, not stored, so the document stays empty until the first
      // POST.
      if (seats.Object().isEmpty())
        return QHttpServerResponse(QJsonObject{{"columns", 8}, {"rows", 5}, {"seats", QJsonArray()}});
      return QHttpServerResponse(seats.Object());
    }
    QJsonObject map;
    std::string error;
    if (!CheckSeating(QJsonDocument::fromJson(request.body()).object(), &map, &error)) {
      return Error(Status::BadRequest, error);
    }
    // Replaces the map as a whole: a seat that the body leaves out is gone.
    seats.Object() = map;
    if (!seats.Save(&error)) return Error(Status::InternalServerError, error);
    return QHttpServerResponse(map);
  });
}

void HttpApi::AddSavedRoutes() {
  // The articles of a function, for the assignment form's choice.
  http_.route("/api/articles", [this](const QHttpServerRequest& request) {
    if (request.method() != Method::Get) return WrongMethod("GET");
    if (auto refusal = Refusal(request, Use::kView)) return std::move(*refusal);
    bool ok = false;
    const int fid = QUrlQuery(request.url()).queryItemValue("fid").toInt(&ok);
    if (!ok) return Error(Status::BadRequest, "fid must be a number");
    QJsonArray articles;
    for (const std::string& name : server_->LessonCatalogue().Articles(fid)) {
      articles.append(QJsonObject{{"name", QString::fromStdString(GbkToUtf8(name))}});
    }
    return QHttpServerResponse(QJsonObject{{"fid", fid}, {"articles", articles}});
  });

  // The handlers below keep this reference, so the server has to hold the same document for as
  // long as the routes exist.
  KeptDocument& saved = server_->Saved();
  // The common end of each change: puts the changed document in place, writes it, and answers with
  // all of it, so the page has the new state without asking again. Handlers change a copy and come
  // here last, so a request that fails a check leaves the kept document as it was.
  auto stored = [&saved](QJsonObject changed) {
    std::string error;
    saved.Object() = std::move(changed);
    if (!saved.Save(&error)) return Error(Status::InternalServerError, error);
    return QHttpServerResponse(saved.Object());
  };
  // DELETE ?name=: the entry of that name leaves `key`'s list.
  auto removed = [stored](QJsonObject doc, const char* key, const QHttpServerRequest& request,
                          const char* none) {
    QJsonArray list = doc.value(key).toArray();
    const qsizetype at =
        IndexOfName(list, QUrlQuery(request.url()).queryItemValue("name", QUrl::FullyDecoded));
    // `none` is the caller's message for a name that is not in the list.
    if (at < 0) return Error(Status::NotFound, none);
    list.removeAt(at);
    doc[key] = list;
    return stored(doc);
  };
  // GET: everything saved; POST {"name","assignment":{...}} keeps one (in
  // place of one of the same name); DELETE ?name= removes it.
  http_.route("/api/saved/assignments", [this, &saved, stored, removed](const QHttpServerRequest& request) {
    const bool post = request.method() == Method::Post, remove = request.method() == Method::Delete;
    if (!post && !remove && request.method() != Method::Get) return WrongMethod("GET, POST, DELETE");
    // Both changes need the page's token; GET does with a session.
    if (auto refusal = Refusal(request, post || remove ? Use::kAction : Use::kView))
      return std::move(*refusal);
    QJsonObject doc = saved.Object();
    if (remove) return removed(doc, "assignments", request, "no saved assignment of that name");
    if (!post) return QHttpServerResponse(doc);
    const QJsonObject body = QJsonDocument::fromJson(request.body()).object();
    QString name;
    std::string error;
    if (!ReadName(body, &name, &error)) return Error(Status::BadRequest, error);
    QJsonObject assignment = body.value("assignment").toObject();
    // A saved assignment says what is practised, not by whom: the learners are chosen when it is
    // used, so any that came along are taken out before the check and the saving.
    assignment.remove("ids");
    assignment.remove("learners");
    AssignmentOrder order;
    LearnerChoice choice;
    if (!ParseAssignment(QJsonDocument(assignment).toJson(), &order, &choice, &error)) {
      return Error(Status::BadRequest, error);
    }
    // Parsing and completing serve only as a test that the assignment can be carried out. The
    // results are dropped and the JSON is stored, so what Complete fills in is not kept.
    if (!server_->LessonCatalogue().Complete(&order, &error))
      return Error(Status::UnprocessableEntity, error);
    if (!PutNamed(doc, "assignments", QJsonObject{{"name", name}, {"assignment", assignment}},
                  kSavedAssignments)) {
      return Error(Status::UnprocessableEntity, "at most 200 assignments can be saved");
    }
    return stored(doc);
  });
  // POST {"name","steps":[saved assignment names]} keeps a plan of copies of
  // those assignments; DELETE ?name= removes one.
  http_.route("/api/saved/plans", [this, &saved, stored, removed](const QHttpServerRequest& request) {
    const bool post = request.method() == Method::Post, remove = request.method() == Method::Delete;
    if (!post && !remove) return WrongMethod("POST, DELETE");
    if (auto refusal = Refusal(request, Use::kAction)) return std::move(*refusal);
    QJsonObject doc = saved.Object();
    if (remove) return removed(doc, "plans", request, "no plan of that name");
    const QJsonObject body = QJsonDocument::fromJson(request.body()).object();
    QString name;
    std::string error;
    if (!ReadName(body, &name, &error)) return Error(Status::BadRequest, error);
    const QJsonArray names = body.value("steps").toArray();
    // A missing "steps", or one that is not an array, counts as empty and is refused here.
    if (names.isEmpty() || names.size() > kPlanSteps) {
      return Error(Status::BadRequest, "a plan has 1 to 20 steps");
    }
    const QJsonArray assignments = doc.value("assignments").toArray();
    QJsonArray steps;
    for (const QJsonValue& step : names) {
      const qsizetype at = IndexOfName(assignments, step.toString());
      if (at < 0)
        return Error(Status::UnprocessableEntity, "no saved assignment " + step.toString().toStdString());
      // The steps keep the order of the names, and a name may come more than once: "a", "b", "a"
      // makes three steps. Since the content is copied, deleting the saved assignment later leaves
      // the plan whole.
      steps.append(assignments[at].toObject().value("assignment"));
    }
    if (!PutNamed(doc, "plans", QJsonObject{{"name", name}, {"steps", steps}}, kPlans)) {
      return Error(Status::UnprocessableEntity, "at most 50 plans can be saved");
    }
    return stored(doc);
  });
  // POST {"name", and the learners as for the orders}: runs a saved plan.
  http_.route("/api/plans/run", [this, &saved](const QHttpServerRequest& request) {
    if (request.method() != Method::Post) return WrongMethod("POST");
    if (auto refusal = Refusal(request, Use::kAction)) return std::move(*refusal);
    const QJsonObject body = QJsonDocument::fromJson(request.body()).object();
    LearnerChoice choice;
    std::string error;
    if (!ParseLearners(request.body(), &choice, &error)) return Error(Status::BadRequest, error);
    const QJsonArray plans = saved.Object().value("plans").toArray();
    const qsizetype at = IndexOfName(plans, body.value("name").toString());
    if (at < 0) return Error(Status::NotFound, "no plan of that name");
    std::vector<AssignmentOrder> steps;
    // All steps are parsed before anything is sent, so a step that cannot be read stops the plan
    // before the first order goes out.
    for (const QJsonValue& step : plans[at].toObject().value("steps").toArray()) {
      AssignmentOrder order;
      // ParseAssignment wants a place for learners, but stored steps name none; the choice made in
      // this request holds for the whole plan.
      LearnerChoice none;
      if (!ParseAssignment(QJsonDocument(step.toObject()).toJson(), &order, &none, &error)) {
        return Error(Status::UnprocessableEntity, error);
      }
      steps.push_back(std::move(order));
    }
    // Stays true if ForChosen never calls the lambda, as when only unknown ids were chosen; false
    // comes from RunPlan alone, with its reason in error.
    bool ran = true;
    const std::string name = plans[at].toObject().value("name").toString().toStdString();
    const ActionOutcome outcome = ForChosen(choice, [&](const std::vector<std::string>& learners) {
      ActionOutcome out;
      ran = server_->RunPlan(name, steps, learners, &out, &error);
      return out;
    });
    if (!ran) return Error(Status::UnprocessableEntity, error);
    return QHttpServerResponse(OutcomeJson(outcome));
  });
}

// The school view.

namespace {

constexpr int kDefaultResultRows = 1000;

// A 503 that also tells how many results are waiting, so the teacher sees that they are held back
// and not written yet.
QHttpServerResponse Unreachable(const LessonStore& store) {
  return Error(Status::ServiceUnavailable, "the school database cannot be reached; " +
                                               std::to_string(store.Waiting()) +
                                               " results wait to be written");
}

}  // namespace

// Shared by the room's gradebook and the school's, which differ only in the filter that chose the
// results.
QHttpServerResponse HttpApi::GradebookAnswer(const std::vector<ResultRecord>& results) const {
  const std::string csv = GradebookCsv(BuildGradebook(results), FunctionNameOf());
  QHttpServerResponse response("text/csv; charset=utf-8", QByteArray::fromStdString(csv));
  response.setHeader("Content-Disposition", "attachment; filename=\"gradebook.csv\"");
  return response;
}

// The school-wide views, read from the store. They take the room from the query, unlike the room's
// own gradebook route, which puts in its own.
void HttpApi::AddSchoolRoutes() {
  LessonStore& store = server_->Store();
  // An answer read while the database is away would pass for an empty school.
  auto get = [this, &store](const char* path, auto view) {
    http_.route(path, [this, &store, view](const QHttpServerRequest& request) {
      if (request.method() != Method::Get) return Error(Status::MethodNotAllowed, "use GET");
      if (auto refusal = Refusal(request, Use::kView)) return std::move(*refusal);
      QHttpServerResponse answer = view(QUrlQuery(request.url()));
      // Asked after the view has run, because it may be the view's own query that finds the
      // database gone. The finished answer is then dropped, even one that was a 400.
      if (!store.Reachable()) return Unreachable(store);
      return answer;
    });
  };
  // Registered without the helper above, which would replace the answer with a 503 just when the
  // database is away and its status is wanted.
  http_.route("/api/school/status", [this, &store](const QHttpServerRequest& request) {
    if (request.method() != Method::Get) return Error(Status::MethodNotAllowed, "use GET");
    if (auto refusal = Refusal(request, Use::kView)) return std::move(*refusal);
    return QHttpServerResponse(StoreJson(store));
  });
  get("/api/school/rooms",
      [&store](const QUrlQuery&) { return QHttpServerResponse(RoomsJson(store.Rooms())); });
  get("/api/school/lessons", [&store](const QUrlQuery& query) {
    return QHttpServerResponse(LessonsJson(store.Lessons(QueryGbk(query, "room"))));
  });
  get("/api/school/results", [&store](const QUrlQuery& query) {
    ResultFilter filter;
    std::string error;
    if (!ParseResultFilter(query, &filter, &error)) return Error(Status::BadRequest, error);
    // A limit of 0 means that the query set none. The table is then cut to 1000 rows, while the
    // CSV routes pass the filter on as it is.
    if (filter.limit == 0) filter.limit = kDefaultResultRows;
    return QHttpServerResponse(ResultsJson(store.LessonNumber(), store.Results(filter)));
  });
  get("/api/school/results.csv", [&store](const QUrlQuery& query) {
    ResultFilter filter;
    std::string error;
    if (!ParseResultFilter(query, &filter, &error)) return Error(Status::BadRequest, error);
    QHttpServerResponse response("text/csv; charset=utf-8", ResultsCsv(store.Results(filter)));
    response.setHeader("Content-Disposition", "attachment; filename=\"school-results.csv\"");
    return response;
  });
  get("/api/school/gradebook.csv", [this, &store](const QUrlQuery& query) {
    ResultFilter filter;
    std::string error;
    if (!ParseResultFilter(query, &filter, &error)) return Error(Status::BadRequest, error);
    return GradebookAnswer(store.Results(filter));
  });
  // The helper's views get only the query, so this route, with a name in its path, repeats the
  // helper's tests itself.
  http_.route("/api/school/learners/<arg>/history",
              [this, &store](const QString& name, const QHttpServerRequest& request) {
                if (request.method() != Method::Get) return Error(Status::MethodNotAllowed, "use GET");
                if (auto refusal = Refusal(request, Use::kView)) return std::move(*refusal);
                // Of the learner with that 考号, or of everyone of that name.
                const std::vector<ResultRecord> results =
                    store.History(Utf8ToGbk(name.toStdString()), QueryGbk(QUrlQuery(request.url()), "code"));
                // Must come before the test for an empty list: a database that is away may give no
                // results either, and the learner would then be reported as unknown.
                if (!store.Reachable()) return Unreachable(store);
                if (results.empty()) return Error(Status::NotFound, "no results of " + name.toStdString());
                return QHttpServerResponse(ResultsJson(store.LessonNumber(), results));
              });
}

}  // namespace quillmoor::classroom
