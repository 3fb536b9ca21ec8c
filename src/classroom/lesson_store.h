#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "classroom/attendance.h"
#include "classroom/result_queue.h"
#include "classroom/room.h"
#include "classroom/sql_engine.h"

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
  std::string room;        // GBK
  std::string class_name;  // GBK
  int state = 3;           // 3: the run stopped; 1, 2: cut off while running or paused
  std::string login_code;  // GBK: the learner's contest number as last signed in
  bool saved = true;       // false: waiting for the database
  std::string key;         // unique in the school (see PendingResult)
  int lesson_number = 0;   // within its room
  bool Interrupted() const { return state != 3; }
};

// Where this server's lessons belong in the school.
struct LessonPlace {
  std::string room = "classroom";  // GBK
  std::string class_name;          // GBK; empty: none given
};

// Which results a school view asks for. Empty texts and fid < 0 filter
// nothing; dates are "YYYY-MM-DD", both ends included.
struct ResultFilter {
  std::string room, class_name, login_id;  // GBK
  std::string login_code;                  // GBK; the whole 考号
  std::string from, to;
  int fid = -1;
  int lesson = 0;  // 0: any
  int limit = 0;   // 0: all
  // Class and learner match any part of the name ("高一", "张"), not only the
  // whole of it.
  bool partial_names = false;
};

struct RoomSummary {
  std::string room;
  int lessons = 0;
  std::string last_started;
};

struct LessonSummary {
  int lesson = 0;
  std::string room, class_name, started;
  int results = 0;
  int number = 0;  // within its room
};

// The classroom's lasting record, in a store engine (SQLite "classroom.db" in
// the data folder by default, or one PostgreSQL database every room of a
// school writes to): the lessons with their room and class, the learners,
// every login attempt, the latest progress of each learner in a lesson and
// every result report. A lesson runs from one start of the server to a start
// with --new-lesson or on another day; a restart on the same day goes on with
// the room's lesson, so nothing the teacher sees is lost. Lessons are
// numbered within their room. Texts are GBK.
//
// A school database that cannot be reached when the server starts holds up
// nothing: the lesson goes on (or begins, numbered after the room's last one)
// from what the data folder noted of the room's last lesson ("lesson"), and
// once the database answers, the lesson and the results that waited are
// written to it.
//
// Results go through a queue on disk ("pending-results" in the data folder)
// before the engine: while the database cannot be reached they wait there,
// and are written oldest first once it answers, each exactly once by its key.
// Every other write is one transaction; a failing one returns -1 and loses
// nothing written before.
class LessonStore {
 public:
  LessonStore();
  ~LessonStore();

  // Takes the engine, brings its schema up to date, reads the queue in
  // `data_dir` and goes on with the room's latest lesson unless `new_lesson`
  // is set or it began on another day than `now`; then a lesson begins.
  // An engine that cannot reach its database is no failure (see above).
  bool Open(std::unique_ptr<SqlEngine> engine, const std::string& data_dir, const LessonPlace& place,
            bool new_lesson, const std::string& now, std::string* error);
  // The same on SQLite in `data_dir` (made where missing).
  bool Open(const std::string& data_dir, bool new_lesson, const std::string& now, std::string* error);

  // The lesson's key in the store; 0 while one begun without the database
  // is not in it yet.
  int Lesson() const { return lesson_; }
  // Its number within the room, as the teacher calls it.
  int LessonNumber() const { return lesson_number_; }
  // False from a start without the database until the lesson is in it.
  bool Joined() const { return joined_; }
  const std::string& LessonStarted() const { return lesson_started_; }
  const LessonPlace& Place() const { return place_; }
  SqlEngine* Engine() const { return engine_.get(); }

  // A sign-in attempt; one the database does not take now waits in memory
  // (the lesson's logins show it) and is written with the next Flush. 1 when
  // it is stored.
  int RecordLogin(const std::string& login_code, const std::string& login_id, const std::string& address,
                  int flag, const std::string& at);
  bool LoginsWaiting() const { return !waiting_logins_.empty(); }
  // The latest state of these learners (report, control state, address) in
  // one transaction.
  int SaveProgress(const std::vector<const Learner*>& learners);
  // 1 when the result is in the store, 0 when it waits in the queue's file,
  // -1 when it waits in memory only (the disk is full): it is written once
  // the database or the file takes it, unless the server ends first.
  // With a `key` that names a stored run cut off by a lost connection, the
  // result is a later state of that same run and takes its place (one row
  // per run; a shorter run or an interrupted one over a finished one
  // changes nothing); an empty `key` is given the new result's.
  // `login_code`: the 考号 the learner signed in with.
  int SaveResult(const std::string& login_id, const ReportRow& row, const std::string& at,
                 std::string* key = nullptr, const std::string& login_code = "");
  // A result report that cannot be true, kept apart from the results in
  // "implausible-results" in the data folder (one line each, tab-separated,
  // UTF-8) for the teacher to look at; never in the statistics. False when
  // the file cannot be written.
  bool SetAside(const std::string& login_id, const ReportRow& row, const std::string& at,
                const std::string& why);
  // Writes what waits in the queue, oldest first, and what is held in memory
  // to the queue's file. The number still waiting.
  size_t Flush();
  size_t Waiting() const { return queue_.size(); }
  // Of those, the ones held in memory only.
  size_t Unsaved() const { return queue_.NotOnDisk(); }
  // False while the last attempt to reach the database failed.
  bool Reachable() const { return engine_ != nullptr && engine_->Reachable(); }
  // False while the database refuses results it was given (a full disk, or
  // one it cannot reach).
  bool Writable() const { return !writes_failing_; }

  // The learners of the current lesson as stored, for a restarted server.
  std::vector<Learner> LoadLearners();
  // This lesson's results, newest first.
  std::vector<ResultRecord> LessonResults();
  // Every stored result of one learner in every room, newest first: the
  // learner of that name and 考号, or of any 考号 for an empty one.
  std::vector<ResultRecord> History(const std::string& login_id, const std::string& login_code = "");

  // The school view: results newest first, the rooms, a room's lessons
  // (every room's for an empty name) newest first.
  std::vector<ResultRecord> Results(const ResultFilter& filter);
  std::vector<RoomSummary> Rooms();
  std::vector<LessonSummary> Lessons(const std::string& room);
  // Every sign-in attempt of this lesson, oldest first.
  std::vector<LoginRecord> LessonLogins();

 private:
  bool OpenLesson(bool new_lesson, const std::string& now);
  bool InsertLesson(const std::string& started);
  void OpenNotedLesson(bool new_lesson, const std::string& now);
  void NoteLesson() const;
  bool Join();
  int WriteLogins();
  static constexpr size_t kLoginsKept = 50000;
  // How the queue names this lesson's results: its key, or while it is not
  // in the store, its number below zero.
  int64_t QueuedLesson() const { return lesson_ != 0 ? lesson_ : -int64_t{lesson_number_}; }
  bool InsertResult(const PendingResult& result);
  bool FlushBatch(size_t count);

  std::unique_ptr<SqlEngine> engine_;
  std::string folder_;  // the data folder
  ResultQueue queue_;
  LessonPlace place_;
  int lesson_ = 0;
  int lesson_number_ = 0;
  std::string lesson_started_;
  bool joined_ = false;  // the schema is current and the lesson is in the store
  std::deque<LoginRecord> waiting_logins_;
  bool writes_failing_ = false;
};

}  // namespace quillmoor::classroom
