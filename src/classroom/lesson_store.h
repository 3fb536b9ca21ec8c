#pragma once

#include <memory>
#include <string>
#include <vector>

#include "classroom/room.h"

namespace quillmoor {
class DbConnection;
}

namespace quillmoor::classroom {

// One stored result report with the figures derived from it.
struct ResultRecord {
  std::string login_id;  // GBK
  int fid = 0;
  int correct = 0;
  int wrong = 0;
  int backspace = 0;
  int time_ms = 0;
  double speed = 0;     // characters per minute, as the learner's score list shows it
  double accuracy = 0;  // percent
  std::string at;       // local time text
  int lesson = 0;
};

// The classroom's lasting record: a SQLite file "classroom.db" in the data
// folder (WAL) with the lessons, the learners, every login attempt, the latest
// progress of each learner in a lesson and every result report. A lesson runs
// from one start of the server to a start with --new-lesson or on another day;
// a restart on the same day goes on with the same lesson, so nothing the
// teacher sees is lost. Texts are GBK. Every write is one transaction; a
// failing write returns -1 and loses nothing written before.
class LessonStore {
 public:
  LessonStore();
  ~LessonStore();

  // Opens (creating where missing) the folder, the file and its tables, and
  // goes on with the latest lesson unless `new_lesson` is set or it began on
  // another day than `now` (date-time text); then a lesson begins at `now`.
  bool Open(const std::string& data_dir, bool new_lesson, const std::string& now, std::string* error);

  int lesson() const { return lesson_; }
  const std::string& lesson_started() const { return lesson_started_; }

  int RecordLogin(const std::string& login_code, const std::string& login_id, const std::string& address,
                  int flag, const std::string& at);
  // The latest state of these learners (report, control state, address) in
  // one transaction.
  int SaveProgress(const std::vector<const Learner*>& learners);
  int SaveResult(const std::string& login_id, const ReportRow& row, const std::string& at);

  // The learners of the current lesson as stored, for a restarted server.
  std::vector<Learner> LoadLearners();
  // This lesson's results, newest first.
  std::vector<ResultRecord> LessonResults();
  // Every stored result of one learner, newest first.
  std::vector<ResultRecord> History(const std::string& login_id);

 private:
  bool CreateTables();
  bool OpenLesson(bool new_lesson, const std::string& now);
  std::vector<ResultRecord> SelectResults(const std::string& where, const std::string& value);

  std::unique_ptr<DbConnection> db_;
  int lesson_ = 0;
  std::string lesson_started_;
};

}  // namespace quillmoor::classroom
