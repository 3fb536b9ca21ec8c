#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quillmoor {

// What one row of keystroke statistics counts: a key of the keyboard (English,
// keypad and symbol material), a Chinese character (Chinese and Wubi
// material) or one letter of a Wubi code (the keys of a code, Wubi only).
enum class UnitKind : int32_t { kKey = 0, kCharacter = 1, kCodeLetter = 2 };

// Time from the previous keystroke, in buckets: bucket i holds intervals below
// kTimeBucketLimits[i] ms (and at or above the limit before it); the last
// bucket holds the rest. Fine enough for a median within one bucket.
inline constexpr int kTimeBuckets = 12;
inline constexpr std::array<int, kTimeBuckets - 1> kTimeBucketLimits = {100, 150, 200,  250,  300, 400,
                                                                        500, 700, 1000, 1500, 2500};
// A longer pause (a look away, a question) is not a keystroke time at all.
inline constexpr int kMaxTimedInterval = 10000;

int TimeBucketOf(uint32_t ms);

// The keystroke statistics of one unit in one run (one row of KeyStats), or
// of many runs summed. Unit is GBK: one byte for a key (letters lower case;
// "\r" for Enter), two for a character.
struct UnitStats {
  UnitKind Kind = UnitKind::kKey;
  std::string Unit;
  int32_t Attempts = 0;     // times the unit was expected and something typed
  int32_t Errors = 0;       // attempts that typed something else
  int32_t Corrections = 0;  // backspaces that took back a typing of the unit
  int64_t TimeSum = 0;      // ms, over the Timed attempts
  int32_t Timed = 0;        // attempts with a time (not the first of a run, not after a pause)
  std::array<int32_t, kTimeBuckets> Histogram{};
  // What was typed instead (GBK unit, count), most frequent first.
  std::vector<std::pair<std::string, int32_t>> Typos;

  void Add(const UnitStats& other);
  // Counts one typo, keeping the list most frequent first (whole while a run
  // is counted: a cut here would drop every newcomer, as it starts at 1).
  void AddTypo(const std::string& typed, int32_t count = 1);
  // Median interval from the histogram (linear inside its bucket); 0 untimed.
  double MedianMs() const;
  double ErrorRate() const { return Attempts > 0 ? static_cast<double>(Errors) / Attempts : 0.0; }

  bool operator==(const UnitStats&) const = default;
};

// A typo column keeps this many of the most frequent; more tell the learner
// nothing new.
inline constexpr size_t kKeptTypos = 6;
// The list a typo column holds (the first kKeptTypos): "CODE=N" items, CODE four hex digits of the
// typed unit's bytes (a key: 00 and the byte), separated by spaces.
std::string EncodeTypos(const std::vector<std::pair<std::string, int32_t>>& typos);
std::vector<std::pair<std::string, int32_t>> DecodeTypos(const std::string& text);
// The histogram column: the bucket counts separated by commas.
std::string EncodeHistogram(const std::array<int32_t, kTimeBuckets>& histogram);
std::array<int32_t, kTimeBuckets> DecodeHistogram(const std::string& text);

}  // namespace quillmoor
