#include "platform/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace quillmoor {
namespace {

class SteadyClock : public Clock {
 public:
  uint32_t TickCount() override {
    // Counting from process start keeps the first wrap-around 49 days away.
    static const auto start = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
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
