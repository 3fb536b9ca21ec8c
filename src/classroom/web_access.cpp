/*
 * Guards the teacher's access with one password: it makes and checks salted password records,
 * keeps the record in a file, reads hosts and cookies out of header texts, and hands out sessions.
 * A sign-in takes three steps: Begin() gives a ticket if the address may try now, Finish() notes
 * whether the password was right, and Collect() trades the ticket for a session. Login() does all
 * three in a row. The steps share the tickets, failures and sessions and take no lock, so calls
 * must not overlap.
 */
#include "classroom/web_access.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "classroom/classroom_options.h"

namespace quillmoor::classroom {
namespace {

// Written into each new record and read back from it, so changing this number leaves existing
// records usable.
constexpr int kIterations = 100000;
constexpr int kKeyBytes = 32;
constexpr const char* kScheme = "pbkdf2-sha256";

QByteArray RandomBytes(int count) {
  QByteArray bytes(count, '\0');
  for (char& b : bytes) b = static_cast<char>(QRandomGenerator::system()->bounded(256));
  return bytes;
}

std::string RandomToken() { return RandomBytes(32).toHex().toStdString(); }

QByteArray Derive(std::string_view password, const QByteArray& salt, int iterations) {
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                            QByteArray(password.data(), static_cast<qsizetype>(password.size())),
                                            salt, iterations, kKeyBytes);
}

// Compares without stopping at the first difference.
bool SameBytes(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // The differences are gathered over the whole length, so the time taken does not tell how many
  // leading bytes were right.
  for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// Empty parts are kept: "a$$b" gives "a", "" and "b", and an empty text gives one empty part.
// VerifyPassword() relies on this to count its four fields.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1) {
    parts.emplace_back(text.substr(start, at - start));
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

}  // namespace

std::string HashPassword(std::string_view password) {
  // A fresh salt each time, so the same password gives a different record on each call.
  const QByteArray salt = RandomBytes(16);
  return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + salt.toHex().toStdString() + "$" +
         Derive(password, salt, kIterations).toHex().toStdString();
}

bool VerifyPassword(std::string_view password, std::string_view record) {
  const std::vector<std::string> parts = Split(record, '$');
  if (parts.size() != 4 || parts[0] != kScheme) return false;
  const int iterations = std::atoi(parts[1].c_str());
  const QByteArray salt = QByteArray::fromHex(QByteArray::fromStdString(parts[2]));
  const QByteArray key = QByteArray::fromHex(QByteArray::fromStdString(parts[3]));
  // atoi() gives 0 for text that is not a number, which is refused here. The upper bound keeps a
  // damaged record from tying up the check for a very long time.
  if (iterations < 1 || iterations > 10000000 || salt.isEmpty() || key.size() != kKeyBytes) return false;
  return SameBytes(Derive(password, salt, iterations), key);
}

std::string PasswordFilePath(const std::string& data_dir) {
  return (std::filesystem::path(data_dir.empty() ? "." : data_dir) / "teacher-password").string();
}

bool WritePasswordFile(const std::string& data_dir, const std::string& record, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!data_dir.empty()) fs::create_directories(data_dir, ec);
  const std::string path = PasswordFilePath(data_dir);
  // The record goes to a file beside the old one and is then renamed over it, so a failed write
  // leaves the old password in force.
  const std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    // The rights are narrowed while the file is still empty, before the record goes in.
    fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write, ec);
    out << record << "\n";
    // The flush brings out a write error, such as a full disk, before the rename can replace the
    // old file.
    if (!out.flush() || ec) {
      *error = "cannot write " + temp;
      return false;
    }
  }
  fs::rename(temp, path, ec);
  if (ec) *error = "cannot write " + path + ": " + ec.message();
  return !ec;
}

std::string ReadPasswordFile(const std::string& data_dir) {
  std::ifstream in(PasswordFilePath(data_dir));
  // Stays empty when there is no file; Finish() takes an empty record as no password set and lets
  // nobody in.
  std::string line;
  std::getline(in, line);
  return line;
}

bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost") return true;
  // The prefix alone would also accept a name such as 127.school, so the whole text must be an
  // IPv4 address.
  return host.substr(0, 4) == "127." && IsIpv4Address(std::string(host));
}

std::string HostOf(std::string_view text) {
  if (const size_t scheme = text.find("://"); scheme != std::string_view::npos) text.remove_prefix(scheme + 3);
  text = text.substr(0, text.find('/'));
  // "localhost:8080" gives "localhost"; without a colon rfind() returns npos and the text is kept
  // whole.
  return std::string(text.substr(0, text.rfind(':')));
}

std::string CookieValue(std::string_view header, std::string_view name) {
  for (std::string part : Split(header, ';')) {
    const size_t start = part.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    part.erase(0, start);
    // The '=' must follow the name directly, so looking for "sid" does not find "sid2=x".
    if (part.size() > name.size() && part.compare(0, name.size(), name) == 0 && part[name.size()] == '=') {
      return part.substr(name.size() + 1);
    }
  }
  return {};
}

void TeacherAccess::Forget(int64_t now_ms) {
  for (auto it = tickets_.begin(); it != tickets_.end();) {
    it = it->second.expires_ms <= now_ms ? tickets_.erase(it) : std::next(it);
  }
}

TeacherAccess::SignIn TeacherAccess::Begin(const std::string& address, int64_t now_ms, std::string* ticket,
                                           int* retry_after_s) {
  // Done before counting, so that abandoned checks stop taking up places once their tickets
  // expire.
  Forget(now_ms);
  size_t checking = 0;
  for (const auto& [key, t] : tickets_) checking += t.state == SignIn::kChecking ? 1 : 0;
  *retry_after_s = 1;
  if (checking >= kMaxChecking) return SignIn::kTooSoon;
  auto failed = failures_.find(address);
  // The budget is shared by all backed-off addresses: it grows with time, holds at most 2 checks,
  // and each check let through takes 1.
  if (failed != failures_.end() && now_ms < failed->second.next_try_ms) {
    // Backed off: checked only while the shared budget lasts.
    spare_checks_ =
        std::min(2.0, spare_checks_ + static_cast<double>(std::max<int64_t>(0, now_ms - spare_at_ms_)) *
                                          kBackedOffChecksPerSecond / 1000.0);
    spare_at_ms_ = now_ms;
    // The wait is rounded up to whole seconds: 1200 ms left gives (1200 + 999) / 1000 = 2.
    if (spare_checks_ < 1) {
      *retry_after_s = static_cast<int>((failed->second.next_try_ms - now_ms + 999) / 1000);
      return SignIn::kTooSoon;
    }
    spare_checks_ -= 1;
  }
  *ticket = RandomToken();
  tickets_[*ticket] = Ticket{address, SignIn::kChecking, now_ms + kTicketMs};
  return SignIn::kChecking;
}

void TeacherAccess::Finish(const std::string& ticket, bool right, int64_t now_ms) {
  auto it = tickets_.find(ticket);
  // The ticket may have expired during the check; its result is then dropped.
  if (it == tickets_.end()) return;
  it->second.state = right && !record_.empty() ? SignIn::kOk : SignIn::kWrong;
  if (it->second.state == SignIn::kOk) {
    failures_.erase(it->second.address);
    return;
  }
  Failures& f = failures_[it->second.address];
  f.count = std::min(f.count + 1, 7);
  // The wait doubles with each failure: 1 s, 2 s, 4 s, up to 32 s at the sixth, and from the
  // seventh on 64 s is cut to 60. The cap on `count` also keeps the shift small.
  f.next_try_ms = now_ms + std::min<int64_t>(1000LL << (f.count - 1), 60000);
}

TeacherAccess::SignIn TeacherAccess::Collect(const std::string& ticket, int64_t now_ms,
                                             TeacherSession* session) {
  Forget(now_ms);
  auto it = tickets_.find(ticket);
  if (it == tickets_.end()) return SignIn::kWrong;
  const SignIn state = it->second.state;
  // The ticket stays, so the caller can ask again; a finished one is erased below and works only
  // once.
  if (state == SignIn::kChecking) return state;
  tickets_.erase(it);
  if (state != SignIn::kOk) return state;
  for (auto s = sessions_.begin(); s != sessions_.end();) {
    s = s->second.expires_ms <= now_ms ? sessions_.erase(s) : std::next(s);
  }
  if (sessions_.size() >= kMaxSessions) {
    // At the limit, the session nearest its end makes room for the new one.
    sessions_.erase(std::min_element(sessions_.begin(), sessions_.end(), [](const auto& a, const auto& b) {
      return a.second.expires_ms < b.second.expires_ms;
    }));
  }
  *session = TeacherSession{RandomToken(), RandomToken(), now_ms + kSessionMs};
  sessions_[session->token] = *session;
  return SignIn::kOk;
}

TeacherAccess::SignIn TeacherAccess::Login(const std::string& address, std::string_view password,
                                           int64_t now_ms, TeacherSession* session, int* retry_after_s) {
  std::string ticket;
  const SignIn begun = Begin(address, now_ms, &ticket, retry_after_s);
  if (begun != SignIn::kChecking) return begun;
  // With no record the derivation is skipped and the attempt counts as wrong.
  Finish(ticket, !record_.empty() && VerifyPassword(password, record_), now_ms);
  return Collect(ticket, now_ms, session);
}

const TeacherSession* TeacherAccess::Find(std::string_view token, int64_t now_ms) {
  auto it = sessions_.find(token);
  if (it == sessions_.end() || token.empty()) return nullptr;
  if (it->second.expires_ms <= now_ms) {
    sessions_.erase(it);
    return nullptr;
  }
  // Points into sessions_, so it must not be used after a call that may erase the session.
  return &it->second;
}

void TeacherAccess::Logout(std::string_view token) {
  if (auto it = sessions_.find(token); it != sessions_.end()) sessions_.erase(it);
}

}  // namespace quillmoor::classroom
