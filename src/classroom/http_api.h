#pragma once

#include <QElapsedTimer>
#include <QHttpServer>
#include <QThreadPool>
#include <functional>
#include <optional>
#include <string>

#include "classroom/classroom_json.h"
#include "classroom/classroom_options.h"
#include "classroom/classroom_server.h"
#include "classroom/http_guard.h"
#include "classroom/lesson_store.h"
#include "classroom/live_feed.h"
#include "classroom/print_sheets.h"
#include "classroom/room_view.h"
#include "classroom/web_access.h"

namespace quillmoor::classroom {

class ClassroomServer;

// How the page and the API let a browser in. The password rules hold when the
// API is bound to an address other than loopback, or always with
// `require_password` (a shared machine).
struct WebAccessOptions {
  bool require_password = false;
  std::string password_record;  // as HashPassword makes it; "" when none is set
};

// The teacher's page and JSON API over HTTP on the server's event loop:
//   GET  /, /dashboard.js, /assign.js, /results.js, /school.js, /attendance.js, /dashboard.css, /chart.js,
//        /favicon.svg (also as /favicon.ico) (the page, from resources)
//   GET|POST|DELETE /api/session (signed in?, sign in, sign out; a sign-in's
//        outcome with ?attempt=TICKET)
//   GET  /api/room, /api/results, /api/results.csv, /api/learners/{login_id}/history,
//        /api/learners/id/{id}/history, /api/attendance, /api/attendance.csv
//   GET  /api/catalogue, /api/material?fid=N[&article=NAME]
//   POST /api/lock, /api/monitor, /api/release, /api/logout, /api/quit, /api/collect
//        ({"ids":[...]} of the room's learners, or {"learners":[login_id...]})
//   POST /api/assign
//   POST /api/message ({"text":"..."} and the learners as above)
//   GET  /api/articles?fid=N; GET|POST|DELETE /api/saved/assignments; POST|DELETE
//        /api/saved/plans; POST /api/plans/run; GET|POST /api/seats (the seating map)
//   GET  /api/print/results.pdf, /api/print/learners/{login_id}/report.pdf,
//        /api/print/learners/{login_id}/certificate.pdf?fid=N (A4 PDF)
//   WebSocket /live (LiveFeed)
//   and the school view (school_api.h) under /api/school/
// A bad request gets a 4xx answer with {"error":"..."}; one over the size
// limits never reaches the routes (http_guard.h).
class HttpApi {
 public:
  explicit HttpApi(ClassroomServer* server, WebAccessOptions access = {}, HttpGuardLimits limits = {});
  ~HttpApi();

  // False with *error when the address cannot be bound, or when it asks for
  // the password rules and no password is set.
  bool Listen(const HttpAddress& address, std::string* error);
  int Port() const { return port_; }
  bool PasswordRequired() const { return access_.Required(); }

 private:
  enum class Use { kView, kAction };

  void AddRoutes();
  void AddPageRoutes();
  void AddSessionRoutes();
  // POST: starts checking the password on a worker thread and answers 202
  // {"checking":TICKET}; GET ?attempt=TICKET gives the outcome.
  QHttpServerResponse SignIn(const QHttpServerRequest& request);
  QHttpServerResponse SignInOutcome(const QString& ticket);
  void AddLiveRoute();
  void AddSchoolRoutes();  // school_api.h's routes
  // Messages, printing, saved assignments and plans, the seating map.
  void AddTeacherRoutes();
  void AddSavedRoutes();
  // The catalogue's function names (UTF-8), the FID for one it lacks.
  FunctionNames FunctionNameOf() const;
  // This room's heading of a printed sheet, printed now.
  SheetHeading Heading(int lesson) const;
  // The gradebook of these results, as a CSV download.
  QHttpServerResponse GradebookAnswer(const std::vector<ResultRecord>& results) const;
  void AddNotFoundRoute();
  void OnWebSocket();
  // The answer that refuses the request, or none when it may go on.
  std::optional<QHttpServerResponse> Refusal(const QHttpServerRequest& request, Use use);
  const TeacherSession* SessionOf(const QHttpServerRequest& request);
  // Carries out `action` for the chosen learners, ids turned into their login
  // ids; ids the room does not know are added to the outcome's unknown.
  ActionOutcome ForChosen(const LearnerChoice& choice,
                          const std::function<ActionOutcome(const std::vector<std::string>&)>& action);
  bool HostAllowed(const QByteArray& host, const QByteArray& origin) const;

  ClassroomServer* server_;
  WebAccessOptions options_;
  HttpGuardLimits limits_;
  TeacherAccess access_;
  QElapsedTimer clock_;
  RoomView room_view_;  // the room view's and the live feed's
  LiveFeed feed_;
  QThreadPool checks_;  // password checks, off the loop that serves learners
  QHttpServer http_;
  int port_ = 0;
};

// The API's error answer: {"error": message} with `status`.
QHttpServerResponse Error(QHttpServerResponse::StatusCode status, const std::string& message);
// 405 naming the method `allowed`.
QHttpServerResponse WrongMethod(const char* allowed);

// A request header by name, whatever its case.
QByteArray HeaderOf(const QHttpServerRequest& request, const QByteArray& name);

}  // namespace quillmoor::classroom
