#include "platform/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace quillmoor {
namespace {

// Counting from process start keeps the first wrap-around 49 days away.
const std::chrono::steady_clock::time_point& ProcessStart() {
  static const auto start = std::chrono::steady_clock::now();
  return start;
}

class SteadyClock : public Clock {
 public:
  uint32_t TickCount() override {
    const auto elapsed = std::chrono::steady_clock::now() - ProcessStart();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  }

  // The steady clock is CLOCK_MONOTONIC; its coarse reading (a few ms
  // behind at most) costs a fraction of a precise one.
  uint32_t KeystrokeTick() override {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return TickCount();
    return static_cast<uint32_t>(static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 - start_ms_);
  }

  DateTime Now() override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    DateTime t;
    if (localtime_r(&now, &local) == nullptr) return t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    return t;
  }

 private:
  // The process start in whole ms of the same clock, for the keystroke tick.
  const int64_t start_ms_ =
      std::chrono::duration_cast<std::chrono::milliseconds>(ProcessStart().time_since_epoch()).count();
};

}  // namespace

std::string FormatDateTime(const DateTime& t) {
  char text[80];
  std::snprintf(text, sizeof(text), "%d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

Clock& SystemClock() {
  static SteadyClock clock;
  return clock;
}

}  // namespace quillmoor
