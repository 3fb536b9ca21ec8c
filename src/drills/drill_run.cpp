/*
 * Runs the state machine shared by the drills that count for themselves, keeping the exercise
 * page, the drill state and the view's timer in step. Buttons and function keys both end in the
 * same few methods, which call the page first and then the drill. Each clock tick adds a second,
 * publishes the counters and then applies the stop rules. The counters survive a stop and are
 * cleared only when the next run begins.
 */
#include "drills/drill_run.h"

#include "platform/clock.h"
#include "platform/gbk.h"
#include "platform/prompter.h"

namespace quillmoor {
namespace {

constexpr int32_t kSecondMs = 1000;
constexpr int kSettingsButton = 101;
constexpr int kStartButton = 102;
constexpr int kStopButton = 103;

}  // namespace

// The function keys act on the page and the drill together.
class DrillRun::KeyTarget final : public HostKeyTarget {
 public:
  explicit KeyTarget(DrillRun& run) : run_(run) {}
  void TogglePause() override { run_.PauseBoth(); }
  void Resume() override { run_.ResumeBoth(); }
  bool AskYes(const char* utf8_question) override { return run_.AskYes(utf8_question); }
  void Restart() override { run_.RestartRun(); }
  void Stop() override { run_.EndRun(); }
  void FlipKeyboard() override { run_.page_.FlipKeyboard(); }
  void Leave() override { run_.page_.LeaveExercise(); }

 private:
  DrillRun& run_;
};

DrillRun::DrillRun(DrillPage& page, Prompter& prompter, Clock& clock)
    : page_(page), clock_(clock), prompter_(prompter) {}

bool DrillRun::FilterKey(HostKey key, bool system_key) {
  // Lives for one key only, so its reference to the drill cannot dangle.
  KeyTarget target(*this);
  return RunHostKeyAction(DecideHostKey(key, system_key, page_.ServerDriven()).action, target);
}

void DrillRun::OnClock() {
  // A tick that arrives while paused or stopped must not count.
  if (!clock_running_) return;
  stats_.TotalTime += kSecondMs;
  Publish();
  AfterSecond();
  const int assigned = page_.AssignedSeconds();
  // AfterSecond may already have ended the run, so the flag is tested again to keep EndRun from
  // stopping the page twice. The product is taken in 64 bits because 3,000,000 seconds in
  // milliseconds would overflow 32.
  if (clock_running_ && assigned > 0 && int64_t{stats_.TotalTime} >= int64_t{assigned} * kSecondMs) EndRun();
}

void DrillRun::TogglePauseDrill() {
  if (state_ == DrillState::kRunning) {
    state_ = DrillState::kPaused;
    SetClock(false);
  } else if (state_ == DrillState::kPaused) {
    state_ = DrillState::kRunning;
    Resumed();
    SetClock(true);
  }
  Redraw();
}

void DrillRun::RestartRun() {
  page_.Restart();
  StartDrill();
}

void DrillRun::EndRun() {
  page_.Stop(false);
  StopDrill();
}

void DrillRun::EndRunAndOfferRestart() {
  EndRun();
  if (AskYes(kRestartQuestion)) RestartRun();
}

void DrillRun::OnButton(int id) {
  switch (id) {
    case kSettingsButton:
      page_.OpenSettings();
      break;
    case kStartButton:
      RestartRun();
      break;
    case kStopButton:
      EndRun();
      break;
    default:
      break;
  }
}

void DrillRun::Publish() {
  stats_.MaterialChars = PublishedMaterialChars();
  page_.PublishStats(stats_);
}

void DrillRun::StopDrill() {
  state_ = stop_state_;
  SetClock(false);
  Redraw();
}

void DrillRun::BeginRun() {
  stats_ = ExerciseStats{};
  stats_.StartTime = clock_.NowText();
  state_ = DrillState::kRunning;
  SetClock(true);
}

void DrillRun::Redraw() {
  if (view_ != nullptr) view_->Repaint();
}

bool DrillRun::AskYes(const char* utf8_question) {
  return prompter_.Ask(Gbk(utf8_question), Prompter::Buttons::kYesNo) == Prompter::Answer::kYes;
}

void DrillRun::SetClock(bool running) {
  // Set even without a view, so a drill with no window still counts when OnClock is called
  // directly.
  clock_running_ = running;
  if (view_ == nullptr) return;
  if (running) {
    view_->StartClock();
  } else {
    view_->StopClock();
  }
}

// The page first, then the drill; resumed in the reverse order.
void DrillRun::PauseBoth() {
  page_.TogglePause();
  TogglePauseDrill();
}

void DrillRun::ResumeBoth() {
  TogglePauseDrill();
  page_.TogglePause();
}

}  // namespace quillmoor
