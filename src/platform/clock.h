#pragma once

#include <cstdint>
#include <string>

namespace quillmoor {

// A moment of local time, as the program stores it: year with four digits,
// month 1-12, day 1-31, hour 0-23, minute and second 0-59.
struct DateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The program's date-time text, "%d-%02d-%02d %02d:%02d:%02d", e.g.
// "2006-03-05 08:07:09". Used for every stored time.
std::string FormatDateTime(const DateTime& t);

// Time as the program sees it: a millisecond tick counter and the local time.
// The system one is shared by the whole program; tests pass a FakeClock
// (platform/fake_clock.h) instead.
class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds on a steady counter (never set back). The value is 32 bits
  // wide and wraps around; take differences of two ticks in uint32_t.
  virtual uint32_t TickCount() = 0;

  // The tick counter as read for every keystroke: on the same scale as
  // TickCount, but it may be a few ms coarser, for a much cheaper read.
  virtual uint32_t KeystrokeTick() { return TickCount(); }

  // The current local time.
  virtual DateTime Now() = 0;

  // FormatDateTime(Now()).
  std::string NowText() { return FormatDateTime(Now()); }
};

// The system clock: the tick counter counts from the first call in the process,
// local time comes from the system's time zone. Safe to use from any thread.
Clock& SystemClock();

}  // namespace quillmoor
