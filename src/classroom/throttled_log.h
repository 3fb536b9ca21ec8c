#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace quillmoor::classroom {

// A log of refusals that one hostile machine can make by the thousand: the
// first lines of each ten seconds are written, and the ones held back are
// counted in the next line that is. Times are ms on the caller's steady clock.
class ThrottledLog {
 public:
  static constexpr int64_t kWindowMs = 10000;
  static constexpr int kLinesPerWindow = 10;

  explicit ThrottledLog(std::FILE* out = stderr) : out_(out) {}

  // True when the line was written.
  bool Say(const std::string& line, int64_t now_ms);
  int64_t HeldBack() const { return held_back_; }

 private:
  std::FILE* out_;
  int64_t window_start_ms_ = INT64_MIN;
  int written_ = 0;
  int64_t held_back_ = 0;
};

}  // namespace quillmoor::classroom
