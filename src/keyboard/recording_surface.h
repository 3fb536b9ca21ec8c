#pragma once

// For tests: keyboard and hand surfaces that record what the models ask of
// their windows.
#include <map>
#include <vector>

#include "keyboard/hand_model.h"
#include "keyboard/keyboard_model.h"

namespace quillmoor::testing {

class RecordingKeyboardSurface : public KeyboardSurface {
 public:
  void RepaintAll() override { ++repaints; }
  void InvalidateRect(const Rect& r) override { invalidated.push_back(r); }
  void StartTimer(int id, int period_ms) override { timers[id] = period_ms; }
  void StopTimer(int id) override { timers.erase(id); }

  bool Running(int id) const { return timers.count(id) != 0; }

  int repaints = 0;
  std::vector<Rect> invalidated;
  std::map<int, int> timers;  // running timer -> period
};

class RecordingHandSurface : public HandModel::Surface {
 public:
  void RepaintAll() override { ++repaints; }
  int repaints = 0;
};

}  // namespace quillmoor::testing
