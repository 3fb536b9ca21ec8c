#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <string>
#include <vector>

#include "classroom/assignment_order.h"
#include "classroom/lesson_store.h"
#include "net/protocol.h"
#include "store/key_stat_record.h"

namespace quillmoor::classroom {

class ClassroomServer;
struct ActionOutcome;
struct Learner;

// The JSON forms of the API (texts UTF-8) and the reading of request bodies.

// The store's state: {engine, room, class, lesson, reachable, waiting}, where
// waiting counts the results queued for an unreachable database.
QJsonObject StoreJson(const LessonStore& store);
// Everything one learner's object in the room shows (texts GBK). LearnerJson
// reads nothing else, so that RoomView can tell from it alone when the object
// must be made again: a new field of the object is a new member here.
struct LearnerShown {
  int id = 0;
  std::string login_code, login_id, address, report_at;
  bool connected = false;
  ReportRow report;
  double progress = -1;  // -1: not in an assigned function
  ControlState control = ControlState::kNoControl;
  bool has_note = false;  // the teacher's newest message to the learner
  std::string note_text, note_sent_at, note_read_at;
  std::string plan_name;  // UTF-8; empty: in no lesson plan
  int plan_step = 0, plan_steps = 0;
  bool operator==(const LearnerShown&) const = default;
};
LearnerShown ShownOf(const ClassroomServer& server, const Learner& learner);
// One learner of the room (RoomView), compact: {id, login_code, login_id,
// address, connected, state, fid, correct, wrong, backspace, time_ms, speed,
// accuracy, progress, control, at, message: null or {text, sent_at, read,
// read_at}, plan: null or {name, step, steps}}. Written directly: a room of
// thousands makes many of these.
std::string LearnerJson(const LearnerShown& shown);
// The options the form shows for `drill` (DrillNameOf): [{name, label, kind
// ("number", "choice", "check", "mask" of zones, "book"), min, max, value
// (the drill's first value), choices (labels), values (the books' names)}].
QJsonArray DrillOptionsJson(std::string_view drill, const std::vector<VoucherBook>& books);
// {"nodes":[{fid, parent, name, practice}]}
QJsonObject CatalogueJson(const std::vector<CatalogueNode>& nodes);
// {"lesson":N,"results":[{login_id, fid, correct, wrong, backspace, time_ms,
// speed, accuracy, at, lesson, room, class, interrupted}]}; interrupted: a run
// the connection cut off, kept as last reported
QJsonObject ResultsJson(int lesson, const std::vector<ResultRecord>& results);

// Keystroke statistics summed over `runs` runs: "runs", and "keys" and
// "characters", each weakest first (at most `limit` of each): unit, attempts,
// errors, error_rate, median_ms, confidence.
QJsonObject KeyStatsJson(const std::vector<UnitStats>& units, int runs, size_t limit);
// The same rows as comma-separated text with a header line (UTF-8 after a
// byte order mark, so that spreadsheets read the Chinese as such; CR LF). A
// text that a spreadsheet would take for a formula gets a leading '.
QByteArray ResultsCsv(const std::vector<ResultRecord>& results);
// {"lesson", "started", "late_minutes", "roster": whether one is loaded,
//  "present":[{login_code, login_id, address, first_login, late}],
//  "absent":[{login_code, login_id}], "refused":[{login_code, login_id, address, at, why}]}
QJsonObject AttendanceJson(const LessonStore& store, int late_minutes, bool roster,
                           const Attendance& attendance);
// One row a person (出勤, 迟到, 缺勤) or refused sign-in (拒绝登录), as a
// spreadsheet opens it (like ResultsCsv).
QByteArray AttendanceCsv(const Attendance& attendance);
QJsonObject OutcomeJson(const ActionOutcome& outcome);
QJsonObject ErrorJson(const std::string& message);

// The learners an order is for: by the room's ids and by name (both empty:
// every learner).
struct LearnerChoice {
  std::vector<int> ids;
  std::vector<std::string> login_ids;  // GBK
};

// A body {"ids":[id,...],"learners":[login_id,...]} (or an empty body: every
// learner). False with *error for anything else.
bool ParseLearners(const QByteArray& body, LearnerChoice* choice, std::string* error);
// The body of /api/assign: fid (required), time, contrast, scroll, prompt,
// keyboard, random, repeat (non-negative integers), ime and text (strings),
// the drills' options (objects "bill", "voucher", "word" and "radicals", each
// option within its range), ids and learners.
bool ParseAssignment(const QByteArray& body, AssignmentOrder* order, LearnerChoice* choice,
                     std::string* error);

}  // namespace quillmoor::classroom
