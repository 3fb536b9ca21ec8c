#include "classroom/lesson_store.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "exercise/figures.h"
#include "foundation/data_set.h"
#include "foundation/db_connection.h"
#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

constexpr const char* kTables[] = {
    "CREATE TABLE IF NOT EXISTS [Lessons] ([LessonId] INTEGER PRIMARY KEY, [StartedAt] TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS [Learners] ([LoginId] TEXT PRIMARY KEY, [LoginCode] TEXT, "
    "[FirstSeen] TEXT, [LastSeen] TEXT)",
    "CREATE TABLE IF NOT EXISTS [Logins] ([LoginNo] INTEGER PRIMARY KEY, [LessonId] INTEGER, "
    "[LoginId] TEXT, [LoginCode] TEXT, [Address] TEXT, [Flag] INTEGER, [At] TEXT)",
    "CREATE TABLE IF NOT EXISTS [Progress] ([LessonId] INTEGER, [LoginId] TEXT, [LoginCode] TEXT, "
    "[Address] TEXT, [State] INTEGER, [FID] INTEGER, [Correct] INTEGER, [Wrong] INTEGER, "
    "[Backspace] INTEGER, [TimeMs] INTEGER, [HasReport] INTEGER, [Control] INTEGER, [At] TEXT, "
    "PRIMARY KEY ([LessonId], [LoginId]))",
    "CREATE TABLE IF NOT EXISTS [Results] ([ResultNo] INTEGER PRIMARY KEY, [LessonId] INTEGER, "
    "[LoginId] TEXT, [FID] INTEGER, [Correct] INTEGER, [Wrong] INTEGER, [Backspace] INTEGER, "
    "[TimeMs] INTEGER, [Speed] REAL, [Accuracy] REAL, [At] TEXT)",
    "CREATE INDEX IF NOT EXISTS [ResultsByLesson] ON [Results] ([LessonId], [ResultNo])",
    "CREATE INDEX IF NOT EXISTS [ResultsByLearner] ON [Results] ([LoginId], [ResultNo])",
};

int IntAt(const DataSet& set, int row, int column) {
  int value = 0;
  set.GetInt(row, column, &value);
  return value;
}

double RealAt(const DataSet& set, int row, int column) {
  double value = 0;
  if (set.CellLength(row, column) == static_cast<int>(sizeof value)) {
    set.GetBytes(row, column, reinterpret_cast<char*>(&value), sizeof value);
  }
  return value;
}

std::string TextAt(const DataSet& set, int row, int column) {
  const DataCell* cell = set.CellAt(row, column);
  return cell != nullptr ? std::string(cell->View()) : std::string();
}

// The date part of a date-time text.
std::string DayOf(const std::string& at) { return at.substr(0, at.find(' ')); }

}  // namespace

LessonStore::LessonStore() : db_(std::make_unique<DbConnection>()) {}
LessonStore::~LessonStore() = default;

bool LessonStore::Open(const std::string& data_dir, bool new_lesson, const std::string& now, std::string* error) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(data_dir.empty() ? "." : data_dir, ec);
  std::filesystem::create_directories(folder, ec);
  const std::string file = Utf8ToGbk((folder / "classroom.db").string());
  if (CreateDatabaseFile(file) != 1 || db_->Open("Provider=SQLite;Data Source=\"" + file + "\"") != 1) {
    *error = "cannot open the lesson store " + (folder / "classroom.db").string();
    return false;
  }
  if (!CreateTables() || !OpenLesson(new_lesson, now)) {
    *error = "cannot set up the lesson store " + (folder / "classroom.db").string();
    return false;
  }
  return true;
}

bool LessonStore::CreateTables() {
  for (const char* statement : kTables) {
    if (db_->Execute(statement) != 1) return false;
  }
  return true;
}

bool LessonStore::OpenLesson(bool new_lesson, const std::string& now) {
  DataSet set;
  if (db_->Select("SELECT [LessonId],[StartedAt] FROM [Lessons] ORDER BY [LessonId] DESC LIMIT 1", {}, &set) < 0) {
    return false;
  }
  if (set.RowCount() == 1 && !new_lesson && DayOf(TextAt(set, 0, 1)) == DayOf(now)) {
    lesson_ = IntAt(set, 0, 0);
    lesson_started_ = TextAt(set, 0, 1);
    return true;
  }
  if (db_->Execute("INSERT INTO [Lessons] ([StartedAt]) VALUES (?)", {now}) != 1) return false;
  DataSet id;
  if (db_->Select("SELECT MAX([LessonId]) FROM [Lessons]", {}, &id) != 1) return false;
  lesson_ = IntAt(id, 0, 0);
  lesson_started_ = now;
  return true;
}

int LessonStore::RecordLogin(const std::string& login_code, const std::string& login_id,
                             const std::string& address, int flag, const std::string& at) {
  DbTransaction transaction(*db_);
  if (!transaction.ok()) return -1;
  if (db_->Execute("INSERT INTO [Logins] ([LessonId],[LoginId],[LoginCode],[Address],[Flag],[At]) "
                   "VALUES (?,?,?,?,?,?)",
                   {lesson_, login_id, login_code, address, flag, at}) != 1) {
    return -1;
  }
  if (flag >= 0 && db_->Execute("INSERT INTO [Learners] ([LoginId],[LoginCode],[FirstSeen],[LastSeen]) "
                                "VALUES (?,?,?,?) ON CONFLICT([LoginId]) DO UPDATE SET "
                                "[LoginCode]=excluded.[LoginCode],[LastSeen]=excluded.[LastSeen]",
                                {login_id, login_code, at, at}) != 1) {
    return -1;
  }
  return transaction.Commit();
}

int LessonStore::SaveProgress(const std::vector<const Learner*>& learners) {
  if (learners.empty()) return 1;
  DbTransaction transaction(*db_);
  if (!transaction.ok()) return -1;
  for (const Learner* l : learners) {
    const ReportRow& r = l->report;
    if (db_->Execute("INSERT OR REPLACE INTO [Progress] ([LessonId],[LoginId],[LoginCode],[Address],[State],"
                     "[FID],[Correct],[Wrong],[Backspace],[TimeMs],[HasReport],[Control],[At]) "
                     "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                     {lesson_, l->login_id, l->login_code, l->address, r.state, r.fid, r.correct, r.wrong,
                      r.backspace, r.total_time, l->has_report ? 1 : 0, l->control, l->report_at}) != 1) {
      return -1;
    }
  }
  return transaction.Commit();
}

int LessonStore::SaveResult(const std::string& login_id, const ReportRow& r, const std::string& at) {
  return db_->Execute("INSERT INTO [Results] ([LessonId],[LoginId],[FID],[Correct],[Wrong],[Backspace],"
                      "[TimeMs],[Speed],[Accuracy],[At]) VALUES (?,?,?,?,?,?,?,?,?,?)",
                      {lesson_, login_id, r.fid, r.correct, r.wrong, r.backspace, r.total_time,
                       ScoreSpeed(r.correct, r.total_time), ScoreAccuracy(r.correct, r.wrong), at});
}

std::vector<Learner> LessonStore::LoadLearners() {
  DataSet set;
  db_->Select("SELECT [LoginId],[LoginCode],[Address],[State],[FID],[Correct],[Wrong],[Backspace],[TimeMs],"
              "[HasReport],[Control],[At] FROM [Progress] WHERE [LessonId]=? ORDER BY rowid",
              {lesson_}, &set);
  std::vector<Learner> learners;
  for (int i = 0; i < set.RowCount(); ++i) {
    Learner l;
    l.login_id = TextAt(set, i, 0);
    l.login_code = TextAt(set, i, 1);
    l.address = TextAt(set, i, 2);
    l.report = ReportRow{IntAt(set, i, 3), IntAt(set, i, 4), IntAt(set, i, 5),
                         IntAt(set, i, 6), IntAt(set, i, 7), IntAt(set, i, 8)};
    l.has_report = IntAt(set, i, 9) != 0;
    l.control = IntAt(set, i, 10);
    l.report_at = TextAt(set, i, 11);
    learners.push_back(std::move(l));
  }
  return learners;
}

std::vector<ResultRecord> LessonStore::SelectResults(const std::string& where, const std::string& value) {
  DataSet set;
  const std::string statement =
      "SELECT [LoginId],[FID],[Correct],[Wrong],[Backspace],[TimeMs],[Speed],[Accuracy],[At],[LessonId] "
      "FROM [Results] WHERE " + where + " ORDER BY [ResultNo] DESC";
  if (where.find('?') != std::string::npos) {
    db_->Select(statement, {value}, &set);
  } else {
    db_->Select(statement, {}, &set);
  }
  std::vector<ResultRecord> results;
  for (int i = 0; i < set.RowCount(); ++i) {
    results.push_back(ResultRecord{TextAt(set, i, 0), IntAt(set, i, 1), IntAt(set, i, 2), IntAt(set, i, 3),
                                   IntAt(set, i, 4), IntAt(set, i, 5), RealAt(set, i, 6), RealAt(set, i, 7),
                                   TextAt(set, i, 8), IntAt(set, i, 9)});
  }
  return results;
}

std::vector<ResultRecord> LessonStore::LessonResults() {
  return SelectResults("[LessonId]=" + std::to_string(lesson_), "");
}

std::vector<ResultRecord> LessonStore::History(const std::string& login_id) {
  return SelectResults("[LoginId]=?", login_id);
}

}  // namespace quillmoor::classroom
