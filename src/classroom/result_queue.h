#pragma once

#include <deque>
#include <string>

#include "net/protocol.h"

namespace quillmoor::classroom {

// A result on its way to the store, with the key that makes writing it twice
// harmless.
struct PendingResult {
  std::string key;  // unique in the school: room, time and a random part
  int64_t lesson = 0;
  std::string login_id;  // GBK
  ReportRow row;
  std::string at;  // local time text
};

// The results not yet in the store, oldest first, kept in a file so that
// neither a lost database nor a restart of the server loses one. The file
// holds one result a line (texts hex-coded); every change is written through
// and flushed to the disk before it returns.
class ResultQueue {
 public:
  // Reads what an earlier run left in the file `path` (UTF-8). False when the
  // file exists but cannot be read; a damaged line is skipped.
  bool Open(const std::string& path);

  // False when the result could not be put on the disk.
  bool Push(PendingResult result);
  // Removes the oldest `count` results.
  bool Drop(size_t count);

  const std::deque<PendingResult>& Pending() const { return pending_; }
  size_t size() const { return pending_.size(); }

 private:
  bool Rewrite();

  std::string path_;
  std::deque<PendingResult> pending_;
};

// A fresh result key for `room`: the time in microseconds and 64 random bits.
std::string NewResultKey(const std::string& room);

}  // namespace quillmoor::classroom
