#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/protocol.h"

namespace quillmoor::classroom {

class Roster;

// A learner's connection, numbered by the server from 1 on; 0 is none.
using ConnectionId = int64_t;

// Login reply flags the server gives (kLoginNameInUse: net/protocol.h).
inline constexpr int kLoginAccepted = 0;
inline constexpr int kLoginRefused = -1;

// A login as the learner's program takes it in its login dialog: a login name
// of at most 8 characters and a contest number of at most 18 (GBK, a Chinese
// character two bytes), no control characters. Anything longer comes from
// something else and is refused, so that no name can make the room's record
// large.
inline constexpr size_t kMaxLoginNameChars = 8;
inline constexpr size_t kMaxLoginCodeChars = 18;
// Learners one lesson keeps, gone ones included: beyond the largest hall of
// machines, so that a flood of made-up names cannot grow the room without end.
inline constexpr size_t kMaxLessonLearners = 5000;

// True when the login fits the limits above.
bool LoginFits(std::string_view login_code, std::string_view login_id);
// A login text as the record and the log of a refused login keep it: its
// first `max_chars` characters, and "..." when there was more, so that an
// oversize name costs the data folder no more than a real one.
std::string ClippedLoginText(std::string_view text, size_t max_chars);

// What a report can hold: figures no run produces in its time. The fastest
// typists reach about 15 keys a second; 30 leaves room for key repeat and
// for the first second of a run. No exercise runs longer than a day.
inline constexpr int64_t kMaxKeysPerSecond = 30;
inline constexpr int64_t kKeysAtStart = 60;
inline constexpr int64_t kMaxRunMs = 24LL * 3600 * 1000;
// Why the report cannot be true, or null when it can.
const char* ImplausibleReport(const ReportRow& row);

// How often one connection may report. The learner's program answers the
// server's report requests (every 2 s) and reports a result when a run ends;
// a run takes seconds at least. Bursts cover a program that catches up after
// a stall.
struct ReportLimits {
  double reports_per_second = 4;
  double report_burst = 20;
  double results_per_second = 0.2;
  double result_burst = 5;
};
struct ReportBudget {
  double reports = -1;  // -1: a full budget
  double results = -1;
  int64_t at_ms = 0;
  // Takes one report (a result when `result`); false when the connection
  // has used up its budget.
  bool Take(const ReportLimits& limits, bool result, int64_t now_ms);
};

// One learner of the lesson: known from the first accepted login on, kept
// while gone so that the teacher still sees the figures. Texts are GBK.
struct Learner {
  // Given by the room from 1 on, in order of first sight; orders and views
  // address a learner by it, since a name need not be valid text.
  int id = 0;
  std::string login_id;
  std::string login_code;
  std::string address;          // of the last accepted login
  ConnectionId connection = 0;  // 0: gone
  ReportRow report;             // the latest progress or result report
  bool has_report = false;
  std::string report_at;  // local time text of that report
  ControlState control = ControlState::kNoControl;  // last ordered for this learner
};

struct LoginOutcome {
  int flag = kLoginRefused;
  std::string other_address;  // kLoginNameInUse: where the name is connected
  ConnectionId replaced = 0;  // an older connection of the same learner from the
                              // same address, to be closed
};

// Who is in the classroom: the open connections with their addresses and the
// time each was last heard, and the learners they logged in as. It decides
// logins and which connections an order goes to; it does no I/O. Times are
// milliseconds on the caller's steady clock.
class Room {
 public:
  // `roster` may be null (every name allowed); not owned.
  explicit Room(const Roster* roster, ReportLimits limits = {}) : roster_(roster), limits_(limits) {}

  void Connected(ConnectionId id, std::string address, int64_t now_ms);
  // Ends the connection; its learner (if any) is gone from now on.
  void Disconnected(ConnectionId id);
  void Heard(ConnectionId id, int64_t now_ms);
  // Whether the connection may report now (ReportLimits).
  bool TakeReport(ConnectionId id, bool result, int64_t now_ms);

  // A login request on an open connection. Refused (-1) without a name, for
  // one over the limits, for a name the roster lacks or a new name in a full
  // lesson; -2 with the other address for a name connected
  // from elsewhere; otherwise accepted, and a connection of the same name from
  // the same address (a client that reconnected before its old connection
  // closed) is handed back in `replaced`.
  LoginOutcome Login(ConnectionId id, std::string_view login_code, std::string_view login_id);

  // The learner logged in on the connection, or null.
  Learner* LearnerOn(ConnectionId id);
  Learner* Find(std::string_view login_id);
  Learner* FindId(int id);
  // A learner known from the store, gone until it logs in again.
  Learner& Restore(const Learner& learner);

  // Connections not heard for `silence_ms` or longer.
  std::vector<ConnectionId> Silent(int64_t now_ms, int64_t silence_ms) const;

  // The connected learners among `login_ids` (every connected learner when
  // empty). Names the room has never seen go to *unknown.
  std::vector<Learner*> Select(const std::vector<std::string>& login_ids, std::vector<std::string>* unknown);
  // Known learners among `login_ids` whether connected or gone (all when empty).
  std::vector<Learner*> SelectKnown(const std::vector<std::string>& login_ids,
                                    std::vector<std::string>* unknown);

  // In order of their first login.
  const std::vector<Learner>& Learners() const { return learners_; }
  // Open connections, logged in or not.
  std::vector<ConnectionId> Connections() const;
  const std::string* AddressOf(ConnectionId id) const;

 private:
  struct Connection {
    std::string address;
    int64_t last_heard_ms = 0;
    int learner = -1;  // index into learners_, -1 before a login
    ReportBudget budget;
  };

  Learner& LearnerNamed(std::string_view login_id);

  const Roster* roster_;
  ReportLimits limits_;
  std::map<ConnectionId, Connection> connections_;
  std::vector<Learner> learners_;
  std::unordered_map<std::string, int> by_name_;
};

}  // namespace quillmoor::classroom
