#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "exercise/exercise_stats.h"

namespace quillmoor {

// Speed, accuracy, time and progress derived from ExerciseStats for each place
// that shows them. Every place has its own guards and formats on purpose. All
// texts are GBK.

// What a speed counts per minute: characters (字/分), or, in the drills that
// count whole answers or words, those (题/分, 词/分).
enum class SpeedUnit { kCharacters, kAnswers, kWords };

// How a practice function shows its figures: the speed's unit, and whether
// progress through the material means anything (not where the material is
// never shown, as in free input).
struct PanelStyle {
  SpeedUnit unit = SpeedUnit::kCharacters;
  bool progress = true;
};

// Statistics panel of the practice host.
struct PanelFigures {
  std::string speed;     // "%d字/分", truncated toward zero; 0 when no time ran
  std::string accuracy;  // "%0.2f%%", no typed characters count as 1
  std::string correct;   // "%d"
  std::string wrong;     // "%d"
  std::string time;      // "%02d:%02d" minutes and seconds
  std::string progress;  // "%0.2f%%"; empty (not drawn) without material
};
PanelFigures PanelFiguresOf(const ExerciseStats& stats, PanelStyle style = {});
// The six figures in the panel's order: speed, accuracy, correct, wrong,
// time, progress.
std::array<std::string, 6> PanelTexts(const ExerciseStats& stats, PanelStyle style = {});

// Result dialog.
struct ResultFigures {
  std::string correct;   // "%d"
  std::string wrong;     // "%d"
  std::string time;      // "%d秒", whole seconds
  std::string accuracy;  // "%.2f%%"; empty when nothing was typed
  std::string speed;     // "%.2f字/分"; empty when no time ran
};
ResultFigures ResultFiguresOf(const ExerciseStats& stats, SpeedUnit unit = SpeedUnit::kCharacters);

// Score list of the score viewer, and the export file (same values, the speed
// without its unit).
struct ScoreFigures {
  std::string speed;     // list "%.2f字／分", export "%.2f"; 0 when no time ran
  std::string accuracy;  // "%.2f%%", no typed characters count as 1
  std::string total;     // Correct + Wrong, "%d"
  std::string time;      // whole seconds, "%d"
};
ScoreFigures ScoreListFiguresOf(const ExerciseStats& stats);
ScoreFigures ExportFiguresOf(const ExerciseStats& stats);

// The score list's figures as numbers, for places that keep them unformatted
// (the classroom server): characters per minute (0 when no time ran) and the
// percentage of correct characters (no typed characters count as 1).
double ScoreSpeed(int32_t correct, int32_t total_time_ms);
double ScoreAccuracy(int32_t correct, int32_t wrong);
// The statistics panel's progress as a number: typed characters per cell of
// the material, in percent (material_chars > 0).
double ProgressPercent(int32_t correct, int32_t wrong, int32_t material_chars);

// Speed for the score graph in integer arithmetic (characters per minute, 0
// when no time ran).
int64_t GraphSpeed(int32_t correct, int32_t total_time_ms);

}  // namespace quillmoor
