/*
 * Holds results waiting in memory, in order, and mirrors them in a text file so that they outlast
 * a restart. Open sets the path and loads the file, so it comes first. Push normally appends one
 * line, while Drop and Relabel write the whole file anew. not_on_disk_ counts the results at the
 * end of the queue that the file lacks or holds outdated; until it is 0 nothing is appended, and
 * Persist tries the full rewrite again.
 */
#include "classroom/result_queue.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace quillmoor::classroom {
namespace {

// Hex keeps spaces and line breaks in the data from splitting a line. Empty text becomes "-",
// since reading with >> would skip an empty field and shift the rest.
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out.empty() ? "-" : out;
}

bool Unhex(const std::string& hex, std::string* out) {
  out->clear();
  if (hex == "-") return true;
  if (hex.size() % 2 != 0) return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    int value = 0;
    if (std::sscanf(hex.c_str() + i, "%2x", &value) != 1) return false;
    *out += static_cast<char>(value);
  }
  return true;
}

// ParseLine reads the fields in this same order, so the two change together.
std::string Line(const PendingResult& p) {
  const ReportRow& r = p.row;
  std::ostringstream out;
  out << Hex(p.key) << ' ' << p.lesson << ' ' << Hex(p.login_id) << ' ' << r.state << ' ' << r.fid << ' '
      << r.correct << ' ' << r.wrong << ' ' << r.backspace << ' ' << r.total_time << ' ' << Hex(p.at) << ' '
      << Hex(p.login_code) << '\n';
  return out.str();
}

bool ParseLine(const std::string& line, PendingResult* p) {
  std::istringstream in(line);
  // A line that ends after `at` leaves `code` at "-", which reads as an empty login_code.
  std::string key, login, at, code = "-";
  ReportRow& r = p->row;
  if (!(in >> key >> p->lesson >> login >> r.state >> r.fid >> r.correct >> r.wrong >> r.backspace >>
        r.total_time >> at)) {
    return false;
  }
  in >> code;  // not in the lines of earlier versions
  return Unhex(key, &p->key) && Unhex(login, &p->login_id) && Unhex(at, &p->at) &&
         Unhex(code, &p->login_code) && !p->key.empty();
}

// Writes all of `text` to the file opened with `flags` and syncs it.
bool WriteSynced(const std::string& path, const std::string& text, int flags) {
  const int fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  // write may take only part of the text, so it goes on from where the last call stopped.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool ok = done == text.size() && ::fsync(fd) == 0;
  // close comes first in the test so that the descriptor is released even after a failed write.
  return ::close(fd) == 0 && ok;
}

}  // namespace

bool ResultQueue::Open(const std::string& path) {
  path_ = path;
  pending_.clear();
  std::error_code ec;
  // No file means an empty queue, not an error.
  if (!std::filesystem::exists(path, ec)) return true;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    PendingResult p;
    if (ParseLine(line, &p)) pending_.push_back(std::move(p));
  }
  return true;
}

bool ResultQueue::Push(PendingResult result) {
  // Made before the move below empties `result`.
  const std::string line = Line(result);
  pending_.push_back(std::move(result));
  // Behind results held in memory it goes to the file with them, in order.
  if (not_on_disk_ == 0 && WriteSynced(path_, line, O_CREAT | O_APPEND)) return true;
  // A failed append may have left part of a line; the full rewrite replaces it. On false the
  // result is still queued in memory.
  ++not_on_disk_;
  return Persist();
}

bool ResultQueue::Drop(size_t count) {
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(std::min(count, pending_.size())));
  // The results missing from the file are the last ones: with 5 pending, 2 of them missing,
  // dropping 4 leaves 1 missing.
  not_on_disk_ = std::min(not_on_disk_, pending_.size());
  // A file left as it was still holds the dropped results: read again after
  // a restart they are passed over by their keys.
  return Rewrite();
}

bool ResultQueue::Relabel(int64_t from, int64_t to) {
  bool changed = false;
  for (PendingResult& p : pending_) {
    if (p.lesson != from) continue;
    p.lesson = to;
    changed = true;
  }
  if (!changed || Rewrite()) return true;
  not_on_disk_ = pending_.size();  // the file still has the old label: Persist writes it again
  return false;
}

bool ResultQueue::Persist() { return not_on_disk_ == 0 || Rewrite(); }

bool ResultQueue::Rewrite() {
  std::error_code ec;
  if (pending_.empty()) {
    std::filesystem::remove(path_, ec);
    if (!ec) not_on_disk_ = 0;
    return !ec;
  }
  std::string text;
  for (const PendingResult& p : pending_) text += Line(p);
  const std::string temporary = path_ + ".new";
  if (!WriteSynced(temporary, text, O_CREAT | O_TRUNC)) {
    std::filesystem::remove(temporary, ec);  // a part-written copy takes room the disk lacks
    return false;
  }
  // The rename swaps in a complete, synced copy, so a crash before it leaves the old file whole.
  std::filesystem::rename(temporary, path_, ec);
  if (!ec) not_on_disk_ = 0;
  return !ec;
}

// Joins room, microseconds and 16 random hex digits with slashes, so two results made in the same
// microsecond still differ by the random part.
std::string NewResultKey(const std::string& room) {
  static std::mt19937_64 random{std::random_device{}()};
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  char tail[40];
  std::snprintf(tail, sizeof tail, "/%lld/%016llx", static_cast<long long>(micros),
                static_cast<unsigned long long>(random()));
  return room + tail;
}

}  // namespace quillmoor::classroom
