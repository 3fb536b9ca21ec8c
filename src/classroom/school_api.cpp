#include "classroom/school_api.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <charconv>

#include "classroom/classroom_json.h"
#include "classroom/classroom_server.h"
#include "classroom/gradebook.h"
#include "classroom/http_api.h"
#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

using Method = QHttpServerRequest::Method;
using Status = QHttpServerResponse::StatusCode;

constexpr int kDefaultResultRows = 1000;

QString Text(const std::string& gbk) { return QString::fromStdString(GbkToUtf8(gbk)); }

std::string Gbk(const QUrlQuery& query, const char* key) {
  return Utf8ToGbk(query.queryItemValue(key, QUrl::FullyDecoded).toStdString());
}

bool ReadNumber(const QUrlQuery& query, const char* key, int* out, std::string* error) {
  if (!query.hasQueryItem(key)) return true;
  const std::string text = query.queryItemValue(key).toStdString();
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value < 0) {
    *error = std::string(key) + " wants a number, not \"" + text + "\"";
    return false;
  }
  *out = value;
  return true;
}

bool IsDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

QHttpServerResponse Unreachable(const LessonStore& store) {
  return Error(Status::ServiceUnavailable, "the school database cannot be reached; " +
                                               std::to_string(store.Waiting()) +
                                               " results wait to be written");
}

}  // namespace

bool ParseResultFilter(const QUrlQuery& query, ResultFilter* f, std::string* error) {
  f->room = Gbk(query, "room");
  f->class_name = Gbk(query, "class");
  f->login_id = Gbk(query, "learner");
  f->login_code = Gbk(query, "code");
  f->from = Gbk(query, "from");
  f->to = Gbk(query, "to");
  f->partial_names = true;
  for (const std::string* date : {&f->from, &f->to}) {
    if (!date->empty() && !IsDate(*date)) {
      *error = "from and to want a date YYYY-MM-DD, not \"" + *date + "\"";
      return false;
    }
  }
  return ReadNumber(query, "fid", &f->fid, error) && ReadNumber(query, "lesson", &f->lesson, error) &&
         ReadNumber(query, "limit", &f->limit, error);
}

QJsonObject RoomsJson(const std::vector<RoomSummary>& rooms) {
  QJsonArray rows;
  for (const RoomSummary& r : rooms) {
    rows.append(QJsonObject{{"room", Text(r.room)}, {"lessons", r.lessons}, {"last_started", Text(r.last_started)}});
  }
  return QJsonObject{{"rooms", rows}};
}

QJsonObject LessonsJson(const std::vector<LessonSummary>& lessons) {
  QJsonArray rows;
  for (const LessonSummary& l : lessons) {
    rows.append(QJsonObject{{"lesson", l.number},
                            {"lesson_id", l.lesson},
                            {"room", Text(l.room)},
                            {"class", Text(l.class_name)},
                            {"started", Text(l.started)},
                            {"results", l.results}});
  }
  return QJsonObject{{"lessons", rows}};
}

QHttpServerResponse HttpApi::GradebookAnswer(const std::vector<ResultRecord>& results) const {
  const std::string csv = GradebookCsv(BuildGradebook(results), FunctionNameOf());
  QHttpServerResponse response("text/csv; charset=utf-8", QByteArray::fromStdString(csv));
  response.setHeader("Content-Disposition", "attachment; filename=\"gradebook.csv\"");
  return response;
}

void HttpApi::AddSchoolRoutes() {
  LessonStore& store = server_->Store();
  // An answer read while the database is away would pass for an empty school.
  auto get = [this, &store](const char* path, auto view) {
    http_.route(path, [this, &store, view](const QHttpServerRequest& request) {
      if (request.method() != Method::Get) return Error(Status::MethodNotAllowed, "use GET");
      if (auto refusal = Refusal(request, Use::kView)) return std::move(*refusal);
      QHttpServerResponse answer = view(QUrlQuery(request.url()));
      if (!store.Reachable()) return Unreachable(store);
      return answer;
    });
  };
  http_.route("/api/school/status", [this, &store](const QHttpServerRequest& request) {
    if (request.method() != Method::Get) return Error(Status::MethodNotAllowed, "use GET");
    if (auto refusal = Refusal(request, Use::kView)) return std::move(*refusal);
    return QHttpServerResponse(StoreJson(store));
  });
  get("/api/school/rooms", [&store](const QUrlQuery&) { return QHttpServerResponse(RoomsJson(store.Rooms())); });
  get("/api/school/lessons", [&store](const QUrlQuery& query) {
    return QHttpServerResponse(LessonsJson(store.Lessons(Gbk(query, "room"))));
  });
  get("/api/school/results", [&store](const QUrlQuery& query) {
    ResultFilter filter;
    std::string error;
    if (!ParseResultFilter(query, &filter, &error)) return Error(Status::BadRequest, error);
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
  http_.route("/api/school/learners/<arg>/history", [this, &store](const QString& name,
                                                                    const QHttpServerRequest& request) {
    if (request.method() != Method::Get) return Error(Status::MethodNotAllowed, "use GET");
    if (auto refusal = Refusal(request, Use::kView)) return std::move(*refusal);
    // Of the learner with that 考号, or of everyone of that name.
    const std::vector<ResultRecord> results =
        store.History(Utf8ToGbk(name.toStdString()), Gbk(QUrlQuery(request.url()), "code"));
    if (!store.Reachable()) return Unreachable(store);
    if (results.empty()) return Error(Status::NotFound, "no results of " + name.toStdString());
    return QHttpServerResponse(ResultsJson(store.LessonNumber(), results));
  });
}

}  // namespace quillmoor::classroom
