#pragma once

// A drill page that records what a drill asks of it, a scripted generator, a
// fake clock and a scripted prompter: the surroundings of a drill in core
// tests.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "app/test_prompter.h"
#include "drills/drill_run.h"
#include "platform/fake_clock.h"
#include "platform/random.h"

namespace quillmoor::testing {

class RecordingPage : public DrillPage {
 public:
  void TogglePause() override {
    calls.push_back("pause");
    paused = !paused;
  }
  void Stop(bool quiet) override {
    calls.push_back(quiet ? "stop quiet" : "stop");
    ++stops;
  }
  void Restart() override { calls.push_back("restart"); }
  void OnTyped(uint16_t code, int32_t delta) override {
    typed.push_back(static_cast<char>(code >> 8));
  }
  void PublishStats(const ExerciseStats& s) override {
    stats = s;
    ++published;
  }
  void FlipKeyboard() override { calls.push_back("keyboard"); }
  void LeaveExercise() override { calls.push_back("leave"); }
  void OpenSettings() override { calls.push_back("settings"); }
  bool ServerDriven() const override { return server_driven; }

  std::vector<std::string> calls;
  std::string typed;  // characters reported through OnTyped
  ExerciseStats stats;
  int published = 0;
  int stops = 0;
  bool paused = false;
  bool server_driven = false;
};

class RecordingView : public DrillView {
 public:
  void Repaint() override { ++repaints; }
  void StartClock() override { clock_on = true; }
  void StopClock() override { clock_on = false; }
  void TakeFocus() override {}
  int repaints = 0;
  bool clock_on = false;
};

// Gives the scripted values first, then the seeded sequence.
class ScriptedRandom : public Random {
 public:
  int Next() override {
    if (values.empty()) return Random::Next();
    const int v = values.front();
    values.pop_front();
    return v;
  }
  std::deque<int> values;
};

// The surroundings every drill test needs.
struct DrillFixture {
  RecordingPage page;
  RecordingView view;
  ScriptedPrompter prompter;
  FakeClock clock;
  ScriptedRandom random;

  void Yes() { prompter.answers.push_back(Prompter::Answer::kYes); }
  void No() { prompter.answers.push_back(Prompter::Answer::kNo); }
};

// n seconds of a drill's clock.
inline void Seconds(DrillRun& drill, int n) {
  for (int i = 0; i < n; ++i) drill.OnClock();
}

}  // namespace quillmoor::testing
