#include "platform/random.h"

#include <ctime>

namespace quillmoor {

int Random::Next() {
  // The linear congruential generator of the C standard's example rand(),
  // computed modulo 2^32.
  state_ = state_ * 1103515245u + 12345u;
  return static_cast<int>((state_ / 65536u) % 32768u);
}

Random& SystemRandom() {
  static Random random(static_cast<uint32_t>(std::time(nullptr)));
  return random;
}

}  // namespace quillmoor
