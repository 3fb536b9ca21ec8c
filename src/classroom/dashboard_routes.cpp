// The teacher's page: its files from the program's resources, signing in and
// out, and the WebSocket of live updates.
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QWebSocket>

#include "classroom/classroom_json.h"
#include "classroom/http_api.h"

namespace quillmoor::classroom {
namespace {

using Method = QHttpServerRequest::Method;
using Status = QHttpServerResponse::StatusCode;

// Reads a file built into the program under the ":/web/" resource prefix and answers its whole
// content with the given type; a name that is not there becomes a 404 with a JSON error. The names
// come from the fixed table in AddPageRoutes, so a request's path is not turned into a file name.
QHttpServerResponse Resource(const char* name, const char* mime) {
  QFile file(QString(":/web/") + name);
  if (!file.open(QIODevice::ReadOnly)) return QHttpServerResponse(ErrorJson("missing page file"), Status::NotFound);
  QHttpServerResponse response(mime, file.readAll());
  response.setHeader("Cache-Control", "no-cache");
  return response;
}

// Builds the Set-Cookie value of a session. HttpOnly hides the token from the page's scripts, and
// SameSite=Strict keeps the browser from sending it with requests that other sites start. An empty
// token with a Max-Age of 0 makes the browser drop the cookie.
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
  // Static, because each route's handler keeps a reference to its entry and runs long after this
  // method has returned.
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
      if (request.method() != Method::Get) return QHttpServerResponse(ErrorJson("use GET"), Status::MethodNotAllowed);
      return Resource(file.name, file.mime);
    });
  }
  // Every answer: nothing from elsewhere runs in the page, no other site
  // frames it, and no type is guessed.
  http_.afterRequest([](QHttpServerResponse&& response) {
    // Inline scripts and styles are blocked too, as 'unsafe-inline' is not granted: new page code
    // needs a file of its own and an entry in kFiles.
    response.setHeader("Content-Security-Policy",
                       "default-src 'self'; connect-src 'self'; img-src 'self' data:; frame-ancestors 'none'; "
                       "base-uri 'none'; form-action 'self'");
    response.setHeader("X-Content-Type-Options", "nosniff");
    response.setHeader("Referrer-Policy", "no-referrer");
    return std::move(response);
  });
}

// One path serves the whole sign-in, told apart by method and query. It calls HostAllowed itself
// instead of Refusal, because Refusal would demand the very session a client comes here to get.
void HttpApi::AddSessionRoutes() {
  http_.route("/api/session", [this](const QHttpServerRequest& request) {
    if (!HostAllowed(HeaderOf(request, "Host"), HeaderOf(request, "Origin"))) {
      return QHttpServerResponse(ErrorJson("this page answers only on its own address"), Status::Forbidden);
    }
    const QByteArray cookie = HeaderOf(request, "Cookie");
    const std::string token = CookieValue(cookie.toStdString(), kSessionCookie);
    // This test must come before the plain GET below, which would otherwise take the poll and
    // answer it without the new session's cookie.
    if (request.method() == Method::Get && QUrlQuery(request.url()).hasQueryItem("attempt")) {
      return SignInOutcome(QUrlQuery(request.url()).queryItemValue("attempt"));
    }
    if (request.method() == Method::Get) {
      const TeacherSession* session = access_.Required() ? SessionOf(request) : nullptr;
      return QHttpServerResponse(
          QJsonObject{{"password_required", access_.Required()},
                      {"signed_in", !access_.Required() || session != nullptr},
                      {"csrf", session != nullptr ? QString::fromStdString(session->csrf) : QString()}});
    }
    if (request.method() == Method::Delete) {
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

// Starts a password check and answers 202 with a ticket at once; the page then polls with that
// ticket, which leads to SignInOutcome. A body that is no JSON object, or has no password in it,
// is checked as an empty password.
QHttpServerResponse HttpApi::SignIn(const QHttpServerRequest& request) {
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
        // The password and the record were copied into the lambda, so the worker reads nothing the
        // loop might change. An empty record means that no password is set, and nothing matches
        // it.
        const bool right = !record.empty() && VerifyPassword(password, record);
        // The verdict is queued to the thread of feed_, so that access_ is not changed from the
        // worker.
        QMetaObject::invokeMethod(
            &feed_, [this, ticket, right] { access_.Finish(ticket, right, clock_.elapsed()); },
            Qt::QueuedConnection);
      });
  return QHttpServerResponse(QJsonObject{{"checking", QString::fromStdString(ticket)}}, Status::Accepted);
}

QHttpServerResponse HttpApi::SignInOutcome(const QString& ticket) {
  TeacherSession session;
  // A right password gives the cookie and the csrf value, a check still running gives 202 with the
  // same ticket, and whatever else Collect returns ends as 401.
  switch (access_.Collect(ticket.toStdString(), clock_.elapsed(), &session)) {
    case TeacherAccess::SignIn::kOk: {
      QHttpServerResponse response(QJsonObject{{"signed_in", true}, {"csrf", QString::fromStdString(session.csrf)}});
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

// Checks each socket after its handshake, since no HTTP handler has judged it: path, origin, host
// and, where a password is required, the session cookie. The loop empties the queue, as several
// sockets may be waiting.
void HttpApi::OnWebSocket() {
  while (http_.hasPendingWebSocketConnections()) {
    std::unique_ptr<QWebSocket> socket = http_.nextPendingWebSocketConnection();
    const QNetworkRequest& request = socket->request();
    const QByteArray host = request.rawHeader("Host");
    // An empty origin is refused here although HostAllowed lets it pass: browsers send Origin with
    // every WebSocket handshake.
    bool allowed = request.url().path() == "/live" && !socket->origin().isEmpty() &&
                   HostAllowed(host, socket->origin().toUtf8());
    if (allowed && access_.Required()) {
      const std::string cookie = request.rawHeader("Cookie").toStdString();
      allowed = access_.Find(CookieValue(cookie, kSessionCookie), clock_.elapsed()) != nullptr;
    }
    if (!allowed) {
      // Nothing of the room goes out before the socket is closed.
      QWebSocket* refused = socket.release();
      // The close handshake goes on after this loop has ended, so the unique_ptr had to let go of
      // the socket; it now deletes itself once disconnected.
      QObject::connect(refused, &QWebSocket::disconnected, refused, &QObject::deleteLater);
      refused->close(QWebSocketProtocol::CloseCodePolicyViolated, "not allowed");
      continue;
    }
    feed_.Add(socket.release());
  }
}

}  // namespace quillmoor::classroom
