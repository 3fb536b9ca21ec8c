#pragma once

namespace quillmoor {

// The keys the practice host's key hook tells apart.
enum class HostKey { kOther, kBackspace, kEscape, kF2, kF4, kF5, kF10 };

// What a hooked key does: leave (Escape), restart after asking (F2), pause
// or go on (F4), show or hide the keyboard (F5), stop after asking (F10).
enum class HostKeyAction { kNone, kLeave, kRestart, kPause, kFlipKeyboard, kStop };

struct HostKeyDecision {
  HostKeyAction action = HostKeyAction::kNone;
  bool counted = false;    // a key press for KeyCount
  bool backspace = false;  // and one for Backspace
  bool operator==(const HostKeyDecision&) const = default;
};

// The hook's rule for one key press. `system_key`: held with Alt. While the
// classroom server drives practice (ControlState 2) the function keys do
// nothing and every other plain key counts; with Alt only the function keys
// other than Escape act and nothing counts.
HostKeyDecision DecideHostKey(HostKey key, bool system_key, int control_state);

}  // namespace quillmoor
