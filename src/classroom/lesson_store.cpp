#include "classroom/lesson_store.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "classroom/schema_migrations.h"
#include "exercise/figures.h"
#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

// The date part of a date-time text.
std::string DayOf(const std::string& at) { return at.substr(0, at.find(' ')); }

constexpr size_t kFlushBatch = 500;

// What the data folder notes of the room's last lesson, for a start while
// the database cannot be reached: one value a line, texts in UTF-8.
struct LessonNote {
  int number = 0;
  int id = 0;  // 0: begun without the database
  std::string started, room, class_name;
};

std::string NoteFile(const std::string& folder) {
  return (std::filesystem::path(folder) / "lesson").string();
}

LessonNote ReadNote(const std::string& folder) {
  LessonNote note;
  std::ifstream in(NoteFile(folder), std::ios::binary);
  std::string number, id;
  if (!std::getline(in, number) || !std::getline(in, id) || !std::getline(in, note.started) ||
      !std::getline(in, note.room) || !std::getline(in, note.class_name)) {
    return LessonNote();
  }
  note.number = std::atoi(number.c_str());
  note.id = std::atoi(id.c_str());
  note.started = Utf8ToGbk(note.started);
  note.room = Utf8ToGbk(note.room);
  note.class_name = Utf8ToGbk(note.class_name);
  return note;
}

// A line break in a name would shift the note's lines.
std::string OneLine(const std::string& gbk) {
  std::string text = GbkToUtf8(gbk);
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return text;
}

}  // namespace

LessonStore::LessonStore() = default;
LessonStore::~LessonStore() = default;

bool LessonStore::Open(const std::string& data_dir, bool new_lesson, const std::string& now, std::string* error) {
  std::unique_ptr<SqlEngine> engine = OpenSqliteEngine(data_dir, error);
  return engine != nullptr && Open(std::move(engine), data_dir, LessonPlace(), new_lesson, now, error);
}

bool LessonStore::Open(std::unique_ptr<SqlEngine> engine, const std::string& data_dir, const LessonPlace& place,
                       bool new_lesson, const std::string& now, std::string* error) {
  engine_ = std::move(engine);
  place_ = place;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(data_dir.empty() ? "." : data_dir, ec);
  std::filesystem::create_directories(folder, ec);
  folder_ = folder.string();
  const std::string queue_file = (folder / "pending-results").string();
  if (!queue_.Open(queue_file)) {
    *error = "cannot read the queue of results " + queue_file;
    return false;
  }
  if (!MigrateSchema(*engine_, now, error)) {
    // A database that answered and refused is a fault to mend; one that
    // cannot be reached now is waited for.
    if (engine_->Reachable()) return false;
    error->clear();
    OpenNotedLesson(new_lesson, now);
    NoteLesson();
    return true;
  }
  if (!OpenLesson(new_lesson, now)) {
    *error = "cannot open the lesson in " + engine_->Describe();
    return false;
  }
  joined_ = true;
  NoteLesson();
  Flush();
  return true;
}

bool LessonStore::OpenLesson(bool new_lesson, const std::string& now) {
  std::vector<SqlRow> rows;
  if (engine_->Select("SELECT LessonId, StartedAt, Class, RoomLesson FROM Lessons WHERE Room = ? "
                      "ORDER BY LessonId DESC LIMIT 1",
                      {place_.room}, "itti", &rows) < 0) {
    return false;
  }
  if (rows.size() == 1 && !new_lesson && DayOf(rows[0][1].t) == DayOf(now) && rows[0][2].t == place_.class_name) {
    lesson_ = static_cast<int>(rows[0][0].i);
    lesson_started_ = rows[0][1].t;
    lesson_number_ = static_cast<int>(rows[0][3].i);
    return true;
  }
  return InsertLesson(now);
}

// A lesson that began at `started`, numbered after the room's last.
bool LessonStore::InsertLesson(const std::string& started) {
  std::vector<SqlRow> rows;
  if (engine_->Select("INSERT INTO Lessons (StartedAt, Room, Class, RoomLesson) "
                      "SELECT ?, ?, ?, COALESCE(MAX(RoomLesson), 0) + 1 FROM Lessons WHERE Room = ? "
                      "RETURNING LessonId, RoomLesson",
                      {started, place_.room, place_.class_name, place_.room}, "ii", &rows) != 1) {
    return false;
  }
  lesson_ = static_cast<int>(rows[0][0].i);
  lesson_number_ = static_cast<int>(rows[0][1].i);
  lesson_started_ = started;
  return true;
}

// Without the database: the noted lesson goes on under the same rules as
// a stored one, or the next number begins.
void LessonStore::OpenNotedLesson(bool new_lesson, const std::string& now) {
  const LessonNote note = ReadNote(folder_);
  const bool same_room = note.number > 0 && note.room == place_.room;
  if (same_room && !new_lesson && DayOf(note.started) == DayOf(now) && note.class_name == place_.class_name) {
    lesson_ = note.id;
    lesson_number_ = note.number;
    lesson_started_ = note.started;
    return;
  }
  lesson_ = 0;
  lesson_number_ = (same_room ? note.number : 0) + 1;
  lesson_started_ = now;
}

void LessonStore::NoteLesson() const {
  std::ofstream out(NoteFile(folder_), std::ios::binary | std::ios::trunc);
  out << lesson_number_ << '\n'
      << lesson_ << '\n'
      << OneLine(lesson_started_) << '\n'
      << OneLine(place_.room) << '\n'
      << OneLine(place_.class_name) << '\n';
}

// The database answers again after a start without it: the schema is
// brought up to date, a lesson begun meanwhile is stored under the room's
// next number, and its waiting results are filed under it.
bool LessonStore::Join() {
  std::string error;
  if (!MigrateSchema(*engine_, lesson_started_, &error)) return false;
  if (lesson_ == 0) {
    const int provisional = lesson_number_;
    if (!InsertLesson(lesson_started_)) return false;
    queue_.Relabel(-int64_t{provisional}, lesson_);
  }
  joined_ = true;
  NoteLesson();
  return true;
}

int LessonStore::RecordLogin(const std::string& login_code, const std::string& login_id,
                             const std::string& address, int flag, const std::string& at) {
  if (waiting_logins_.size() >= kLoginsKept) waiting_logins_.pop_front();
  waiting_logins_.push_back(LoginRecord{login_code, login_id, address, at, flag});
  return WriteLogins();
}

// The sign-ins the database did not take yet, oldest first, each in one
// transaction.
int LessonStore::WriteLogins() {
  if (!joined_) return -1;
  while (!waiting_logins_.empty()) {
    const LoginRecord& l = waiting_logins_.front();
    SqlTransaction transaction(*engine_);
    if (!transaction.IsOpen()) return -1;
    if (engine_->Execute(
            "INSERT INTO Logins (LessonId, LoginId, LoginCode, Address, Flag, At) VALUES (?,?,?,?,?,?)",
            {lesson_, l.login_id, l.login_code, l.address, l.flag, l.at}) != 1) {
      return -1;
    }
    if (l.flag >= 0 && engine_->Execute("INSERT INTO Learners (LoginId, LoginCode, FirstSeen, LastSeen) "
                                        "VALUES (?,?,?,?) ON CONFLICT (LoginCode, LoginId) DO UPDATE SET "
                                        "LastSeen = excluded.LastSeen",
                                        {l.login_id, l.login_code, l.at, l.at}) != 1) {
      return -1;
    }
    if (transaction.Commit() != 1) return -1;
    waiting_logins_.pop_front();
  }
  return 1;
}

int LessonStore::SaveProgress(const std::vector<const Learner*>& learners) {
  if (learners.empty()) return 1;
  if (!joined_) return -1;  // kept by the caller until the lesson is stored
  SqlTransaction transaction(*engine_);
  if (!transaction.IsOpen()) return -1;
  for (const Learner* l : learners) {
    const ReportRow& r = l->report;
    if (engine_->Execute(
            "INSERT INTO Progress (LessonId, LoginId, LoginCode, Address, State, FID, Correct, Wrong, "
            "Backspace, "
            "TimeMs, HasReport, Control, At) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?) "
            "ON CONFLICT (LessonId, LoginId) DO UPDATE SET LoginCode = excluded.LoginCode, "
            "Address = excluded.Address, State = excluded.State, FID = excluded.FID, Correct = "
            "excluded.Correct, "
            "Wrong = excluded.Wrong, Backspace = excluded.Backspace, TimeMs = excluded.TimeMs, "
            "HasReport = excluded.HasReport, Control = excluded.Control, At = excluded.At",
            {lesson_, l->login_id, l->login_code, l->address, r.state, r.fid, r.correct, r.wrong, r.backspace,
             r.total_time, l->has_report ? 1 : 0, ControlStateValue(l->control), l->report_at}) != 1) {
      return -1;
    }
  }
  return transaction.Commit();
}

int LessonStore::SaveResult(const std::string& login_id, const ReportRow& row, const std::string& at,
                            std::string* key, const std::string& login_code) {
  if (key != nullptr && key->empty()) *key = NewResultKey(place_.room);
  PendingResult result{
      key != nullptr ? *key : NewResultKey(place_.room), QueuedLesson(), login_id, row, at, login_code};
  // The queue's file, synced to disk, is for what the database cannot take
  // now. With nothing waiting a result goes straight in: a sync for every
  // result held up the server's loop for as long as the disk took.
  const bool none_waiting = queue_.size() == 0 && joined_;
  if (none_waiting && InsertResult(result)) {
    writes_failing_ = false;
    return 1;
  }
  if (none_waiting) writes_failing_ = true;
  // Kept either way: in the file, or in memory when the disk is full.
  const bool on_disk = queue_.Push(std::move(result));
  // Refused just now: the flush beat tries again.
  if (none_waiting) return on_disk ? 0 : -1;
  if (Flush() == 0) return 1;
  return on_disk ? 0 : -1;
}

bool LessonStore::SetAside(const std::string& login_id, const ReportRow& r, const std::string& at,
                           const std::string& why) {
  std::ofstream out(std::filesystem::path(folder_) / "implausible-results", std::ios::app | std::ios::binary);
  // Tabs and line ends in a name would break the line.
  std::string name = GbkToUtf8(login_id);
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  out << GbkToUtf8(at) << '\t' << lesson_ << '\t' << name << '\t' << r.fid << '\t' << r.correct << '\t'
      << r.wrong << '\t' << r.backspace << '\t' << r.total_time << '\t' << why << '\n';
  return static_cast<bool>(out.flush());
}

size_t LessonStore::Flush() {
  if (!joined_ && !Join()) {
    writes_failing_ = queue_.size() > 0;
    if (queue_.NotOnDisk() > 0) queue_.Persist();
    return queue_.size();
  }
  WriteLogins();
  while (queue_.size() > 0 && FlushBatch(std::min(kFlushBatch, queue_.size()))) {
  }
  writes_failing_ = queue_.size() > 0;
  // What the database still refuses goes to the file as soon as the disk
  // takes it.
  if (queue_.NotOnDisk() > 0) queue_.Persist();
  return queue_.size();
}

// A result whose key is already stored (written before a lost answer) is
// passed over, unless it carries the same run further than the interrupted
// row stored under its key: then it takes that row's place. Written again
// in the queue's order, the rows end as they were.
bool LessonStore::InsertResult(const PendingResult& p) {
  const ReportRow& r = p.row;
  // A result report always says stopped; a run kept from its last progress
  // report says how it was cut off.
  const int state = r.state == 1 || r.state == 2 ? r.state : 3;
  return engine_->Execute(
             "INSERT INTO Results (ResultKey, LessonId, LoginId, FID, Correct, Wrong, Backspace, "
             "TimeMs, Speed, Accuracy, At, State, LoginCode) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?) "
             "ON CONFLICT (ResultKey) DO UPDATE SET FID = excluded.FID, Correct = excluded.Correct, "
             "Wrong = excluded.Wrong, Backspace = excluded.Backspace, TimeMs = excluded.TimeMs, "
             "Speed = excluded.Speed, Accuracy = excluded.Accuracy, At = excluded.At, State = excluded.State "
             "WHERE Results.State <> 3 AND excluded.TimeMs >= Results.TimeMs",
             {p.key, p.lesson, p.login_id, r.fid, r.correct, r.wrong, r.backspace, r.total_time,
              ScoreSpeed(r.correct, r.total_time), ScoreAccuracy(r.correct, r.wrong), p.at, state,
              p.login_code}) == 1;
}

// Writes the oldest `count` results in one transaction.
bool LessonStore::FlushBatch(size_t count) {
  SqlTransaction transaction(*engine_);
  if (!transaction.IsOpen()) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!InsertResult(queue_.Pending()[i])) return false;
  }
  if (transaction.Commit() != 1) return false;
  queue_.Drop(count);
  return true;
}

std::vector<Learner> LessonStore::LoadLearners() {
  std::vector<SqlRow> rows;
  if (!joined_) return {};
  engine_->Select("SELECT LoginId, LoginCode, Address, State, FID, Correct, Wrong, Backspace, TimeMs, HasReport, "
                  "Control, At FROM Progress WHERE LessonId = ? ORDER BY LoginId",
                  {lesson_}, "tttiiiiiiiit", &rows);
  std::vector<Learner> learners;
  for (const SqlRow& row : rows) {
    Learner l;
    l.login_id = row[0].t;
    l.login_code = row[1].t;
    l.address = row[2].t;
    auto n = [&row](int c) { return static_cast<int>(row[c].i); };
    l.report = ReportRow{n(3), n(4), n(5), n(6), n(7), n(8)};
    l.has_report = n(9) != 0;
    l.control = ControlStateOf(n(10)).value_or(ControlState::kNoControl);
    l.report_at = row[11].t;
    learners.push_back(std::move(l));
  }
  return learners;
}

std::vector<LoginRecord> LessonStore::LessonLogins() {
  std::vector<SqlRow> rows;
  if (joined_)
    engine_->Select(
        "SELECT LoginCode, LoginId, Address, At, Flag FROM Logins WHERE LessonId = ? ORDER BY LoginNo",
        {lesson_}, "tttti", &rows);
  std::vector<LoginRecord> logins;
  for (SqlRow& row : rows) {
    logins.push_back({std::move(row[0].t), std::move(row[1].t), std::move(row[2].t), std::move(row[3].t),
                      static_cast<int>(row[4].i)});
  }
  // Those that wait for the database came last.
  logins.insert(logins.end(), waiting_logins_.begin(), waiting_logins_.end());
  return logins;
}

std::vector<ResultRecord> LessonStore::LessonResults() {
  ResultFilter filter;
  filter.lesson = lesson_;
  std::vector<ResultRecord> results = joined_ ? Results(filter) : std::vector<ResultRecord>();
  // The results that wait for the database belong to the lesson too: newest
  // first, before those it holds. A waiting later state of a run stands in
  // for what is stored or waits of it under the same key.
  std::vector<ResultRecord> waiting;
  for (const PendingResult& p : queue_.Pending()) {
    if (p.lesson != QueuedLesson()) continue;
    const ReportRow& r = p.row;
    std::erase_if(waiting, [&p](const ResultRecord& w) { return w.key == p.key; });
    waiting.push_back(ResultRecord{
        p.login_id, r.fid, r.correct, r.wrong, r.backspace, r.total_time, ScoreSpeed(r.correct, r.total_time),
        ScoreAccuracy(r.correct, r.wrong), p.at, lesson_, place_.room, place_.class_name,
        r.state == 1 || r.state == 2 ? r.state : 3, p.login_code, false, p.key, lesson_number_});
  }
  std::erase_if(results, [&waiting](const ResultRecord& stored) {
    return std::any_of(waiting.begin(), waiting.end(),
                       [&stored](const ResultRecord& w) { return w.key == stored.key; });
  });
  results.insert(results.begin(), waiting.rbegin(), waiting.rend());
  return results;
}

std::vector<ResultRecord> LessonStore::History(const std::string& login_id, const std::string& login_code) {
  ResultFilter filter;
  filter.login_id = login_id;
  filter.login_code = login_code;
  return Results(filter);
}

}  // namespace quillmoor::classroom
