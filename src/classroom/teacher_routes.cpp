// The teacher's tools beside the room's orders: messages to the learners'
// screens, the printed sheets, the articles a function offers, saved
// assignments and lesson plans, the seating map.
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <map>
#include <memory>
#include <set>
#include <utility>

#include "classroom/classroom_json.h"
#include "classroom/classroom_options.h"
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
  // A body that is not JSON parses to an empty object, so it is refused here just like one without
  // "text".
  const QJsonValue value = QJsonDocument::fromJson(body).object().value("text");
  if (!value.isString()) {
    *error = "the message wants \"text\"";
    return false;
  }
  return CheckMessageText(value.toString().toStdString(), text, error);
}

// Compared with QString::size(), which counts UTF-16 units: a character outside the basic plane,
// such as an emoji, counts as two.
constexpr int kNameCharacters = 40;
constexpr qsizetype kSavedAssignments = 200, kPlans = 50, kPlanSteps = 20;

// The entry of `array` whose "name" is `name`, or -1.
qsizetype IndexOfName(const QJsonArray& array, const QString& name) {
  // The first match wins. An entry without a "name" compares as an empty string, which is why
  // names are checked by ReadName() before they are stored.
  for (qsizetype i = 0; i < array.size(); ++i) {
    if (array[i].toObject().value("name").toString() == name) return i;
  }
  return -1;
}

// The trimmed "name" of a body object: 1 to 40 characters.
bool ReadName(const QJsonObject& body, QString* name, std::string* error) {
  *name = body.value("name").toString().trimmed();
  // The length is taken after trimming, so a name of blanks is refused as empty. A missing "name",
  // or one that is not a string, also ends up empty here.
  if (name->isEmpty() || name->size() > kNameCharacters) {
    *error = "a name of 1 to " + std::to_string(kNameCharacters) + " characters is needed";
    return false;
  }
  return true;
}

// Puts `entry` (with its "name") into `key`'s array of `doc`, in place of one
// of the same name or at the end; false when that would pass `limit`.
bool PutNamed(QJsonObject& doc, const char* key, const QJsonObject& entry, qsizetype limit) {
  // This is a copy of the array; `doc` changes only when it is put back at the end, so a refusal
  // leaves `doc` untouched.
  QJsonArray array = doc.value(key).toArray();
  const qsizetype at = IndexOfName(array, entry.value("name").toString());
  // Replacing comes before the limit test because it does not make the list longer: with 200 of
  // 200 assignments saved, one of them can still be saved anew under its name.
  if (at >= 0) {
    array[at] = entry;
  } else if (array.size() >= limit) {
    return false;
  } else {
    array.append(entry);
  }
  doc[key] = array;
  return true;
}

constexpr int kSeatingSide = 20;  // columns and rows at most

// The seating map a body describes, checked: 1 to 20 columns and rows, each
// seat one PC's IPv4 address (one seat a PC) at a place of its own inside
// them. False with *error otherwise.
bool CheckSeating(const QJsonObject& body, QJsonObject* map, std::string* error) {
  // toInt() gives 0 for a missing value or one that is not a whole number, and the range test
  // below refuses 0.
  const int columns = body.value("columns").toInt(), rows = body.value("rows").toInt();
  if (columns < 1 || columns > kSeatingSide || rows < 1 || rows > kSeatingSide) {
    *error = "columns and rows are 1 to 20";
    return false;
  }
  QJsonArray seats;
  // Both sets live for one call and serve only to find duplicates among the seats read so far.
  std::set<std::string> addresses;
  std::set<std::pair<int, int>> places;
  for (const QJsonValue& value : body.value("seats").toArray()) {
    const QJsonObject seat = value.toObject();
    const std::string address = seat.value("address").toString().toStdString();
    // The default is -1 because 0 is a real place, the first column or row; a seat without its
    // "column" is thus refused and not put at the edge. With 8 columns the valid values are 0 to
    // 7.
    const int column = seat.value("column").toInt(-1), row = seat.value("row").toInt(-1);
    if (!IsIpv4Address(address) || column < 0 || column >= columns || row < 0 || row >= rows) {
      *error = "a seat needs a PC's address and a place inside the map";
      return false;
    }
    // insert().second is false when the value was there already. Two PCs both at column 3, row 2
    // fail on the second test, one PC listed at two places on the first.
    if (!addresses.insert(address).second || !places.insert({column, row}).second) {
      *error = "each PC has one seat and each seat one PC (" + address + ")";
      return false;
    }
    // The seat is built anew from the checked values, so other keys of the body do not reach the
    // saved map.
    seats.append(QJsonObject{{"address", QString::fromStdString(address)}, {"column", column}, {"row", row}});
  }
  *map = QJsonObject{{"columns", columns}, {"rows", rows}, {"seats", seats}};
  return true;
}

QHttpServerResponse Pdf(const QByteArray& document, const QByteArray& file_name) {
  // An empty document is how a drawing function reports failure here; without this test the
  // browser would get an empty PDF with a success status.
  if (document.isEmpty()) return Error(Status::InternalServerError, "the sheet could not be drawn");
  QHttpServerResponse response("application/pdf", document);
  response.setHeader("Content-Disposition", "inline; filename=\"" + file_name + "\"");
  return response;
}

}  // namespace

// Builds the table of names once and returns a function that looks them up. The table is held by a
// shared_ptr, so copies of the function share it and it lives as long as the last of them. Names
// are turned into UTF-8 on the way in, and a function number the catalogue does not have is shown
// as its digits: 17 gives "17".
FunctionNames HttpApi::FunctionNameOf() const {
  auto names = std::make_shared<std::map<int, std::string>>();
  for (const CatalogueNode& node : server_->LessonCatalogue().Nodes())
    (*names)[node.fid] = GbkToUtf8(node.name);
  return [names](int fid) {
    auto it = names->find(fid);
    return it != names->end() ? it->second : std::to_string(fid);
  };
}

// The store's place names are GBK and the sheets take UTF-8. Sheets that cover a learner's whole
// history pass 0 for `lesson`, as they belong to no single one.
SheetHeading HttpApi::Heading(int lesson) const {
  const LessonPlace& place = server_->Store().Place();
  return SheetHeading{GbkToUtf8(place.room), GbkToUtf8(place.class_name), lesson, SystemClock().NowText()};
}

// Registers the handlers, which keep `this`, so this object has to live as long as requests can
// arrive. They answer in a fixed order: wrong method first, then Refusal(), and only then the body
// or the store, so a refused request changes nothing.
void HttpApi::AddTeacherRoutes() {
  http_.route("/api/message", [this](const QHttpServerRequest& request) {
    if (request.method() != Method::Post) return WrongMethod("POST");
    // A QHttpServerResponse cannot be copied, so the refusal is moved out of its optional.
    if (auto refusal = Refusal(request, Use::kAction)) return std::move(*refusal);
    LearnerChoice choice;
    std::string text, error;
    // Both parsers read the same body. The || stops at the first failure, so `error` holds the
    // message of the check that failed first.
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
    // Read once, so that the heading and the file name carry the same lesson number.
    const int lesson = server_->Store().Lesson();
    return Pdf(
        ClassResultsPdf(BuildGradebook(server_->Store().LessonResults()), Heading(lesson), FunctionNameOf()),
        "results-" + QByteArray::number(lesson) + ".pdf");
  });
  // Registers one sheet made from a learner's history. The checks shared by both sheets stay here,
  // and `draw` gets a history that is not empty. `draw` is captured by copy because the handler is
  // called long after this function has returned.
  auto learner_sheet = [this](const char* path, auto draw) {
    http_.route(path, [this, draw](const QString& name, const QHttpServerRequest& request) {
      if (request.method() != Method::Get) return WrongMethod("GET");
      if (auto refusal = Refusal(request, Use::kView)) return std::move(*refusal);
      // The name comes from the path as UTF-8, while the store is asked in GBK.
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
                  // A missing fid, or one that is not a number, becomes 0.
                  const int fid = query.queryItemValue("fid").toInt();
                  const QByteArray document = CertificatePdf(history, fid, Heading(0), FunctionNameOf());
                  // Tested before Pdf() sees it: here an empty document means there is no run to
                  // certify, which is a 404, while Pdf() would answer 500.
                  if (document.isEmpty()) return Error(Status::NotFound, "no finished run to certify");
                  return Pdf(document, "certificate.pdf");
                });
  AddSavedRoutes();

  // The seating map: GET it (an empty room of 8 by 5 until one is saved),
  // POST a whole new one.
  http_.route("/api/seats", [this](const QHttpServerRequest& request) {
    const bool post = request.method() == Method::Post;
    if (!post && request.method() != Method::Get) return WrongMethod("GET, POST");
    // Reading the map needs only the right to view; replacing it needs the right to act.
    if (auto refusal = Refusal(request, post ? Use::kAction : Use::kView)) return std::move(*refusal);
    KeptDocument& seats = server_->Seats();
    if (!post) {
      // The default room is only sent, not stored, so the document stays empty until the first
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
    // `ok` tells a missing or malformed fid from a real 0, since toInt() returns 0 for both.
    const int fid = QUrlQuery(request.url()).queryItemValue("fid").toInt(&ok);
    if (!ok) return Error(Status::BadRequest, "fid must be a number");
    QJsonArray articles;
    for (const std::string& name : server_->LessonCatalogue().Articles(fid)) {
      articles.append(QJsonObject{{"name", QString::fromStdString(GbkToUtf8(name))}});
    }
    return QHttpServerResponse(QJsonObject{{"fid", fid}, {"articles", articles}});
  });

  // The handlers below keep a reference to this document, so it has to outlive them. `stored` and
  // `removed` are locals of this function and are therefore captured by copy.
  KeptDocument& saved = server_->Saved();
  // Puts a changed copy in place of the whole document, saves it and answers with it, so the
  // client sees the lists as they now stand.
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
    // Full decoding is needed to compare with the stored text: a name "50%" arrives as 50%25 and
    // would not be found otherwise.
    const qsizetype at =
        IndexOfName(list, QUrlQuery(request.url()).queryItemValue("name", QUrl::FullyDecoded));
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
    if (auto refusal = Refusal(request, post || remove ? Use::kAction : Use::kView))
      return std::move(*refusal);
    // A copy to work on: the shared document is replaced only through stored(), once every check
    // has passed.
    QJsonObject doc = saved.Object();
    if (remove) return removed(doc, "assignments", request, "no saved assignment of that name");
    if (!post) return QHttpServerResponse(doc);
    const QJsonObject body = QJsonDocument::fromJson(request.body()).object();
    QString name;
    std::string error;
    if (!ReadName(body, &name, &error)) return Error(Status::BadRequest, error);
    QJsonObject assignment = body.value("assignment").toObject();
    // These two keys reach neither the parse nor the saved copy. A plan run takes its learners
    // from its own request.
    assignment.remove("ids");
    assignment.remove("learners");
    AssignmentOrder order;
    LearnerChoice choice;
    // The parse serves as a check only. What is saved is the JSON, and it is parsed again when a
    // plan runs; `order` and `choice` are dropped afterwards.
    if (!ParseAssignment(QJsonDocument(assignment).toJson(), &order, &choice, &error)) {
      return Error(Status::BadRequest, error);
    }
    // Refuses an assignment the catalogue cannot complete now, while the teacher still has the
    // form open. Whatever is filled into `order` here is not saved.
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
    // There is no GET here: the one of /api/saved/assignments returns the whole document, with the
    // plans in it.
    if (!post && !remove) return WrongMethod("POST, DELETE");
    if (auto refusal = Refusal(request, Use::kAction)) return std::move(*refusal);
    QJsonObject doc = saved.Object();
    if (remove) return removed(doc, "plans", request, "no plan of that name");
    const QJsonObject body = QJsonDocument::fromJson(request.body()).object();
    QString name;
    std::string error;
    if (!ReadName(body, &name, &error)) return Error(Status::BadRequest, error);
    const QJsonArray names = body.value("steps").toArray();
    if (names.isEmpty() || names.size() > kPlanSteps) {
      return Error(Status::BadRequest, "a plan has 1 to 20 steps");
    }
    const QJsonArray assignments = doc.value("assignments").toArray();
    QJsonArray steps;
    for (const QJsonValue& step : names) {
      // A step that is not a string reads as an empty name, which no assignment saved through
      // ReadName() has, so it is refused as unknown.
      const qsizetype at = IndexOfName(assignments, step.toString());
      if (at < 0)
        return Error(Status::UnprocessableEntity, "no saved assignment " + step.toString().toStdString());
      // The assignment itself is copied, not its name, so replacing or deleting it later leaves
      // the plan as it was. A name listed twice gives two steps.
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
    // All steps are parsed before the plan is run, so one that no longer parses refuses the whole
    // plan and does not stop it halfway.
    std::vector<AssignmentOrder> steps;
    for (const QJsonValue& step : plans[at].toObject().value("steps").toArray()) {
      AssignmentOrder order;
      // ParseAssignment() wants a place for the learners; it is not used, because `choice` from
      // this request decides who gets the plan.
      LearnerChoice none;
      if (!ParseAssignment(QJsonDocument(step.toObject()).toJson(), &order, &none, &error)) {
        return Error(Status::UnprocessableEntity, error);
      }
      steps.push_back(std::move(order));
    }
    // The function given to ForChosen() can return only an outcome, so `ran` and `error` carry a
    // refusal by RunPlan() out of it. `ran` starts as true so that an outcome made without calling
    // the function is still reported as it is.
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

}  // namespace quillmoor::classroom
