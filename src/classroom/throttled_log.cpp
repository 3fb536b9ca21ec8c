/*
 * Limits how many lines a window of time lets into the log, and reports the dropped ones with the
 * next line written.
 */
#include "classroom/throttled_log.h"

namespace quillmoor::classroom {

bool ThrottledLog::Say(const std::string& line, int64_t now_ms) {
  // INT64_MIN means no window yet; testing it first keeps the subtraction from overflowing.
  if (window_start_ms_ == INT64_MIN || now_ms - window_start_ms_ >= kWindowMs) {
    window_start_ms_ = now_ms;
    written_ = 0;
  }
  if (written_ >= kLinesPerWindow) {
    ++held_back_;
    return false;
  }
  ++written_;
  if (held_back_ > 0) {
    std::fprintf(out_, "quillmoor-classroom: %s (and %lld more like it before)\n", line.c_str(),
                 static_cast<long long>(held_back_));
    held_back_ = 0;
  } else {
    std::fprintf(out_, "quillmoor-classroom: %s\n", line.c_str());
  }
  std::fflush(out_);
  return true;
}

}  // namespace quillmoor::classroom
