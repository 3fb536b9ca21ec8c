/*
 * Turns counted keystroke statistics into a ranking of what the learner types worst, and into
 * labels, a result line, trends and sums per finger. Both forms of Summarise merge their input by
 * kind and unit in a map, then fill in median, error rate and confidence and sort; Weakest and
 * WeakestLine rely on that order and just filter or cut. RowOfUnit and UnitOfRow carry a unit to a
 * flat row and back. No state is kept between calls.
 */
#include "exercise/key_analysis.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "keyboard/key_tables.h"
#include "platform/gbk.h"
#include "store/settings.h"

namespace quillmoor {
namespace {

// Accuracy without errors is 1 over its target, about 1.05 at 95 percent, so it reaches this cap
// only with targets of 50 percent or less.
constexpr double kCap = 2.0;

void Complete(UnitSummary& s, const KeyTargets& targets) {
  s.MedianMs = s.Stats.MedianMs();
  s.ErrorRate = s.Stats.ErrorRate();
  s.Confidence = Confidence(s.Stats, targets);
}

// Confidence has to be filled in before the sort, which compares it. The summaries are moved out,
// so the map is spent afterwards; both callers pass a local one.
std::vector<UnitSummary> Ranked(std::map<std::pair<int, std::string>, UnitSummary>& by_unit,
                                const KeyTargets& targets) {
  std::vector<UnitSummary> ranked;
  ranked.reserve(by_unit.size());
  for (auto& [key, summary] : by_unit) {
    Complete(summary, targets);
    ranked.push_back(std::move(summary));
  }
  // The map delivers units ordered by kind and bytes, and the stable sort keeps that order among
  // full ties, so equal input gives an equal ranking.
  std::stable_sort(ranked.begin(), ranked.end(), [](const UnitSummary& a, const UnitSummary& b) {
    // Compared exactly: a tolerance would make "equal" non-transitive, which a sort comparison
    // must not be.
    if (a.Confidence != b.Confidence) return a.Confidence < b.Confidence;
    if (a.Stats.Errors != b.Stats.Errors) return a.Stats.Errors > b.Stats.Errors;
    return a.Stats.Attempts > b.Stats.Attempts;
  });
  return ranked;
}

void AddTo(std::map<std::pair<int, std::string>, UnitSummary>& by_unit, const UnitStats& u) {
  UnitSummary& s = by_unit[{static_cast<int>(u.Kind), u.Unit}];
  // The lookup above has just created an empty summary if the unit is new; it takes its kind and
  // text from its first row.
  if (s.Stats.Attempts == 0 && s.Stats.Unit.empty()) {
    s.Stats.Kind = u.Kind;
    s.Stats.Unit = u.Unit;
  }
  s.Stats.Add(u);
}

}  // namespace

KeyTargets TargetsOf(const Settings& settings) {
  return KeyTargets{settings.TargetSpeed, settings.TargetChineseSpeed, settings.TargetAccuracy};
}

double KeyTargets::TargetMs(UnitKind kind) const {
  // The floor of 1 keeps a speed of zero or less from breaking the division. 150 keys a minute
  // give 400 ms, 40 characters give 1500 ms.
  const int per_minute = std::max(1, kind == UnitKind::kCharacter ? CharSpeed : KeySpeed);
  return 60000.0 / per_minute;
}

double Confidence(const UnitStats& stats, const KeyTargets& targets) {
  if (stats.Attempts <= 0) return 0.0;
  // The lower bound of 1 percent prevents a division by zero.
  const double accuracy_target = std::clamp(targets.Accuracy, 1, 100) / 100.0;
  const double accuracy = std::min(kCap, (1.0 - stats.ErrorRate()) / accuracy_target);
  const double median = stats.MedianMs();
  if (stats.Timed == 0 || median <= 0) return accuracy;
  const double speed = std::min(kCap, targets.TargetMs(stats.Kind) / median);
  // With the default targets, a key with 1 error in 10 attempts has accuracy 0.9 / 0.95, about
  // 0.95; a median of 500 ms gives speed 400 / 500 = 0.8, which is the result.
  return std::min(speed, accuracy);
}

std::vector<UnitSummary> Summarise(const std::vector<RunUnitStats>& rows, const KeyTargets& targets) {
  std::map<std::pair<int, std::string>, UnitSummary> by_unit;
  for (const RunUnitStats& row : rows) AddTo(by_unit, row.Stats);
  return Ranked(by_unit, targets);
}

std::vector<UnitSummary> Summarise(const std::vector<UnitStats>& units, const KeyTargets& targets) {
  std::map<std::pair<int, std::string>, UnitSummary> by_unit;
  for (const UnitStats& u : units) AddTo(by_unit, u);
  return Ranked(by_unit, targets);
}

// Does not sort: it takes the first matches, so `ranked` must already be in the order Summarise
// gives. A count of 0 returns an empty list.
std::vector<UnitSummary> Weakest(const std::vector<UnitSummary>& ranked, const UnitKind* kind, size_t count,
                                 int min_attempts) {
  std::vector<UnitSummary> weakest;
  for (const UnitSummary& s : ranked) {
    if (weakest.size() >= count) break;
    if (kind != nullptr && s.Stats.Kind != *kind) continue;
    if (s.Stats.Attempts < min_attempts) continue;
    // Space and Enter are typed with the thumb and the little finger between
    // words: they are no key to drill.
    if (s.Stats.Kind == UnitKind::kKey && (s.Stats.Unit == " " || s.Stats.Unit == "\r")) continue;
    weakest.push_back(s);
  }
  return weakest;
}

// The time sum is held at INT32_MAX before the cast to int, so a very large one saturates instead
// of wrapping.
KeyStatRow RowOfUnit(const UnitStats& u) {
  return KeyStatRow{static_cast<int>(u.Kind),
                    u.Unit,
                    u.Attempts,
                    u.Errors,
                    u.Corrections,
                    static_cast<int>(std::min<int64_t>(u.TimeSum, INT32_MAX)),
                    u.Timed,
                    EncodeHistogram(u.Histogram),
                    EncodeTypos(u.Typos)};
}

UnitStats UnitOfRow(const KeyStatRow& row) {
  UnitStats u;
  // The numbers must agree with the enum values RowOfUnit casts. Any other number is read as a
  // key.
  u.Kind = row.kind == 1 ? UnitKind::kCharacter : row.kind == 2 ? UnitKind::kCodeLetter : UnitKind::kKey;
  u.Unit = row.unit;
  u.Attempts = row.attempts;
  u.Errors = row.errors;
  u.Corrections = row.corrections;
  u.TimeSum = row.time_sum;
  u.Timed = row.timed;
  u.Histogram = DecodeHistogram(row.histogram);
  u.Typos = DecodeTypos(row.typos);
  return u;
}

std::string UnitLabel(const UnitStats& stats) {
  // A Chinese character falls through and is shown as it is, as are digits and punctuation.
  if (stats.Kind != UnitKind::kCharacter && stats.Unit.size() == 1) {
    const char c = stats.Unit[0];
    if (c == ' ') return Gbk("空格");
    if (c == '\r') return Gbk("回车");
    if (c >= 'a' && c <= 'z') return std::string(1, AsciiUpper(c));
  }
  return stats.Unit;
}

std::string WeakestLine(const std::vector<UnitStats>& units, const KeyTargets& targets) {
  std::string line;
  // Two attempts are required, so a unit typed just once is not named here.
  for (const UnitSummary& s : Weakest(Summarise(units, targets), nullptr, 3, 2)) {
    // The list rises in confidence, so nothing after the first mastered unit can be weak.
    if (s.Confidence >= 1.0) break;
    if (!line.empty()) line += Gbk("　");
    line += UnitLabel(s.Stats);
    // A unit without errors meets any accuracy target, so if it is weak it is for its speed, and
    // its median is shown instead, rounded to whole milliseconds.
    if (s.Stats.Errors > 0) {
      line +=
          Gbk("（错 ") + std::to_string(s.Stats.Errors) + "/" + std::to_string(s.Stats.Attempts) + Gbk("）");
    } else {
      line += Gbk("（慢，约 ") + std::to_string(static_cast<int>(s.MedianMs + 0.5)) + Gbk(" 毫秒）");
    }
  }
  return line.empty() ? Gbk("这次没有明显的薄弱键") : line;
}

std::vector<TrendPoint> TrendOf(const std::vector<RunUnitStats>& rows, UnitKind kind,
                                const std::string& unit) {
  std::map<std::string, UnitStats> by_date;
  for (const RunUnitStats& row : rows) {
    // A start time shorter than the ten characters of a date cannot be assigned to a day and is
    // skipped.
    if (row.Stats.Kind != kind || row.Stats.Unit != unit || row.StartTime.size() < 10) continue;
    by_date[row.StartTime.substr(0, 10)].Add(row.Stats);
  }
  std::vector<TrendPoint> trend;
  // Dates written year first sort as text in time order, so walking the map gives the oldest
  // first.
  for (const auto& [date, stats] : by_date) {
    trend.push_back({date, stats.Attempts, stats.ErrorRate(), stats.MedianMs()});
  }
  return trend;
}

std::vector<FingerFigures> PerFinger(const std::vector<UnitSummary>& units) {
  std::vector<FingerFigures> fingers(kFingerCount);
  for (const UnitSummary& s : units) {
    if (s.Stats.Kind != UnitKind::kKey || s.Stats.Unit.size() != 1) continue;
    // A key listed for several fingers counts in full for each, so the finger totals may add up to
    // more than the attempts.
    for (int f : FingersOf(HandMode::kTwoHands, static_cast<unsigned char>(s.Stats.Unit[0]))) {
      fingers[static_cast<size_t>(f)].Attempts += s.Stats.Attempts;
      fingers[static_cast<size_t>(f)].Errors += s.Stats.Errors;
    }
  }
  return fingers;
}

}  // namespace quillmoor
