// The teacher's tools beside the room's orders: messages to the learners'
// screens and the printed sheets.
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <map>
#include <memory>

#include "classroom/classroom_json.h"
#include "classroom/classroom_server.h"
#include "classroom/http_api.h"
#include "classroom/message_board.h"
#include "classroom/print_sheets.h"
#include "platform/clock.h"
#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

using Method = QHttpServerRequest::Method;
using Status = QHttpServerResponse::StatusCode;

// The "text" of a JSON body, checked as a message.
bool ParseMessageText(const QByteArray& body, std::string* text, std::string* error) {
  const QJsonValue value = QJsonDocument::fromJson(body).object().value("text");
  if (!value.isString()) {
    *error = "the message wants \"text\"";
    return false;
  }
  return CheckMessageText(value.toString().toStdString(), text, error);
}

QHttpServerResponse Pdf(const QByteArray& document, const QByteArray& file_name) {
  if (document.isEmpty()) return Error(Status::InternalServerError, "the sheet could not be drawn");
  QHttpServerResponse response("application/pdf", document);
  response.setHeader("Content-Disposition", "inline; filename=\"" + file_name + "\"");
  return response;
}

}  // namespace

FunctionNames HttpApi::FunctionNameOf() const {
  auto names = std::make_shared<std::map<int, std::string>>();
  for (const CatalogueNode& node : server_->LessonCatalogue().Nodes())
    (*names)[node.fid] = GbkToUtf8(node.name);
  return [names](int fid) {
    auto it = names->find(fid);
    return it != names->end() ? it->second : std::to_string(fid);
  };
}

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
    if (!ParseLearners(request.body(), &choice, &error) || !ParseMessageText(request.body(), &text, &error)) {
      return Error(Status::BadRequest, error);
    }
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
    const int lesson = server_->Store().Lesson();
    return Pdf(
        ClassResultsPdf(BuildGradebook(server_->Store().LessonResults()), Heading(lesson), FunctionNameOf()),
        "results-" + QByteArray::number(lesson) + ".pdf");
  });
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
                  const int fid = query.queryItemValue("fid").toInt();
                  const QByteArray document = CertificatePdf(history, fid, Heading(0), FunctionNameOf());
                  if (document.isEmpty()) return Error(Status::NotFound, "no finished run to certify");
                  return Pdf(document, "certificate.pdf");
                });
}

}  // namespace quillmoor::classroom
