#pragma once

#include <string>

#include "keyboard/radicals_drill.h"

namespace quillmoor {

class ExercisePage;
class PracticeHost;

// The exercise page as a drill window reaches it: the page's own operations,
// Restart with flags 0, the drill's counters put over the page's before they
// are published, and Esc posted to the host as its leave command. Serves
// every drill (a RadicalsDrillPage is a DrillPage). The page and host must
// outlive it.
class DrillPageAdapter : public RadicalsDrillPage {
 public:
  DrillPageAdapter(ExercisePage& page, PracticeHost& host) : page_(page), host_(host) {}

  void OnTyped(uint16_t code, int32_t delta) override;
  void Restart() override;
  void TogglePause() override;
  void Stop(bool quiet) override;
  void PublishStats(const ExerciseStats& stats) override;
  void FlipKeyboard() override;
  void LeaveExercise() override;
  bool ServerDriven() const override;
  void OpenSettings() override;
  std::string MaterialText() const override;
  int TimeLimitSeconds() const override;
  int AssignedSeconds() const override;

 private:
  ExercisePage& page_;
  PracticeHost& host_;
};

}  // namespace quillmoor
