// The school view's queries of LessonStore: every value is bound, the filter
// only chooses which fixed conditions are joined.
#include "classroom/lesson_store.h"

namespace quillmoor::classroom {

namespace {

// A LIKE pattern finding `gbk` anywhere, its own % and _ taken literally. The
// second byte of a GBK character may be '_': double-byte characters are
// copied whole.
std::string ContainsPattern(const std::string& gbk) {
  std::string pattern = "%";
  for (size_t i = 0; i < gbk.size(); ++i) {
    const auto c = static_cast<unsigned char>(gbk[i]);
    // A byte from 0x81 up starts a double-byte character. The i++ here and the loop's own ++i
    // together step over both bytes, so a second byte of 0x5F is not mistaken for '_'. A lead byte
    // with nothing after it is copied alone below.
    if (c >= 0x81 && i + 1 < gbk.size()) {
      pattern += gbk.substr(i++, 2);
      continue;
    }
    // '!' is the ESCAPE character of the queries, so it must be escaped too. "5%" becomes "%5!%%":
    // the middle % is literal, the outer two are wildcards.
    if (c == '%' || c == '_' || c == '!') pattern += '!';
    pattern += gbk[i];
  }
  return pattern + "%";
}

}  // namespace

std::vector<ResultRecord> LessonStore::Results(const ResultFilter& f) {
  // WHERE 1 = 1 lets every condition below begin with AND, whichever of them is the first to be
  // added.
  std::string sql =
      "SELECT r.LoginId, r.FID, r.Correct, r.Wrong, r.Backspace, r.TimeMs, r.Speed, r.Accuracy, r.At, "
      "r.LessonId, "
      "l.Room, l.Class, r.State, r.LoginCode, COALESCE(r.ResultKey, ''), l.RoomLesson FROM Results r "
      "JOIN Lessons l ON l.LessonId = r.LessonId WHERE 1 = 1";
  DbParams params;
  // Adds a condition and its value together, which keeps the ? marks and params in the same number
  // and order. The value is computed even when it is not given, then dropped. An fid of 0 is a
  // real filter, so only a negative one means unset.
  auto where = [&](bool given, const char* condition, DbParam value) {
    if (!given) return;
    sql += condition;
    params.push_back(std::move(value));
  };
  where(f.lesson != 0, " AND r.LessonId = ?", f.lesson);
  if (f.partial_names) {
    where(!f.login_id.empty(), " AND r.LoginId LIKE ? ESCAPE '!'", ContainsPattern(f.login_id));
    where(!f.class_name.empty(), " AND l.Class LIKE ? ESCAPE '!'", ContainsPattern(f.class_name));
  } else {
    where(!f.login_id.empty(), " AND r.LoginId = ?", f.login_id);
    where(!f.class_name.empty(), " AND l.Class = ?", f.class_name);
  }
  where(!f.login_code.empty(), " AND r.LoginCode = ?", f.login_code);
  where(!f.room.empty(), " AND l.Room = ?", f.room);
  where(f.fid >= 0, " AND r.FID = ?", f.fid);
  // Times are "YYYY-MM-DD hh:mm:ss": the day's end is before "YYYY-MM-DD~".
  where(!f.from.empty(), " AND r.At >= ?", f.from);
  where(!f.to.empty(), " AND r.At < ?", f.to + "~");
  // Must follow the last condition and precede LIMIT, whose value is thereby bound last. A limit
  // of 0 returns every match.
  sql += " ORDER BY r.ResultNo DESC";
  where(f.limit > 0, " LIMIT ?", f.limit);

  std::vector<SqlRow> rows;
  // One letter per selected column, in order: t text, i integer, r real. A column added to the
  // SELECT needs its letter here and its index below.
  engine_->Select(sql, params, "tiiiiirrtittitti", &rows);
  std::vector<ResultRecord> results;
  results.reserve(rows.size());
  for (SqlRow& row : rows) {
    auto n = [&row](int c) { return static_cast<int>(row[c].i); };
    // Filled by position, so the order must follow ResultRecord's fields. The fixed true between
    // columns 13 and 14 comes from no column.
    results.push_back(ResultRecord{std::move(row[0].t), n(1), n(2), n(3), n(4), n(5), row[6].r, row[7].r,
                                   std::move(row[8].t), n(9), std::move(row[10].t), std::move(row[11].t),
                                   n(12), std::move(row[13].t), true, std::move(row[14].t), n(15)});
  }
  return results;
}

std::vector<RoomSummary> LessonStore::Rooms() {
  std::vector<SqlRow> rows;
  // MAX works on StartedAt as text because a fixed-width time with the year first sorts in order
  // of time.
  engine_->Select("SELECT Room, COUNT(*), MAX(StartedAt) FROM Lessons GROUP BY Room ORDER BY Room", {}, "tit",
                  &rows);
  std::vector<RoomSummary> rooms;
  for (SqlRow& row : rows) rooms.push_back(RoomSummary{row[0].t, static_cast<int>(row[1].i), row[2].t});
  return rooms;
}

std::vector<LessonSummary> LessonStore::Lessons(const std::string& room) {
  std::vector<SqlRow> rows;
  // The count is a subquery so that a lesson without results is still listed, with 0; a plain join
  // would drop it. An empty room lists the lessons of all rooms.
  const std::string sql =
      "SELECT l.LessonId, l.Room, l.Class, l.StartedAt, "
      "(SELECT COUNT(*) FROM Results r WHERE r.LessonId = l.LessonId), l.RoomLesson FROM Lessons l" +
      std::string(room.empty() ? "" : " WHERE l.Room = ?") + " ORDER BY l.LessonId DESC";
  // The parameter depends on the same test as the ? in the text; the two must change together.
  engine_->Select(sql, room.empty() ? DbParams{} : DbParams{room}, "itttii", &rows);
  std::vector<LessonSummary> lessons;
  for (SqlRow& row : rows) {
    lessons.push_back(LessonSummary{static_cast<int>(row[0].i), row[1].t, row[2].t, row[3].t,
                                    static_cast<int>(row[4].i), static_cast<int>(row[5].i)});
  }
  return lessons;
}

}  // namespace quillmoor::classroom
