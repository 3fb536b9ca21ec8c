/*
 * Sorts a lesson's sign-in records into present, refused and absent in one pass over the records
 * and one over the roster. The first accepted record of a login_id decides arrival and lateness,
 * so the records must come oldest first. A roster member whose attempts were all refused is listed
 * both as refused and as absent.
 */
#include "classroom/attendance.h"

#include <cstdio>
#include <ctime>
#include <set>

#include "classroom/roster.h"
#include "net/protocol.h"

namespace quillmoor::classroom {
namespace {

// The time text as seconds of a calendar without time zones: only
// differences are used.
bool ReadTime(const std::string& text, long long* seconds) {
  std::tm t{};
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                  &t.tm_sec) != 6) {
    return false;
  }
  // struct tm counts years from 1900 and months from 0: 2026-03 becomes 126 and 2.
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  *seconds = static_cast<long long>(timegm(&t));
  return true;
}

}  // namespace

long long SecondsBetween(const std::string& from, const std::string& to) {
  long long a = 0, b = 0;
  if (!ReadTime(from, &a) || !ReadTime(to, &b)) return 0;
  return b - a;
}

std::string RefusalReason(const LoginRecord& login, const Roster& roster) {
  if (login.flag == kLoginNameInUse) return "这个姓名已在另一台电脑上登录";
  if (login.login_id.empty()) return "没有填写姓名";
  if (roster.Loaded() && !roster.Allows(login.login_code, login.login_id)) {
    // A name found here has the wrong code; otherwise the name itself is unknown.
    for (const Roster::Entry& entry : roster.Entries()) {
      if (entry.login_id == login.login_id) return "考号与名单不符";
    }
    return "不在本班名单上";
  }
  return "服务器拒绝登录";
}

Attendance TakeAttendance(const std::vector<LoginRecord>& logins, const Roster& roster,
                          const std::string& lesson_started, int late_minutes) {
  Attendance out;
  std::set<std::string> came;
  for (const LoginRecord& login : logins) {
    if (login.flag < 0) {
      out.refused.push_back(
          {login.login_code, login.login_id, login.address, login.at, RefusalReason(login, roster)});
      continue;
    }
    if (!came.insert(login.login_id).second) continue;
    // With 10 minutes the limit is 600 s: 600 is on time, 601 late. An unreadable time gives 0.
    const bool late = SecondsBetween(lesson_started, login.at) > 60LL * late_minutes;
    out.present.push_back({login.login_code, login.login_id, login.address, login.at, late});
  }
  for (const Roster::Entry& entry : roster.Entries()) {
    if (came.count(entry.login_id) == 0) out.absent.push_back({entry.login_code, entry.login_id});
  }
  return out;
}

}  // namespace quillmoor::classroom
