#pragma once

// The exercise page and window as a radicals drill sees them, recording what
// the drill asks of them.
#include <string>
#include <vector>

#include "keyboard/radicals_drill.h"

namespace quillmoor {

struct FakeDrillPage : RadicalsDrillPage {
  void OnTyped(uint16_t code, int32_t) override { typed_codes.push_back(code); }
  void Restart() override { ++restarts; }
  void TogglePause() override { ++pause_toggles; }
  // One entry per call, in order, so the size is the number of stops.
  void Stop(bool quiet) override { stops.push_back(quiet); }
  void PublishStats(const ExerciseStats& s) override { published = s; }
  void FlipKeyboard() override { ++flips; }
  void LeaveExercise() override { ++leaves; }
  std::string MaterialText() const override { return material; }
  int TimeLimitSeconds() const override { return limit; }
  bool ServerDriven() const override { return server; }

  std::vector<uint16_t> typed_codes;
  int restarts = 0, pause_toggles = 0, flips = 0, leaves = 0;
  std::vector<bool> stops;
  ExerciseStats published;
  std::string material;
  int limit = 600;
  bool server = false;
};

struct FakeDrillView : DrillView {
  void Repaint() override { ++repaints; }
  // Only the flag changes; nothing ticks by itself.
  void StartClock() override { clock_running = true; }
  void StopClock() override { clock_running = false; }
  void TakeFocus() override {}
  int repaints = 0;
  bool clock_running = false;
};

}  // namespace quillmoor
