#include "exercise/figures.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "platform/gbk.h"

namespace quillmoor {
namespace {

std::string Format(const char* format, ...) {
  char buffer[128];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

const std::string& PerMinute(SpeedUnit unit = SpeedUnit::kCharacters) {
  static const std::string characters = Gbk("字/分");
  static const std::string answers = Gbk("题/分");
  static const std::string words = Gbk("词/分");
  switch (unit) {
    case SpeedUnit::kAnswers: return answers;
    case SpeedUnit::kWords: return words;
    case SpeedUnit::kCharacters: break;
  }
  return characters;
}
const std::string& PerMinuteFullWidth() {
  static const std::string text = Gbk("字／分");
  return text;
}
const std::string& Seconds() {
  static const std::string text = Gbk("秒");
  return text;
}

// Truncation toward zero that cannot leave the int range.
int TruncateToInt(double value) {
  if (!(value == value)) return 0;
  if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// Correct + Wrong without int32 overflow.
int64_t Typed(const ExerciseStats& s) { return int64_t{s.Correct} + s.Wrong; }

double AccuracyGuarded(const ExerciseStats& s) { return ScoreAccuracy(s.Correct, s.Wrong); }

ScoreFigures ScoreFiguresWith(const ExerciseStats& s, bool with_unit) {
  ScoreFigures f;
  f.speed = Format("%.2f", ScoreSpeed(s.Correct, s.TotalTime));
  if (with_unit) f.speed += PerMinuteFullWidth();
  f.accuracy = Format("%.2f%%", AccuracyGuarded(s));
  f.total = Format("%lld", static_cast<long long>(Typed(s)));
  f.time = Format("%d", s.TotalTime / 1000);
  return f;
}

}  // namespace

std::array<std::string, 6> PanelTexts(const ExerciseStats& stats, PanelStyle style) {
  PanelFigures f = PanelFiguresOf(stats, style);
  return {std::move(f.speed), std::move(f.accuracy), std::move(f.correct),
          std::move(f.wrong), std::move(f.time),     std::move(f.progress)};
}

PanelFigures PanelFiguresOf(const ExerciseStats& s, PanelStyle style) {
  PanelFigures f;
  // Before any time has run (the first keys before the clock's first tick, a
  // drill that counts whole seconds) there is no speed yet: 0, not a
  // quotient by 1 ms.
  f.speed = Format("%d", TruncateToInt(ScoreSpeed(s.Correct, s.TotalTime))) + PerMinute(style.unit);
  f.accuracy = Format("%0.2f%%", AccuracyGuarded(s));
  f.correct = Format("%d", s.Correct);
  f.wrong = Format("%d", s.Wrong);
  f.time = Format("%02d:%02d", s.TotalTime / 60000, (s.TotalTime % 60000) / 1000);
  if (style.progress && s.MaterialChars > 0) {
    f.progress = Format("%0.2f%%", ProgressPercent(s.Correct, s.Wrong, s.MaterialChars));
  }
  return f;
}

ResultFigures ResultFiguresOf(const ExerciseStats& s, SpeedUnit unit) {
  ResultFigures f;
  f.correct = Format("%d", s.Correct);
  f.wrong = Format("%d", s.Wrong);
  f.time = Format("%d", s.TotalTime / 1000) + Seconds();
  if (Typed(s) > 0) {
    f.accuracy = Format("%.2f%%", s.Correct * 100.0 / static_cast<double>(Typed(s)));
  }
  if (s.TotalTime > 0) {
    f.speed = Format("%.2f", s.Correct * 60.0 / (s.TotalTime * 0.001)) + PerMinute(unit);
  }
  return f;
}

ScoreFigures ScoreListFiguresOf(const ExerciseStats& s) { return ScoreFiguresWith(s, true); }
ScoreFigures ExportFiguresOf(const ExerciseStats& s) { return ScoreFiguresWith(s, false); }

double ScoreSpeed(int32_t correct, int32_t total_time_ms) {
  return total_time_ms > 0 ? correct * 60000.0 / total_time_ms : 0.0;
}

double ScoreAccuracy(int32_t correct, int32_t wrong) {
  const int64_t typed = int64_t{correct} + wrong;
  return correct * 100.0 / static_cast<double>(typed > 0 ? typed : 1);
}

double ProgressPercent(int32_t correct, int32_t wrong, int32_t material_chars) {
  return static_cast<double>(int64_t{correct} + wrong) * 100.0 / material_chars;
}

int64_t GraphSpeed(int32_t correct, int32_t total_time_ms) {
  // A run without time is drawn at 0, as the list shows it; a quotient by
  // 1 ms would set the scale and flatten every other run.
  if (total_time_ms <= 0) return 0;
  // 64-bit: Correct x 60000 leaves the int32 range from 35,792 characters on.
  return int64_t{correct} * 60000 / total_time_ms;
}

}  // namespace quillmoor
