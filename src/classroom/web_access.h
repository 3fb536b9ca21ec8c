#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace quillmoor::classroom {

// The teacher's password as stored: "pbkdf2-sha256$ITERATIONS$SALT$KEY" with
// the salt and the derived key in hex. Never the password itself.
std::string HashPassword(std::string_view password);
// False for a wrong password and for a record that is not of the form above.
bool VerifyPassword(std::string_view password, std::string_view record);

// The password file in the data folder, readable by its owner only.
std::string PasswordFilePath(const std::string& data_dir);
bool WritePasswordFile(const std::string& data_dir, const std::string& record, std::string* error);
// The stored record, or "" when none is set.
std::string ReadPasswordFile(const std::string& data_dir);

// True for an IPv4 address in 127.0.0.0/8 and for "localhost".
bool IsLoopbackHost(std::string_view host);
// The host part of a Host header or of an origin "http://host:port".
std::string HostOf(std::string_view host_or_origin);
// The value of one cookie in a Cookie header, or "".
std::string CookieValue(std::string_view header, std::string_view name);

inline constexpr const char* kSessionCookie = "quillmoor_session";

// A teacher's signed-in browser: the cookie's secret and the token every
// action of that browser carries.
struct TeacherSession {
  std::string token;
  std::string csrf;
  int64_t expires_ms = 0;
};

// Who may use the teacher's page: nobody needs a password while the page is
// bound to loopback (`required` false); otherwise the browser signs in with
// the password and then holds a session. Times are ms on the caller's steady
// clock.
//
// Checking a password takes a quarter of a second on purpose, so it is done
// off the server's loop: Begin hands out a ticket, the caller checks the
// password elsewhere and gives the verdict to Finish, and the browser
// collects the outcome with the ticket. Failed sign-ins from one address wait
// longer each time (1 s, 2 s, 4 s ... up to 60 s); within that wait a try is
// still checked, so that the right password is never locked out by someone
// guessing from the same address, but all such tries together share a small
// budget (kBackedOffChecksPerSecond), and no more than kMaxChecking passwords
// are checked at once.
class TeacherAccess {
 public:
  TeacherAccess() = default;
  TeacherAccess(bool required, std::string password_record)
      : required_(required), record_(std::move(password_record)) {}

  bool Required() const { return required_; }
  const std::string& Record() const { return record_; }

  enum class SignIn { kOk, kWrong, kTooSoon, kChecking };
  // kChecking with *ticket: check the password and call Finish. kTooSoon
  // sets *retry_after_s; nothing is to be checked.
  SignIn Begin(const std::string& address, int64_t now_ms, std::string* ticket, int* retry_after_s);
  // The verdict on the ticket's password.
  void Finish(const std::string& ticket, bool right, int64_t now_ms);
  // kChecking while the check runs; then once kOk with *session or kWrong
  // (also for a ticket that is unknown or expired).
  SignIn Collect(const std::string& ticket, int64_t now_ms, TeacherSession* session);
  // Begin, the check and Collect in one, on the caller's thread.
  SignIn Login(const std::string& address, std::string_view password, int64_t now_ms, TeacherSession* session,
               int* retry_after_s);

  // The live session with this cookie value, or null.
  const TeacherSession* Find(std::string_view token, int64_t now_ms);
  void Logout(std::string_view token);

  static constexpr int64_t kSessionMs = 12LL * 3600 * 1000;
  static constexpr size_t kMaxSessions = 64;
  static constexpr size_t kMaxChecking = 8;
  static constexpr double kBackedOffChecksPerSecond = 1;
  static constexpr int64_t kTicketMs = 60000;  // an outcome nobody collects is dropped

 private:
  struct Failures {
    int count = 0;
    int64_t next_try_ms = 0;
  };
  struct Ticket {
    std::string address;
    SignIn state = SignIn::kChecking;
    int64_t expires_ms = 0;
  };

  void Forget(int64_t now_ms);

  bool required_ = false;
  std::string record_;
  std::map<std::string, TeacherSession, std::less<>> sessions_;
  std::map<std::string, Failures> failures_;
  std::map<std::string, Ticket> tickets_;
  double spare_checks_ = 2;  // of the backed-off budget
  int64_t spare_at_ms_ = 0;
};

}  // namespace quillmoor::classroom
