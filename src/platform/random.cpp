#include "platform/random.h"

#include <ctime>

#include "platform/clock.h"

namespace quillmoor {

int Random::Next() {
  // The linear congruential generator of the C standard's example rand(),
  // computed modulo 2^32.
  state_ = state_ * 1103515245u + 12345u;
  return static_cast<int>((state_ / 65536u) % 32768u);
}

void SeedFromClock(Random& random, Clock& clock) {
  const DateTime now = clock.Now();
  random.Seed(static_cast<uint32_t>(((now.day * 24 + now.hour) * 60 + now.minute) * 60 + now.second) ^
              clock.TickCount());
}

Random& SystemRandom() {
  static Random random(static_cast<uint32_t>(std::time(nullptr)));
  return random;
}

}  // namespace quillmoor
