#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "classroom/assignment_order.h"
#include "classroom/attendance.h"
#include "classroom/classroom_options.h"
#include "classroom/kept_document.h"
#include "classroom/learner_links.h"
#include "classroom/lesson_store.h"
#include "classroom/message_board.h"
#include "classroom/room.h"
#include "classroom/roster.h"
#include "classroom/throttled_log.h"
#include "store/key_stat_record.h"

class QSocketNotifier;
class QUdpSocket;

namespace quillmoor::classroom {

// Pending connections the kernel keeps for each listening port: a room of
// programs started at the bell all connect within the same second.
inline constexpr int kListenBacklog = 4096;

// Descriptors the server keeps for itself besides learners and the teacher's
// page: the store, the queue file, the announcer, the event loop.
inline constexpr int kReservedDescriptors = 64;

// Raises the soft limit of open descriptors to the hard one (systemd starts a
// service with 1024, fewer than a large room needs). The limit now in force.
long RaiseDescriptorLimit();

// Timings of the server in milliseconds, and the announcement port; tests
// shorten and move them.
struct ServerTimings {
  int announce_port = kAnnouncePort;  // tests announce to a port of their own
  int heartbeat_ms = 20000;
  int silence_ms = 35000;
  int announce_ms = 5000;
  int save_ms = 1000;  // progress is written at most this long after it arrived
  int flush_ms = 1000;  // queued results are tried again this often
  int plan_pause_ms = 5000;  // a lesson plan's next step follows a result after this, so it can be read
  ReportLimits reports;  // how often one connection may report
};

// Which learners an order reached.
struct ActionOutcome {
  std::vector<std::string> sent;     // connected learners the order went to
  std::vector<std::string> gone;     // known learners not connected now
  std::vector<std::string> unknown;  // names the room has never seen
};

// The teacher's classroom server: listens for learners (their connections on
// a thread of their own, LearnerLinks), answers logins, sends heartbeats and
// report requests, stores what the learners report and carries out the
// teacher's orders. The room and everything else it holds belong to the
// thread of the Qt event loop; every member is used from it.
class ClassroomServer : public QObject {
  Q_OBJECT

 public:
  ClassroomServer(ServeOptions options, ServerTimings timings = ServerTimings());
  ~ClassroomServer() override;

  // Opens the store (restoring the lesson's learners), the roster and the
  // catalogue, listens on 127.0.0.1-or-any:port and starts the timers. False
  // with a one-line *error.
  bool Start(std::string* error);
  // Writes pending progress and closes every connection.
  void Stop();

  int LearnerPort() const;
  // Why the program folder's catalogue did not open, or empty.
  const std::string& CatalogueProblem() const { return catalogue_problem_; }

  // Orders. Control states: 0 release, 1 monitor, 2 lock. A locked learner
  // in the middle of a run whom a release, a monitor, a log out or a quit
  // takes out of it has the run collected first.
  ActionOutcome SendControl(ControlState state, const std::vector<std::string>& login_ids);
  ActionOutcome SendLogout(const std::vector<std::string>& login_ids);
  // Collects the work: the running exercise of each learner ends as if the
  // learner had stopped it, and its result report follows.
  ActionOutcome Collect(const std::vector<std::string>& login_ids);
  // Who came to this lesson, late or not, who is absent from the roster and
  // whose sign-in was refused.
  Attendance TakeAttendance();
  int LateMinutes() const { return options_.late_minutes; }
  bool RosterLoaded() const { return roster_.Loaded(); }
  // Learners whose last report shows a run going on (running or paused).
  int RunsInProgress(const std::vector<std::string>& login_ids);
  ActionOutcome SendQuit(const std::vector<std::string>& login_ids);
  // The teacher's message (GBK, checked by CheckMessageText) to the learners,
  // shown on their screens until read; a learner not connected now, or whose
  // connection drops before reading it, gets it when it signs in again.
  ActionOutcome SendMessage(const std::string& text, const std::vector<std::string>& login_ids);
  const MessageBoard& Messages() const { return messages_; }

  // The teacher's saved assignments and lesson plans, kept in
  // teacher-plans.json of the data folder: {"assignments":[{"name",
  // "assignment"}], "plans":[{"name","steps":[assignment...]}]}, each
  // assignment the body the API's assign takes.
  KeptDocument& Saved() { return saved_; }
  // The room's seating map, kept in seating.json of the data folder:
  // {"columns","rows","seats":[{"address","column","row"}]}, a seat per PC.
  KeptDocument& Seats() { return seats_; }
  // Runs a lesson plan (`name` UTF-8): its first step goes to the learners
  // now, and each learner gets the next step plan_pause_ms after its result
  // of the one before came. Another assignment ends the plan for its
  // learners. False with *error when a step is bad (nothing is sent then).
  bool RunPlan(const std::string& name, std::vector<AssignmentOrder> steps,
               const std::vector<std::string>& login_ids, ActionOutcome* outcome, std::string* error);
  struct PlanRun {
    std::string name;  // UTF-8
    std::shared_ptr<const std::vector<AssignmentOrder>> steps;
    size_t step = 0;  // the one assigned now
  };
  // The plan the learner is going through, or null.
  const PlanRun* PlanOf(const std::string& login_id) const;
  // Completes the order from the catalogue, locks the learners not locked yet
  // and sends them the assignment. False with *error when the order is bad.
  bool Assign(AssignmentOrder order, const std::vector<std::string>& login_ids, ActionOutcome* outcome,
              std::string* error);

  // How far the learner has come through the material of its assignment, in
  // percent as its own statistics panel shows it, or -1 while it is not in
  // an assigned function.
  double ProgressOf(const Learner& learner) const;

  Room& LearnerRoom() { return room_; }
  const Room& LearnerRoom() const { return room_; }
  LessonStore& Store() { return store_; }
  const LessonStore& Store() const { return store_; }
  const Catalogue& LessonCatalogue() const { return catalogue_; }
  // Result reports received since the start; a view refreshes its results
  // when this moves.
  int ResultReports() const { return result_reports_; }
  // Keystroke statistics received since the start; the keys view refreshes
  // when this moves (they come a little after the result they belong to).
  int KeyStatsReports() const { return key_stats_reports_; }

  // The keystroke statistics the learner's program sent after its results,
  // summed over the runs of this server's life; the whole class's with an
  // empty id.
  std::vector<UnitStats> KeyStatsOf(const std::string& login_id) const;
  int KeyStatsRuns(const std::string& login_id) const;

 signals:
  // A learner logged in, reported or went, or an order changed what the
  // room shows; for views and tests.
  void roomChanged();

 private:
  // Handles what the learners' connections brought since the last call.
  void TakeLinkEvents();
  void OnPacket(ConnectionId id, int command, const DataSet& set);
  // The connection is gone (closed by the learner, an error or Close).
  void OnClosed(ConnectionId id);
  // Whether the connection is open as far as the room is concerned.
  bool IsOpen(ConnectionId id) const { return open_.count(id) != 0; }
  // Sends on an open connection; nothing otherwise.
  void SendTo(ConnectionId id, int command, const DataSet& set);
  // Closes an open connection; OnClosed follows at once.
  void Close(ConnectionId id);
  void OnLogin(ConnectionId id, const DataSet& set);
  void OnReport(ConnectionId id, int command, const DataSet& set);
  void AcknowledgeResult(ConnectionId id, const ReportRow& row);
  void OnKeyStats(ConnectionId id, const DataSet& set);
  void SendToAll(int command, bool logged_in_only);
  void CloseSilent();
  void SaveProgress();
  // Writes the results that wait, and says when they are in.
  void FlushResults();
  void Announce();
  void SendControlTo(Learner& learner, ControlState state);
  void CollectIfRunning(const Learner& learner);
  void LogAttendance(const LoginRecord& login, bool first_time);
  void ResumeAssignment(Learner& learner);
  // The learner's plan goes on after its result of step `step`.
  void NextPlanStep(const std::string& login_id, size_t step);
  bool SendAssignment(AssignmentOrder order, const std::vector<std::string>& login_ids, ActionOutcome* out,
                      std::string* error);
  ActionOutcome SendOrder(int command, const std::vector<std::string>& login_ids, bool release);
  int64_t NowMs() const { return clock_.elapsed(); }

  ServeOptions options_;
  ServerTimings timings_;
  Roster roster_;
  Room room_;
  LessonStore store_;
  Catalogue catalogue_;
  std::string catalogue_problem_;
  LearnerLinks links_;
  QSocketNotifier* link_events_ = nullptr;
  std::set<ConnectionId> open_;
  QUdpSocket* announcer_ = nullptr;
  int result_reports_ = 0;
  int key_stats_reports_ = 0;
  std::set<std::string> unsaved_;  // login ids with progress not yet written
  // The results of this lesson by learner, as their figures: a learner whose
  // connection failed sends a result again when it is not sure it arrived.
  using ResultFigures = std::array<int, 5>;
  std::map<std::string, std::set<ResultFigures>> stored_results_;
  // Per learner, per run number: the run's units as last sent.
  std::map<std::string, std::map<int, std::vector<UnitStats>>> key_stats_;
  // The last assignment each learner got, until its result comes. A learner
  // whose run was cut off (a lost connection, a restarted PC) gets it back
  // when it signs in again, with the time the cut-off runs left.
  struct Assigned {
    int fid = 0;
    int cells = 0;  // of material
    std::shared_ptr<const AssignmentOrder> order;
    bool finished = false;  // its result has come
    int64_t done_ms = 0;    // practised in runs that were cut off
    bool resume = false;    // signed in again: the next report shows whether it goes on
  };
  std::map<std::string, Assigned> assigned_;
  MessageBoard messages_;
  KeptDocument saved_;
  KeptDocument seats_;
  std::map<std::string, PlanRun> plans_;  // by learner
  // Per learner, the run a lost connection cut off, as stored: the
  // learner's program may go on with it once back, and its later states and
  // its result then take the place of that row.
  struct CutOff {
    std::string key;
    ReportRow row;
  };
  std::map<std::string, CutOff> cut_off_;
  // Cut-off runs another run followed (a program that went on with a fresh
  // run, or was given the assignment again) whose result may still come, sent
  // again after a later login; a few per learner.
  std::map<std::string, std::vector<CutOff>> cut_off_earlier_;
  void SetCutOffAside(const std::string& login_id);
  bool stopping_ = false;
  QElapsedTimer clock_;
  ThrottledLog log_;
  bool results_waiting_ = false;  // said in the log, not yet stored
  QTimer heartbeat_timer_, report_timer_, silence_timer_, save_timer_, announce_timer_, flush_timer_;
};

}  // namespace quillmoor::classroom
