#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "exercise/exercise_stats.h"
#include "exercise/key_stats_recorder.h"
#include "exercise/keystroke_rules.h"
#include "typing/input_area.h"

namespace quillmoor {

class Clock;

// The keystroke side of an exercise without its windows: listens to an
// InputArea as host and page would, filters each typed byte, counts every
// result, types ignored characters and notices the end of the material. The
// exercise page builds on it; tests and the replay tool use it as it is.
// Does not own the area, which must outlive it.
class TypingSession : public InputAreaListener {
 public:
  TypingSession(InputArea& area, const KeystrokeRules& rules, KeyTranslator* ime = nullptr);

  // Called at the first result of a run (a backspace included).
  void SetOnFirstResult(std::function<void()> fn) { on_first_result_ = std::move(fn); }
  // Called when the material is finished (the page stops there).
  void SetOnFinished(std::function<void()> fn) { on_finished_ = std::move(fn); }
  // Called after every result that typed nothing itself (keyboard hint).
  void SetOnResultDone(std::function<void()> fn) { on_result_done_ = std::move(fn); }

  void KeyInput(unsigned char byte, std::string& buffer) override;
  void CellTyped(uint16_t code, int result) override;

  // The clock keystroke times are taken from (the system's unless set; not
  // owned).
  void SetClock(Clock* clock) { clock_ = clock; }
  // Keystroke statistics of the run so far; Reset clears them, ClearCounts
  // keeps them (re-typed text is not typed again by the learner).
  const KeyStatsRecorder& KeyStats() const { return key_stats_; }
  KeyStatsRecorder& MutableKeyStats() { return key_stats_; }

  // Counters and history; Reset clears them (and the started/finished marks).
  void Reset();
  // Zeroes Correct, Wrong and Miss and empties the history, keeping the other
  // counters and the marks: the typed text is about to be re-typed and counted
  // again (a layout change).
  void ClearCounts();
  // The rules change with the page's parameters and settings.
  void SetRules(const KeystrokeRules& rules) { rules_ = rules; }
  ExerciseStats& Stats() { return stats_; }
  const ExerciseStats& Stats() const { return stats_; }
  const ResultHistory& History() const { return history_; }
  bool Finished() const { return finished_; }
  const KeystrokeRules& Rules() const { return rules_; }
  // The input method's key translation typed bytes go through while the
  // rules say "五笔" (none: bytes as typed). Not owned.
  void SetTranslator(KeyTranslator* ime) { ime_ = ime; }

 private:
  // Inline: it runs for every typed cell.
  inline void RecordKeyStats(uint16_t code, int result);

  InputArea& area_;
  KeystrokeRules rules_;
  KeyTranslator* ime_;
  ExerciseStats stats_;
  ResultHistory history_;
  KeyStatsRecorder key_stats_;
  Clock* clock_;
  bool typing_for_learner_ = false;
  bool started_ = false;
  bool finished_ = false;
  std::function<void()> on_first_result_;
  std::function<void()> on_finished_;
  std::function<void()> on_result_done_;
};

}  // namespace quillmoor
