#pragma once

#include <deque>
#include <string>

#include "net/protocol.h"

namespace quillmoor::classroom {

// A result on its way to the store, with the key that makes writing it twice
// harmless.
struct PendingResult {
  std::string key;  // unique in the school: room, time and a random part
  int64_t lesson = 0;    // its key; below zero: the number of a lesson not yet stored
  std::string login_id;  // GBK
  ReportRow row;
  std::string at;          // local time text
  std::string login_code;  // GBK
};

// The results not yet in the store, oldest first, kept in a file so that
// neither a lost database nor a restart of the server loses one. The file
// holds one result a line (texts hex-coded); every change is written through
// and flushed to the disk before it returns. When the disk is full even for
// the file, results are held in memory (NotOnDisk) and written with the next
// change that succeeds, or by Persist.
class ResultQueue {
 public:
  // Reads what an earlier run left in the file `path` (UTF-8). False when the
  // file exists but cannot be read; a damaged line is skipped.
  bool Open(const std::string& path);

  // Keeps the result; false when it could not be put on the disk (it is then
  // held in memory).
  bool Push(PendingResult result);
  // Files the results of lesson `from` under `to`.
  bool Relabel(int64_t from, int64_t to);
  // Removes the oldest `count` results.
  bool Drop(size_t count);
  // Writes the results held in memory to the file; true when none is left.
  bool Persist();
  // The newest results that are held in memory only.
  size_t NotOnDisk() const { return not_on_disk_; }

  const std::deque<PendingResult>& Pending() const { return pending_; }
  size_t size() const { return pending_.size(); }

 private:
  bool Rewrite();

  std::string path_;
  std::deque<PendingResult> pending_;
  size_t not_on_disk_ = 0;
};

// A fresh result key for `room`: the time in microseconds and 64 random bits.
std::string NewResultKey(const std::string& room);

}  // namespace quillmoor::classroom
