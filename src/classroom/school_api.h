#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QUrlQuery>
#include <string>
#include <vector>

#include "classroom/lesson_store.h"

namespace quillmoor::classroom {

// The school view of the API (HttpApi::AddSchoolRoutes, under the page's
// access rules), over every room that writes to the store:
//   GET /api/school/status            StoreJson: is the database there, what waits
//   GET /api/school/rooms             {"rooms":[{room, lessons, last_started}]}
//   GET /api/school/lessons?room=R    {"lessons":[{lesson, room, class, started, results}]}
//   GET /api/school/results?FILTER    {"results":[...]} (newest 1000 unless limit= says)
//   GET /api/school/results.csv?FILTER  every result of the filter
//   GET /api/school/gradebook.csv?FILTER  one line per learner (gradebook.h)
//   GET /api/school/learners/{login_id}/history
// FILTER: room, class, learner, fid, from, to (YYYY-MM-DD), lesson, limit.
// While the database cannot be reached, every one but status answers 503.

// A query item's text in GBK, empty when it is absent.
std::string QueryGbk(const QUrlQuery& query, const char* key);

// A query's filter; false with *error for a malformed value.
bool ParseResultFilter(const QUrlQuery& query, ResultFilter* filter, std::string* error);

QJsonObject RoomsJson(const std::vector<RoomSummary>& rooms);
QJsonObject LessonsJson(const std::vector<LessonSummary>& lessons);

}  // namespace quillmoor::classroom
