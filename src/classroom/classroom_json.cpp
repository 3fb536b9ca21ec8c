/*
 * Turns the classroom's state into JSON and CSV for clients, and reads request bodies back into
 * learner choices and assignment orders. Names and other classroom texts are held in GBK, so they
 * become UTF-8 on the way out and GBK again on the way in. A learner passes through two steps:
 * ShownOf gathers the facts from the server, and LearnerJson writes them without it. The parsers
 * stop at the first problem, return false and leave a message in *error, which ErrorJson can wrap.
 * By then their outputs may be partly filled, so a caller must use them only after true.
 */
#include "classroom/classroom_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "classroom/classroom_server.h"
#include "classroom/spreadsheet_csv.h"
#include "exercise/figures.h"
#include "exercise/key_analysis.h"
#include "foundation/json_text.h"
#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

QString Text(const std::string& gbk) { return QString::fromStdString(GbkToUtf8(gbk)); }

// Rounds to two decimals, halves away from zero: 266.666 becomes 26666.6 hundredths, then 26667,
// then 266.67.
double Round2(double value) { return std::round(value * 100.0) / 100.0; }

// A number as JSON writes it: the shortest form that reads back the same
// (180, 266.67); null for what JSON has no number for.
std::string JsonNumber(double value) {
  // Catches both infinities and NaN, which to_chars would write as words that break the JSON.
  if (!std::isfinite(value)) return "null";
  // to_chars adds no terminating zero, so the string is built from the two pointers. The shortest
  // form of a double takes at most 24 characters, so 32 are enough.
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// A GBK text as a JSON string (UTF-8); most texts here are ASCII.
std::string GbkJson(const std::string& gbk) {
  // ASCII bytes are the same in GBK and UTF-8, so such a text can skip the conversion. The cast
  // matters where char is signed: a high byte would be negative there and pass the test as ASCII.
  const bool ascii =
      std::all_of(gbk.begin(), gbk.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return JsonString(ascii ? gbk : GbkToUtf8(gbk));
}

QJsonArray Names(const std::vector<std::string>& gbk) {
  QJsonArray names;
  for (const std::string& name : gbk) names.append(Text(name));
  return names;
}

}  // namespace

// Gathers from the learner, the message list and the running plan what LearnerJson needs, so that
// the writing depends on this struct alone.
LearnerShown ShownOf(const ClassroomServer& server, const Learner& l) {
  LearnerShown shown;
  shown.id = l.id;
  shown.login_code = l.login_code;
  shown.login_id = l.login_id;
  shown.address = l.address;
  shown.report_at = l.report_at;
  shown.connected = l.connection != 0;
  shown.report = l.report;
  shown.progress = server.ProgressOf(l);
  shown.control = l.control;
  // Notes and plans are looked up by login id, not by the learner's id. When there is none, the
  // fields keep their defaults, and LearnerJson writes null for that part.
  if (const TeacherNote* note = server.Messages().NoteOf(l.login_id)) {
    shown.has_note = true;
    shown.note_text = note->text;
    shown.note_sent_at = note->sent_at;
    shown.note_read_at = note->read_at;
  }
  if (const ClassroomServer::PlanRun* plan = server.PlanOf(l.login_id)) {
    shown.plan_name = plan->name;
    // The step is counted from 0 inside and from 1 when shown: at step 0 of a plan with 3 steps,
    // the client reads step 1 of 3.
    shown.plan_step = static_cast<int>(plan->step) + 1;
    shown.plan_steps = static_cast<int>(plan->steps->size());
  }
  return shown;
}

// Joins the object as text instead of building a QJsonObject. The values that are themselves
// objects, message and plan, are made first and then put in as finished JSON.
std::string LearnerJson(const LearnerShown& l) {
  const ReportRow& r = l.report;
  // Puts the comma in front, so whatever opens an object must be written without this helper. The
  // name is not escaped and must be a plain literal; the value must already be valid JSON.
  auto field = [](const char* name, const std::string& json) {
    return std::string(",\"") + name + "\":" + json;
  };
  auto number = [&field](const char* name, int value) { return field(name, std::to_string(value)); };
  std::string message = "null";
  if (l.has_note) {
    // There is no separate flag for a note being read: an empty note_read_at means that it is
    // still unread.
    message = "{\"text\":" + GbkJson(l.note_text) + field("sent_at", GbkJson(l.note_sent_at)) +
              field("read", l.note_read_at.empty() ? "false" : "true") +
              field("read_at", GbkJson(l.note_read_at)) + "}";
  }
  std::string plan = "null";
  // An empty name stands for no plan. The name goes through JsonString as it is, without the
  // conversion from GBK that the login texts get.
  if (!l.plan_name.empty()) {
    plan = "{\"name\":" + JsonString(l.plan_name) + number("step", l.plan_step) +
           number("steps", l.plan_steps) + "}";
  }
  // Speed and accuracy are worked out here from the reported counts and time. A progress below 0
  // means that there is none to show and becomes null, so a client can tell it from a real 0.
  return "{\"id\":" + std::to_string(l.id) + field("login_code", GbkJson(l.login_code)) +
         field("login_id", GbkJson(l.login_id)) + field("address", JsonString(l.address)) +
         field("connected", l.connected ? "true" : "false") + number("state", r.state) +
         number("fid", r.fid) + number("correct", r.correct) + number("wrong", r.wrong) +
         number("backspace", r.backspace) + number("time_ms", r.total_time) +
         field("speed", JsonNumber(Round2(ScoreSpeed(r.correct, r.total_time)))) +
         field("accuracy", JsonNumber(Round2(ScoreAccuracy(r.correct, r.wrong)))) +
         field("progress", l.progress < 0 ? "null" : JsonNumber(Round2(l.progress))) +
         number("control", ControlStateValue(l.control)) + field("at", GbkJson(l.report_at)) +
         field("message", message) + field("plan", plan) + "}";
}

namespace {

// The object of a body; an empty body is an empty object.
bool BodyObject(const QByteArray& body, QJsonObject* object, std::string* error) {
  // Leaves the object untouched, so the caller must pass in an empty one. A body of nothing but
  // white space counts as empty too.
  if (body.trimmed().isEmpty()) return true;
  QJsonParseError parse;
  const QJsonDocument doc = QJsonDocument::fromJson(body, &parse);
  // Valid JSON is not enough: an array at the top level is refused as well.
  if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
    *error = "the body is no JSON object";
    return false;
  }
  *object = doc.object();
  return true;
}

// Fills the choice from "ids", "learners" or both. Neither key has to be there: the choice is then
// empty and the result still true. What an empty choice means is left to the caller.
bool ReadLearners(const QJsonObject& object, LearnerChoice* choice, std::string* error) {
  *choice = LearnerChoice();
  if (object.contains("ids")) {
    // For a value that is not an array, toArray() gives an empty one. The loop then does nothing,
    // and the false set here leads to the error.
    bool ok = object.value("ids").isArray();
    for (const QJsonValue& v : object.value("ids").toArray()) {
      // Anything but a number becomes -1 and fails the range test. That test also keeps the cast
      // to int within bounds. 3 passes, while 0, 2.5 and "3" are refused; after the first bad
      // entry nothing more is added.
      const double d = v.toDouble(-1);
      ok = ok && v.isDouble() && d >= 1 && d <= 0x7FFFFFFF && d == std::floor(d);
      if (ok) choice->ids.push_back(static_cast<int>(d));
    }
    if (!ok) {
      *error = "\"ids\" must be an array of the room's learner ids";
      return false;
    }
  }
  std::vector<std::string>* login_ids = &choice->login_ids;
  if (!object.contains("learners")) return true;
  if (!object.value("learners").isArray()) {
    *error = "\"learners\" must be an array of login ids";
    return false;
  }
  for (const QJsonValue& v : object.value("learners").toArray()) {
    if (!v.isString()) {
      *error = "\"learners\" must be an array of login ids";
      return false;
    }
    // The login ids are turned into GBK here, the form in which the rest of the classroom code
    // holds them.
    login_ids->push_back(Utf8ToGbk(v.toString().toStdString()));
  }
  return true;
}

// A missing key is no error and leaves *out as it was, so the caller's default stands. A key that
// must be there has to be checked by the caller, as ParseAssignment does for "fid".
bool ReadFigure(const QJsonObject& object, const char* key, int* out, std::string* error) {
  if (!object.contains(key)) return true;
  const QJsonValue v = object.value(key);
  const double d = v.toDouble(-1);
  // JSON numbers arrive as doubles, so 12.0 is accepted as 12 but 12.5 is not. The upper bound is
  // the largest 32-bit int, which keeps the cast below valid.
  if (!v.isDouble() || d < 0 || d > 0x7FFFFFFF || d != std::floor(d)) {
    *error = std::string("\"") + key + "\" must be a whole number from 0 on";
    return false;
  }
  *out = static_cast<int>(d);
  return true;
}

// As with ReadFigure, a missing key changes nothing. *present is set to true for an empty string
// too and is not cleared here, so it must start as false.
bool ReadString(const QJsonObject& object, const char* key, std::string* out, bool* present, std::string* error) {
  if (!object.contains(key)) return true;
  if (!object.value(key).isString()) {
    *error = std::string("\"") + key + "\" must be a string";
    return false;
  }
  *out = Utf8ToGbk(object.value(key).toString().toStdString());
  if (present != nullptr) *present = true;
  return true;
}

// Decodes UTF-8, so it serves Chinese labels as well as ASCII names. The length is passed on
// because a string_view need not end in a zero.
QString Latin(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A whole number of `object` within `range`, as the teacher reads it.
bool ReadOption(const QJsonObject& object, const std::string& where, SettingRange range, int* out,
                std::string* error) {
  // Only the part after the dot is the key: "radicals.zones" reads "zones", while the message
  // names the whole path. A missing key ends in an error here, so callers test for it first.
  const QJsonValue v = object.value(QString::fromStdString(where.substr(where.find('.') + 1)));
  const double d = v.toDouble(-1e12);
  if (!v.isDouble() || d < range.low || d > range.high || d != std::floor(d)) {
    *error = "\"" + where + "\" must be a whole number from " + std::to_string(range.low) + " to " +
             std::to_string(range.high);
    return false;
  }
  *out = static_cast<int>(d);
  return true;
}

// The drills' options: {"bill":{...}, "voucher":{..., "book": NAME},
// "word":{...}, "radicals":{"zones": MASK}}, each option as the teacher sees it.
bool ReadDrillOptions(const QJsonObject& object, AssignmentOrder* order, std::string* error) {
  // A drill that is not named leaves *out empty and succeeds. The code after it then finds no
  // options and keeps the settings as they were.
  auto part = [&](const char* drill, QJsonObject* out) {
    if (!object.contains(drill)) return true;
    if (!object.value(drill).isObject()) {
      *error = std::string("\"") + drill + "\" must be an object";
      return false;
    }
    *out = object.value(drill).toObject();
    return true;
  };
  for (const char* drill : {"bill", "voucher", "word"}) {
    QJsonObject options;
    if (!part(drill, &options)) return false;
    for (const DrillOptionField& f : kDrillOptionFields) {
      // One table holds the options of several drills, so rows of other drills are passed over.
      // Options left out of the body keep the value already in the order.
      if (f.drill != drill || !options.contains(Latin(f.name))) continue;
      // The range applies to the number the teacher sees, and the offset comes off only
      // afterwards. With an offset of 1, a shown 3 is stored as 2. DrillOptionsJson adds the same
      // offset, so both must change together.
      int shown = 0;
      if (!ReadOption(options, std::string(drill) + "." + std::string(f.name), f.range, &shown, error))
        return false;
      *f.of(order->drills) = shown - f.shown_offset;
    }
    if (options.contains("book")) {
      std::string book;
      if (!ReadString(options, "book", &book, nullptr, error)) return false;
      // The length is counted in GBK bytes after conversion, where a Chinese character takes two.
      // Under the limit of 15 named in the message, seven such characters fit and eight do not.
      if (book.size() >= VoucherSettings::kBookNameBytes) {
        *error = "\"voucher.book\" is longer than 15 GBK bytes";
        return false;
      }
      order->drills.voucher.SetBookName(book);
    }
  }
  QJsonObject radicals;
  if (!part("radicals", &radicals)) return false;
  // Without "zones" the test ends here and the order keeps its mask. The lowest mask allowed is 1,
  // so a choice with no zone at all is refused.
  return !radicals.contains("zones") ||
         ReadOption(radicals, "radicals.zones", {1, kAllZones}, &order->radical_zones, error);
}

}  // namespace

// Describes a drill's options as form fields, each with its limits or choices and its starting
// value. Names and numbers match what ReadDrillOptions accepts. A drill without options gives an
// empty array.
QJsonArray DrillOptionsJson(std::string_view drill, const std::vector<VoucherBook>& books) {
  QJsonArray fields;
  DrillSettingsBlocks initial;
  // Without books there is no book field at all, which also keeps values[0] below valid. Choices
  // and values run in parallel: the entry shown at one place stands for the value at the same
  // place.
  if (drill == "voucher" && !books.empty()) {
    QJsonArray choices, values;
    for (const VoucherBook& b : books) {
      choices.append(Text(b.display_name));
      // Cut by the same byte limit that ReadDrillOptions checks.
      values.append(Text(b.book_name.substr(0, VoucherSettings::kBookNameBytes - 1)));
    }
    fields.append(QJsonObject{{"name", "book"},
                              {"label", "传票簿"},
                              {"kind", "book"},
                              {"choices", choices},
                              {"values", values},
                              {"value", values[0]}});
  }
  for (const DrillOptionField& f : kDrillOptionFields) {
    if (f.drill != drill) continue;
    // Indexed by the number of the DrillOptionKind, so the order of these words must follow the
    // order of that enum.
    static const char* const kKinds[] = {"number", "choice", "check"};
    // The starting value comes from freshly made settings and is moved by the offset into the
    // teacher's numbers, where min and max already are. A stored 0 with an offset of 1 is shown as
    // 1.
    QJsonObject field{
        {"name", Latin(f.name)}, {"label", Latin(f.label)}, {"kind", kKinds[static_cast<int>(f.kind)]},
        {"min", f.range.low},    {"max", f.range.high},     {"value", *f.of(initial) + f.shown_offset}};
    // The table keeps all choices in one string with '|' between them, so a label cannot contain
    // that sign.
    if (f.kind == DrillOptionKind::kChoice)
      field["choices"] = QJsonArray::fromStringList(Latin(f.choices).split('|'));
    fields.append(field);
  }
  // The zones are no row of the option table, so their field is written by hand. Its limits must
  // agree with those ReadDrillOptions gives to "radicals.zones". At the start all zones are
  // chosen.
  if (drill == "radicals") {
    QJsonArray zones;
    for (const char* name : kZoneNames) zones.append(QString::fromUtf8(name));
    fields.append(QJsonObject{{"name", "zones"},
                              {"label", "练习分区"},
                              {"kind", "mask"},
                              {"choices", zones},
                              {"min", 1},
                              {"max", kAllZones},
                              {"value", kAllZones}});
  }
  return fields;
}

QJsonObject StoreJson(const LessonStore& store) {
  // A store without an engine is reported as sqlite; the null test must come first, since the
  // second half uses the pointer.
  const bool school =
      store.Engine() != nullptr && store.Engine()->EngineKind() == SqlEngine::Kind::kPostgresql;
  return QJsonObject{{"engine", school ? "postgresql" : "sqlite"},
                     {"room", Text(store.Place().room)},
                     {"class", Text(store.Place().class_name)},
                     {"lesson", store.LessonNumber()},
                     {"reachable", store.Reachable()},
                     {"writable", store.Writable()},
                     {"waiting", static_cast<qint64>(store.Waiting())},
                     {"unsaved", static_cast<qint64>(store.Unsaved())}};
}

QJsonObject ResultsJson(int lesson, const std::vector<ResultRecord>& results) {
  QJsonArray rows;
  // Rows keep the order of the input. Results that still wait for the store are listed too, with
  // "saved" false.
  for (const ResultRecord& r : results) {
    rows.append(QJsonObject{{"login_id", Text(r.login_id)},
                            {"login_code", Text(r.login_code)},
                            {"fid", r.fid},
                            {"correct", r.correct},
                            {"wrong", r.wrong},
                            {"backspace", r.backspace},
                            {"time_ms", r.time_ms},
                            {"speed", Round2(r.speed)},
                            {"accuracy", Round2(r.accuracy)},
                            {"at", Text(r.at)},
                            {"lesson", r.lesson_number},
                            {"lesson_id", r.lesson},
                            {"room", Text(r.room)},
                            {"class", Text(r.class_name)},
                            {"interrupted", r.Interrupted()},
                            {"saved", r.saved}});
  }
  return QJsonObject{{"lesson", lesson}, {"results", rows}};
}

// The nodes go out as a flat list in which each names its parent; building the tree is left to the
// reader.
QJsonObject CatalogueJson(const std::vector<CatalogueNode>& nodes) {
  QJsonArray list;
  for (const CatalogueNode& n : nodes) {
    list.append(QJsonObject{{"fid", n.fid}, {"parent", n.parent}, {"name", Text(n.name)}, {"practice", n.practice}});
  }
  return QJsonObject{{"nodes", list}};
}

QByteArray ResultsCsv(const std::vector<ResultRecord>& results) {
  // The mark at the front lets spreadsheet programs recognise UTF-8. The titles, the figures and
  // the fields joined below must keep the same column order.
  std::string csv = std::string(kUtf8Bom) +
                    "考号,姓名,功能号,正确,错误,退格,用时（毫秒）,速度,正确率,时间,课次,机房,班级,中断\r\n";
  char figures[160];
  for (const ResultRecord& r : results) {
    // The text begins and ends with a comma, so the fields around it add none of their own.
    // snprintf cuts an overlong text instead of writing past the buffer.
    std::snprintf(figures, sizeof figures, ",%d,%d,%d,%d,%d,%.2f,%.2f,", r.fid, r.correct, r.wrong, r.backspace,
                  r.time_ms, r.speed, r.accuracy);
    csv += SpreadsheetField(GbkToUtf8(r.login_code)) + "," + SpreadsheetField(GbkToUtf8(r.login_id)) +
           figures + SpreadsheetField(GbkToUtf8(r.at)) + "," + std::to_string(r.lesson) + "," +
           SpreadsheetField(GbkToUtf8(r.room)) + "," + SpreadsheetField(GbkToUtf8(r.class_name)) + "," +
           (r.Interrupted() ? "是" : "") + "\r\n";
  }
  return QByteArray::fromStdString(csv);
}

// The number and start of the lesson come from the store, while lateness was already decided in
// the Attendance. Address and reason are taken as UTF-8; the other texts are converted from GBK.
QJsonObject AttendanceJson(const LessonStore& store, int late_minutes, bool roster, const Attendance& a) {
  QJsonArray present, absent, refused;
  for (const auto& p : a.present) {
    present.append(QJsonObject{{"login_code", Text(p.login_code)},
                               {"login_id", Text(p.login_id)},
                               {"address", QString::fromStdString(p.address)},
                               {"first_login", Text(p.first_login)},
                               {"late", p.late}});
  }
  for (const auto& p : a.absent) {
    absent.append(QJsonObject{{"login_code", Text(p.login_code)}, {"login_id", Text(p.login_id)}});
  }
  for (const auto& r : a.refused) {
    refused.append(QJsonObject{{"login_code", Text(r.login_code)},
                               {"login_id", Text(r.login_id)},
                               {"address", QString::fromStdString(r.address)},
                               {"at", Text(r.at)},
                               {"why", QString::fromStdString(r.why)}});
  }
  return QJsonObject{{"lesson", store.LessonNumber()},
                     {"started", Text(store.LessonStarted())},
                     {"late_minutes", late_minutes},
                     {"roster", roster},
                     {"present", present},
                     {"absent", absent},
                     {"refused", refused}};
}

QByteArray AttendanceCsv(const Attendance& a) {
  // A hex escape runs on for as long as hex digits follow. The title can stand right behind \xBF
  // only because it does not begin with a digit or a letter from A to F.
  std::string csv = "\xEF\xBB\xBF考号,姓名,出勤,地址,时间,说明\r\n";
  // Converts code, name and time from GBK, but takes address and reason as they come. Every field
  // except the fixed status word goes through SpreadsheetField.
  auto line = [&csv](const std::string& code, const std::string& name, const char* status,
                     const std::string& address, const std::string& at, const std::string& why) {
    csv += SpreadsheetField(GbkToUtf8(code)) + "," + SpreadsheetField(GbkToUtf8(name)) + "," + status + "," +
           SpreadsheetField(address) + "," + SpreadsheetField(GbkToUtf8(at)) + "," + SpreadsheetField(why) +
           "\r\n";
  };
  // All three groups share one table and are told apart by the status column. The time column
  // holds the first login for those present and the moment of refusal for those refused; absent
  // learners have neither time nor address.
  for (const auto& p : a.present)
    line(p.login_code, p.login_id, p.late ? "迟到" : "出勤", p.address, p.first_login, "");
  for (const auto& p : a.absent) line(p.login_code, p.login_id, "缺勤", "", "", "");
  for (const auto& r : a.refused) line(r.login_code, r.login_id, "拒绝登录", r.address, r.at, r.why);
  return QByteArray::fromStdString(csv);
}

QJsonObject OutcomeJson(const ActionOutcome& outcome) {
  return QJsonObject{{"sent", Names(outcome.sent)}, {"gone", Names(outcome.gone)},
                     {"unknown", Names(outcome.unknown)}};
}

QJsonObject ErrorJson(const std::string& message) {
  return QJsonObject{{"error", QString::fromStdString(message)}};
}

// The second step runs only if the body could be read. An empty body succeeds with an empty
// choice.
bool ParseLearners(const QByteArray& body, LearnerChoice* choice, std::string* error) {
  QJsonObject object;
  return BodyObject(body, &object, error) && ReadLearners(object, choice, error);
}

// Reads the learners first, then the figures, texts and drill options, and checks the lengths
// last. The order is filled along the way, so after false it may hold a mix of old and new values.
bool ParseAssignment(const QByteArray& body, AssignmentOrder* order, LearnerChoice* choice,
                     std::string* error) {
  QJsonObject object;
  if (!BodyObject(body, &object, error) || !ReadLearners(object, choice, error)) return false;
  // Tested here because ReadFigure would accept a missing "fid" and leave the old number in place.
  if (!object.contains("fid")) {
    *error = "\"fid\" is missing";
    return false;
  }
  Assignment& a = order->block;
  if (!ReadFigure(object, "fid", &a.FID, error)) return false;
  // Driven by the table: a setting added there is read here without further change. Each is
  // optional and only has to be a whole number from 0 on.
  for (const ExerciseSettingField& f : kExerciseSettingFields) {
    if (!ReadFigure(object, std::string(f.json_name).c_str(), &(a.exercise.*f.member), error)) return false;
  }
  // has_text lets the order tell an empty text from none at all. The name needs no such flag,
  // hence the nullptr.
  if (!ReadString(object, "ime", &a.ImeName, nullptr, error) ||
      !ReadString(object, "text", &order->text, &order->has_text, error)) {
    return false;
  }
  if (!ReadDrillOptions(object, order, error)) return false;
  // The limits count GBK bytes, so they can be checked only after ReadString has converted the
  // text. A length equal to the limit is still accepted.
  if (a.ImeName.size() > kMaxImeName) {
    *error = "\"ime\" is longer than " + std::to_string(kMaxImeName) + " GBK bytes";
    return false;
  }
  if (order->text.size() > kMaxAssignedText) {
    *error = "\"text\" is longer than " + std::to_string(kMaxAssignedText) + " GBK bytes";
    return false;
  }
  return true;
}

// Splits the summaries into keys and characters, in the order Summarise returns them. The limit
// holds for each list by itself, so a limit of 20 can give up to 40 entries.
QJsonObject KeyStatsJson(const std::vector<UnitStats>& units, int runs, size_t limit) {
  QJsonArray keys, characters;
  for (const UnitSummary& s : Summarise(units, KeyTargets{})) {
    QJsonArray& list = s.Stats.Kind == UnitKind::kCharacter ? characters : keys;
    // Code letters appear in neither list. A full list skips the entry instead of ending the loop,
    // because later entries may still belong to the other one.
    if (s.Stats.Kind == UnitKind::kCodeLetter || static_cast<size_t>(list.size()) >= limit) continue;
    // Enter is stored as a carriage return and gets a readable name. Rates keep three decimals, so
    // 0.12345 becomes 0.123, and the median is rounded to whole milliseconds.
    list.append(QJsonObject{
        {"unit", QString::fromStdString(s.Stats.Unit == "\r" ? "Enter" : GbkToUtf8(s.Stats.Unit))},
        {"attempts", s.Stats.Attempts},
        {"errors", s.Stats.Errors},
        {"error_rate", std::round(s.ErrorRate * 1000) / 1000},
        {"median_ms", std::round(s.MedianMs)},
        {"confidence", std::round(s.Confidence * 1000) / 1000}});
  }
  return QJsonObject{{"runs", runs}, {"keys", keys}, {"characters", characters}};
}

}  // namespace quillmoor::classroom
