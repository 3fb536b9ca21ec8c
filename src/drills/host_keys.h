#pragma once

namespace quillmoor {

// The keys a practice host and the drills tell apart; the function keys are
// Escape, F2, F4, F5 and F10.
enum class HostKey { kOther, kBackspace, kEscape, kF2, kF4, kF5, kF10 };

constexpr bool IsFunctionKey(HostKey key) { return key != HostKey::kOther && key != HostKey::kBackspace; }

// What a function key does: leave (Escape), restart after asking (F2), pause
// or go on (F4), show or hide the keyboard (F5), stop after asking (F10).
enum class HostKeyAction { kNone, kLeave, kRestart, kPause, kFlipKeyboard, kStop };

struct HostKeyDecision {
  HostKeyAction action = HostKeyAction::kNone;
  bool counted = false;    // a key press for KeyCount
  bool backspace = false;  // and one for Backspace
  bool operator==(const HostKeyDecision&) const = default;
};

// The rule for one key press. `system_key`: held with Alt. While the
// classroom server drives practice the function keys do nothing and every
// other plain key counts; with Alt only the function keys other than Escape
// act and nothing counts.
HostKeyDecision DecideHostKey(HostKey key, bool system_key, bool server_driven);

// The questions of F2 and F10, UTF-8. A drill that ends a run for other
// reasons asks the first one too.
inline constexpr const char* kRestartQuestion = "是否要重新开始？";
inline constexpr const char* kStopQuestion = "是否要结束本次练习？";

// What the function keys act on: an exercise page, or a drill together with
// its page.
class HostKeyTarget {
 public:
  virtual ~HostKeyTarget() = default;
  // F4, and the pause while a question is open.
  virtual void TogglePause() = 0;
  // The run goes on after a question answered No.
  virtual void Resume() = 0;
  // Yes to `utf8_question`.
  virtual bool AskYes(const char* utf8_question) = 0;
  virtual void Restart() = 0;
  // The run ends and is kept (the result dialog follows).
  virtual void Stop() = 0;
  virtual void FlipKeyboard() = 0;
  virtual void Leave() = 0;
};

// Runs `action` on `target`: F2 and F10 pause, ask and then restart or stop,
// or resume. True when the key is consumed: every action but kNone, except
// an F2 answered No, which travels on.
bool RunHostKeyAction(HostKeyAction action, HostKeyTarget& target);

}  // namespace quillmoor
