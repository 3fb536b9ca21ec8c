/*
 * Tracks who is connected and which learner each connection speaks for, and decides logins,
 * reporting pace and whom an order reaches. Connections and learners point at each other: a
 * connection holds an index into the learner list, a learner holds a connection id or 0, and login
 * and disconnect keep the two in step. Learners are added but not removed, so an index, and the id
 * that is index plus one, stays right. A connection must be registered before it can log in or
 * report.
 */
#include "classroom/room.h"

#include <algorithm>

#include "classroom/roster.h"

namespace quillmoor::classroom {
namespace {

// Characters of GBK text (a lead byte from 0x81 takes the next byte with it),
// or max() for a control character.
size_t GbkCharacters(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i, ++count) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The largest size_t is above both login limits, so LoginFits turns down a text with a control
    // character without a separate test.
    if (byte < 0x20 || byte == 0x7f) return static_cast<size_t>(-1);
    if (byte >= 0x81) ++i;
  }
  return count;
}

}  // namespace

bool LoginFits(std::string_view login_code, std::string_view login_id) {
  return GbkCharacters(login_id) <= kMaxLoginNameChars && GbkCharacters(login_code) <= kMaxLoginCodeChars;
}

std::string ClippedLoginText(std::string_view text, size_t max_chars) {
  size_t end = 0;
  for (size_t chars = 0; end < text.size() && chars < max_chars; ++chars) {
    // Steps over whole characters so that a two-byte one is not cut in half; a lone lead byte at
    // the end counts as one byte, which keeps end within the text.
    end += static_cast<unsigned char>(text[end]) >= 0x81 && end + 1 < text.size() ? 2 : 1;
  }
  return end < text.size() ? std::string(text.substr(0, end)) + "..." : std::string(text);
}

const char* ImplausibleReport(const ReportRow& r) {
  if (r.correct < 0 || r.wrong < 0 || r.backspace < 0 || r.total_time < 0 || r.fid < 0) {
    return "a figure below zero";
  }
  if (r.total_time > kMaxRunMs) return "a run longer than a day";
  // Widened first, since three counts near 2147483647 would overflow a 32-bit sum.
  const int64_t keys = int64_t{r.correct} + r.wrong + r.backspace;
  // A run of 60000 ms may hold 60 + 30 * 60000 / 1000 = 1860 keys; 1861 are too many.
  if (keys > kKeysAtStart + kMaxKeysPerSecond * r.total_time / 1000) return "more keys than its time allows";
  return nullptr;
}

bool ReportBudget::Take(const ReportLimits& limits, bool result, int64_t now_ms) {
  const double seconds = static_cast<double>(std::max<int64_t>(0, now_ms - at_ms)) / 1000.0;
  at_ms = now_ms;
  if (reports < 0) reports = limits.report_burst;
  if (results < 0) results = limits.result_burst;
  // The refill comes before the test and is kept on a refusal, so a refused attempt costs nothing.
  // At the default rates 2 s bring back 8 reports, while one result takes 5 s to earn.
  reports = std::min(limits.report_burst, reports + seconds * limits.reports_per_second);
  results = std::min(limits.result_burst, results + seconds * limits.results_per_second);
  if (reports < 1 || (result && results < 1)) return false;
  reports -= 1;
  if (result) results -= 1;
  return true;
}

void Room::Connected(ConnectionId id, std::string address, int64_t now_ms) {
  Connection connection;
  connection.address = std::move(address);
  connection.last_heard_ms = now_ms;
  connection.budget.at_ms = now_ms;
  connections_[id] = std::move(connection);
}

bool Room::TakeReport(ConnectionId id, bool result, int64_t now_ms) {
  auto it = connections_.find(id);
  return it != connections_.end() && it->second.budget.Take(limits_, result, now_ms);
}

void Room::Disconnected(ConnectionId id) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  if (it->second.learner >= 0) {
    Learner& learner = learners_[it->second.learner];
    // Cleared only when the learner still points here, so that ending an old connection cannot
    // mark a learner on a newer one as gone.
    if (learner.connection == id) learner.connection = 0;
  }
  connections_.erase(it);
}

void Room::Heard(ConnectionId id, int64_t now_ms) {
  auto it = connections_.find(id);
  if (it != connections_.end()) it->second.last_heard_ms = now_ms;
}

LoginOutcome Room::Login(ConnectionId id, std::string_view login_code, std::string_view login_id) {
  LoginOutcome out;
  auto it = connections_.find(id);
  if (it == connections_.end() || login_id.empty() || !LoginFits(login_code, login_id)) return out;
  if (roster_ != nullptr && !roster_->Allows(login_code, login_id)) return out;
  Connection& connection = it->second;

  Learner* existing = Find(login_id);
  // A full lesson turns away new names only; a learner it knows can still come back.
  if (existing == nullptr && learners_.size() >= kMaxLessonLearners) return out;
  if (existing != nullptr && existing->connection != 0 && existing->connection != id) {
    const std::string* other = AddressOf(existing->connection);
    if (other != nullptr && *other != connection.address) {
      out.flag = kLoginNameInUse;
      out.other_address = *other;
      return out;
    }
    out.replaced = existing->connection;
  }
  // A connection that logs in under a new name leaves its old one behind.
  if (connection.learner >= 0 && learners_[connection.learner].login_id != login_id) {
    learners_[connection.learner].connection = 0;
  }
  // LearnerNamed may grow the vector and move the learners, so existing must not be used from here
  // on. The connection keeps an index rather than a pointer for the same reason.
  Learner& learner = LearnerNamed(login_id);
  learner.login_code = std::string(login_code);
  learner.address = connection.address;
  learner.connection = id;
  connection.learner = static_cast<int>(&learner - learners_.data());
  // Until the caller closes it, the old connection stays in the map but no longer speaks for the
  // learner.
  if (out.replaced != 0) connections_[out.replaced].learner = -1;
  out.flag = kLoginAccepted;
  return out;
}

Learner& Room::LearnerNamed(std::string_view login_id) {
  if (Learner* found = Find(login_id)) return *found;
  Learner fresh;
  fresh.login_id = std::string(login_id);
  return Restore(fresh);
}

Learner* Room::LearnerOn(ConnectionId id) {
  auto it = connections_.find(id);
  if (it == connections_.end() || it->second.learner < 0) return nullptr;
  Learner& learner = learners_[it->second.learner];
  return learner.connection == id ? &learner : nullptr;
}

Learner* Room::Find(std::string_view login_id) {
  auto it = by_name_.find(std::string(login_id));
  return it == by_name_.end() ? nullptr : &learners_[it->second];
}

Learner* Room::FindId(int id) {
  return id >= 1 && static_cast<size_t>(id) <= learners_.size() ? &learners_[static_cast<size_t>(id) - 1]
                                                                : nullptr;
}

// A name already in the room is returned as it stands and the argument's figures are ignored. A
// new one gets the next id and no connection, whatever the argument carries. Adding a learner may
// invalidate pointers handed out earlier.
Learner& Room::Restore(const Learner& learner) {
  if (Learner* found = Find(learner.login_id)) return *found;
  // Written before push_back, while the size is still the index the new learner will have.
  by_name_[learner.login_id] = static_cast<int>(learners_.size());
  learners_.push_back(learner);
  learners_.back().connection = 0;
  learners_.back().id = static_cast<int>(learners_.size());
  return learners_.back();
}

std::vector<ConnectionId> Room::Silent(int64_t now_ms, int64_t silence_ms) const {
  std::vector<ConnectionId> silent;
  for (const auto& [id, c] : connections_) {
    if (now_ms - c.last_heard_ms >= silence_ms) silent.push_back(id);
  }
  return silent;
}

// An empty list picks everyone and leaves unknown alone. Otherwise the result follows the list's
// order, a name given twice appears twice, and unknown is appended to, not cleared.
std::vector<Learner*> Room::SelectKnown(const std::vector<std::string>& login_ids,
                                        std::vector<std::string>* unknown) {
  std::vector<Learner*> chosen;
  if (login_ids.empty()) {
    for (Learner& l : learners_) chosen.push_back(&l);
    return chosen;
  }
  for (const std::string& name : login_ids) {
    Learner* l = Find(name);
    if (l == nullptr) {
      unknown->push_back(name);
    } else {
      chosen.push_back(l);
    }
  }
  return chosen;
}

std::vector<Learner*> Room::Select(const std::vector<std::string>& login_ids, std::vector<std::string>* unknown) {
  std::vector<Learner*> connected;
  for (Learner* l : SelectKnown(login_ids, unknown)) {
    // A known learner who is gone is dropped here without being reported in unknown.
    if (l->connection != 0) connected.push_back(l);
  }
  return connected;
}

std::vector<ConnectionId> Room::Connections() const {
  std::vector<ConnectionId> ids;
  for (const auto& [id, c] : connections_) ids.push_back(id);
  return ids;
}

const std::string* Room::AddressOf(ConnectionId id) const {
  auto it = connections_.find(id);
  return it == connections_.end() ? nullptr : &it->second.address;
}

}  // namespace quillmoor::classroom
