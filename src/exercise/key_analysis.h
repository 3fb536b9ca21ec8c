#pragma once

#include <string>
#include <vector>

#include "net/protocol.h"
#include "store/key_stats_store.h"

namespace quillmoor {

// How fast and how accurately a unit must be typed to count as mastered.
struct KeyTargets {
  int KeySpeed = 150;  // keys per minute
  int CharSpeed = 40;  // Chinese characters per minute
  int Accuracy = 95;   // percent typed right
  // The interval a unit of this kind is to be typed in, ms.
  double TargetMs(UnitKind kind) const;
};

struct Settings;
// The targets set.ini gives.
KeyTargets TargetsOf(const Settings& settings);

// Fewer attempts than this tell too little to call a unit mastered.
inline constexpr int kMinAttempts = 5;

// Confidence of a unit: the smaller of its speed (target interval over its
// median interval) and its accuracy (share typed right over the target),
// each capped at 2. 1 or more means mastered; 0 without attempts. A unit
// without a timed attempt is judged by its accuracy alone.
double Confidence(const UnitStats& stats, const KeyTargets& targets);

// One unit over many runs.
struct UnitSummary {
  UnitStats Stats;  // summed over the runs
  double MedianMs = 0;
  double ErrorRate = 0;
  double Confidence = 0;
};

// Sums the rows per unit and orders them weakest first: lowest confidence,
// then most errors, then most attempts.
std::vector<UnitSummary> Summarise(const std::vector<RunUnitStats>& rows, const KeyTargets& targets);
std::vector<UnitSummary> Summarise(const std::vector<UnitStats>& units, const KeyTargets& targets);

// The `count` weakest units of one kind (all kinds when `kind` is null) that
// were typed at least `min_attempts` times.
std::vector<UnitSummary> Weakest(const std::vector<UnitSummary>& ranked, const UnitKind* kind, size_t count,
                                 int min_attempts = 1);

// A unit as the learner reads it (GBK): a letter key upper case, "空格",
// "回车", a character as it is.
std::string UnitLabel(const UnitStats& stats);

// The run's three weakest units for the result dialog (GBK), e.g.
// "R（错 7/7）　G（慢，约 1500 毫秒）"; a note when none is weak.
std::string WeakestLine(const std::vector<UnitStats>& units, const KeyTargets& targets);

// A unit's statistics as a classroom report carries them, and back.
KeyStatRow RowOfUnit(const UnitStats& stats);
UnitStats UnitOfRow(const KeyStatRow& row);

// One date of a unit's trend.
struct TrendPoint {
  std::string Date;  // "YYYY-MM-DD"
  int Attempts = 0;
  double ErrorRate = 0;
  double MedianMs = 0;
};

// The unit's figures per date of the runs (oldest first).
std::vector<TrendPoint> TrendOf(const std::vector<RunUnitStats>& rows, UnitKind kind,
                                const std::string& unit);

// Attempts and errors per finger (0-9, left little finger to right little
// finger) of the key units.
struct FingerFigures {
  int Attempts = 0;
  int Errors = 0;
};
std::vector<FingerFigures> PerFinger(const std::vector<UnitSummary>& units);

}  // namespace quillmoor
