/*
 * Translates between the school view's web requests and the lesson store: query strings become a
 * ResultFilter, and room and lesson summaries become JSON. Text is GBK on the store's side and
 * UTF-8 on the web side, so it is converted here in both directions. A malformed number or date
 * ends the parsing with false and a message for the caller to pass on.
 */
#include "classroom/school_api.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <charconv>

#include "classroom/classroom_json.h"
#include "classroom/classroom_server.h"
#include "classroom/gradebook.h"
#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

QString Text(const std::string& gbk) { return QString::fromStdString(GbkToUtf8(gbk)); }

// An absent key leaves *out as it was, so the filter's own default stands.
bool ReadNumber(const QUrlQuery& query, const char* key, int* out, std::string* error) {
  if (!query.hasQueryItem(key)) return true;
  const std::string text = query.queryItemValue(key).toStdString();
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so "12x" yields 12 with end short
  // of the text's end; comparing end refuses it. A value too large for int is refused through ec,
  // and "-3" by its sign.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value < 0) {
    *error = std::string(key) + " wants a number, not \"" + text + "\"";
    return false;
  }
  *out = value;
  return true;
}

// Checks digits and dashes at fixed places: "2026-1-1" fails with 8 characters. The fixed width
// matters because the store compares dates as text.
bool IsDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

}  // namespace

// FullyDecoded also turns %25 into a plain %, which the default decoding would leave encoded.
std::string QueryGbk(const QUrlQuery& query, const char* key) {
  return Utf8ToGbk(query.queryItemValue(key, QUrl::FullyDecoded).toStdString());
}

bool ParseResultFilter(const QUrlQuery& query, ResultFilter* f, std::string* error) {
  f->room = QueryGbk(query, "room");
  f->class_name = QueryGbk(query, "class");
  f->login_id = QueryGbk(query, "learner");
  f->login_code = QueryGbk(query, "code");
  f->from = QueryGbk(query, "from");
  f->to = QueryGbk(query, "to");
  // Class and learner then match any part of the name, while room and code must still match in
  // full.
  f->partial_names = true;
  for (const std::string* date : {&f->from, &f->to}) {
    if (!date->empty() && !IsDate(*date)) {
      *error = "from and to want a date YYYY-MM-DD, not \"" + *date + "\"";
      return false;
    }
  }
  // Stops at the first bad number, so *error names that one.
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
    // "lesson" counts within the room and can repeat between rooms; "lesson_id" is the store's
    // key, and it is what the lesson= filter compares with.
    rows.append(QJsonObject{{"lesson", l.number},
                            {"lesson_id", l.lesson},
                            {"room", Text(l.room)},
                            {"class", Text(l.class_name)},
                            {"started", Text(l.started)},
                            {"results", l.results}});
  }
  return QJsonObject{{"lessons", rows}};
}

}  // namespace quillmoor::classroom
