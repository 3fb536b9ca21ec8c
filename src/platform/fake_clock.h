#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace quillmoor {

// A clock for tests: the tick counter and the local time stand still until the
// test moves them.
class FakeClock : public Clock {
 public:
  uint32_t TickCount() override { return tick_; }
  DateTime Now() override { return now_; }

  void SetTickCount(uint32_t ms) { tick_ = ms; }
  // Moves the tick counter on by `ms` (wrapping as the real one does). The
  // local time is left alone; set it with SetNow.
  void Advance(uint32_t ms) { tick_ += ms; }
  void SetNow(const DateTime& t) { now_ = t; }

 private:
  uint32_t tick_ = 0;
  DateTime now_{2006, 3, 5, 8, 7, 9};
};

}  // namespace quillmoor
