#pragma once

// For tests: a unit's statistics as if typed `attempts` times, `errors` of
// them wrong, each in `ms`.
#include "store/key_stat_record.h"

namespace quillmoor::testing {

inline UnitStats TypedUnit(UnitKind kind, const std::string& unit, int attempts, int errors, uint32_t ms) {
  UnitStats u;
  u.Kind = kind;
  u.Unit = unit;
  u.Attempts = attempts;
  u.Errors = errors;
  u.Timed = attempts;
  u.TimeSum = static_cast<int64_t>(ms) * attempts;
  u.Histogram[static_cast<size_t>(TimeBucketOf(ms))] = attempts;
  return u;
}

}  // namespace quillmoor::testing
