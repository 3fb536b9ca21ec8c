#pragma once

#include <cstdint>

namespace quillmoor {

class Clock;

// Pseudo-random numbers with the rand/srand contract: Next() gives values from
// 0 to kMax; Seed(s) restarts the sequence, so the same seed always gives the
// same numbers, and a fresh generator behaves as if seeded with 1. The
// operations are virtual so that a test can also script the values outright.
// Not safe to share between threads without a lock.
class Random {
 public:
  static constexpr int kMax = 32767;

  explicit Random(uint32_t seed = 1) : state_(seed) {}
  virtual ~Random() = default;

  // srand.
  virtual void Seed(uint32_t seed) { state_ = seed; }

  // rand: 0 to kMax.
  virtual int Next();

 private:
  uint32_t state_;
};

// "Seeded with the current time": the local time to the second, mixed with
// the tick counter so that two seeds in the same second differ.
void SeedFromClock(Random& random, Clock& clock);

// The program's generator, seeded with the current time on first use. Used by
// the user-interface thread only; tests that need known values seed it.
Random& SystemRandom();

}  // namespace quillmoor
