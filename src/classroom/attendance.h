#pragma once

#include <string>
#include <vector>

namespace quillmoor::classroom {

class Roster;

// One sign-in attempt of a lesson as the store keeps it. Texts are GBK; `at`
// is local time text "YYYY-MM-DD hh:mm:ss".
struct LoginRecord {
  std::string login_code, login_id, address, at;
  int flag = 0;  // the login reply's flag: 0 or more accepted
};

// Who came to a lesson, who came late, who stayed away and whose sign-in was
// refused. Texts GBK except `why` (UTF-8).
struct Attendance {
  struct Present {
    std::string login_code, login_id, address;
    std::string first_login;  // the first accepted sign-in
    bool late = false;        // more than the allowed minutes after the lesson began
  };
  struct Absent {
    std::string login_code, login_id;
  };
  struct Refused {
    std::string login_code, login_id, address, at;
    std::string why;
  };
  std::vector<Present> present;  // in order of arrival
  std::vector<Absent> absent;    // roster members without a sign-in, in roster order
  std::vector<Refused> refused;  // oldest first
};

// Why a sign-in with `flag` was refused, for the teacher (UTF-8).
std::string RefusalReason(const LoginRecord& login, const Roster& roster);

// The attendance of a lesson that began at `lesson_started` from its sign-ins
// (oldest first) and the roster (none loaded: nobody is absent). A learner
// whose first accepted sign-in is more than `late_minutes` after the start
// is late.
Attendance TakeAttendance(const std::vector<LoginRecord>& logins, const Roster& roster,
                          const std::string& lesson_started, int late_minutes);

// Seconds from `from` to `to`, both local time texts; 0 when either does not
// read.
long long SecondsBetween(const std::string& from, const std::string& to);

}  // namespace quillmoor::classroom
