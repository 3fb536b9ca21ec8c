#pragma once

#include <cstdint>

#include "drills/host_keys.h"
#include "store/score_record.h"

namespace quillmoor {

class Clock;
class Prompter;

// What a drill reaches of its exercise page. The page implements it through
// a small adapter (or, headless, a driver does); the drill does not own it.
class DrillPage {
 public:
  virtual ~DrillPage() = default;

  // A typed character, delta 0: the first one makes an idle page Running.
  virtual void OnTyped(uint16_t code, int32_t delta) = 0;
  // The page's Restart with flags 0.
  virtual void Restart() = 0;
  virtual void TogglePause() = 0;
  // Not quiet: the page saves the run and shows the result dialog.
  virtual void Stop(bool quiet) = 0;
  // The drill's counters replace the page's, which publishes them to the
  // host's statistics panel.
  virtual void PublishStats(const ExerciseStats& stats) = 0;
  // F5: ShowKeyboard flipped and applied.
  virtual void FlipKeyboard() = 0;
  // Esc: leave the exercise (the host's command 8, posted).
  virtual void LeaveExercise() = 0;
  // kServerDriven: practice driven by the classroom server.
  virtual bool ServerDriven() const = 0;
  // The settings dialog "设置模式" names (a drill with a settings button).
  virtual void OpenSettings() {}
  // The practice time the classroom server gave, in seconds, while it drives
  // the run; 0 for none. It ends the run whatever the drill's own settings say.
  virtual int AssignedSeconds() const { return 0; }
};

// A drill's window as the drill sees it. Tests and the headless drivers pass
// their own.
class DrillView {
 public:
  virtual ~DrillView() = default;
  virtual void Repaint() = 0;
  // The one-second clock: the window calls the drill every 1000 ms while
  // started.
  virtual void StartClock() = 0;
  virtual void StopClock() = 0;
  virtual void TakeFocus() = 0;
};

// A drill's run; a stop leaves kNotStarted or, in a drill that tells the two
// apart, kStopped.
enum class DrillState : int32_t { kNotStarted = 0, kRunning = 1, kPaused = 2, kStopped = 3 };

// The shape every drill that counts for itself shares: its own counters,
// published over the page's; its own one-second clock; the run states idle,
// running and paused; and the filter of Esc, F2, F4, F5 and F10, which
// pauses the page and the drill together around its questions.
//
// A drill derives from this and supplies how a run starts, what its counters
// report as MaterialChars and its stop rules after each second. The page,
// prompter and clock must outlive the drill; the view may be set later (a
// drill without one draws nothing and keeps no timer).
class DrillRun {
 public:
  DrillRun(DrillPage& page, Prompter& prompter, Clock& clock);
  virtual ~DrillRun() = default;
  DrillRun(const DrillRun&) = delete;
  DrillRun& operator=(const DrillRun&) = delete;

  void SetView(DrillView* view) { view_ = view; }

  // A key before the host's own handling, by the host keys' rule with the
  // page and the drill paused together around its questions; true when
  // consumed. Nothing is filtered while the classroom server drives the run.
  bool FilterKey(HostKey key, bool system_key = false);

  // The 1000 ms timer: while it runs, TotalTime += 1000, publish, the
  // drill's stop rules, and the end of the assigned time.
  void OnClock();

  // Running ↔ paused (the timer killed or started again); other states stay.
  void TogglePauseDrill();

  // The page's Restart, then a fresh run of the drill.
  void RestartRun();
  // The page's Stop (not quiet), then the drill stops.
  void EndRun();
  // Changed settings: EndRun, then kRestartQuestion; Yes: RestartRun.
  void EndRunAndOfferRestart();

  // The drill's buttons (or command notifications): 101 the page's settings
  // dialog, 102 RestartRun, 103 EndRun; other ids nothing.
  void OnButton(int id);

  // Sets MaterialChars, then hands the counters to the page.
  void Publish();

  DrillState State() const { return state_; }
  const ExerciseStats& Stats() const { return stats_; }

  // A new run: counters zero, then StartRun.
  virtual void StartDrill() = 0;
  // Timer off, state back to the stop state.
  virtual void StopDrill();

 protected:
  // The state a stop leaves (kNotStarted unless set).
  void SetStopState(DrillState stopped) { stop_state_ = stopped; }
  // Counters zero, StartTime now, running with the clock on.
  void BeginRun();
  // MaterialChars as this drill reports it.
  virtual int32_t PublishedMaterialChars() const = 0;
  // Called after each second of the clock.
  virtual void AfterSecond() {}
  // Called when a pause ends, before the clock runs again.
  virtual void Resumed() {}

  void Redraw();
  // Yes to a GBK question.
  bool AskYes(const char* utf8_question);

  DrillPage& page_;
  Clock& clock_;
  ExerciseStats stats_;

 private:
  class KeyTarget;

  void SetClock(bool running);
  void PauseBoth();
  void ResumeBoth();

  Prompter& prompter_;
  DrillView* view_ = nullptr;
  DrillState state_ = DrillState::kNotStarted;
  DrillState stop_state_ = DrillState::kNotStarted;
  bool clock_running_ = false;
};

}  // namespace quillmoor
