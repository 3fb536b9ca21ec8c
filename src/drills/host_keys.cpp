/*
 * Handles a key press in two steps. DecideHostKey picks the action and the count flags without
 * side effects; RunHostKeyAction carries the action out on the target and tells whether the key is
 * consumed. Adding up the counts is left to the caller.
 */
#include "drills/host_keys.h"

namespace quillmoor {

HostKeyDecision DecideHostKey(HostKey key, bool system_key, bool server_driven) {
  const bool function_key = IsFunctionKey(key);
  const HostKeyDecision counted{HostKeyAction::kNone, true, key == HostKey::kBackspace};
  if (server_driven) return !function_key && !system_key ? counted : HostKeyDecision{};
  // Past this line Alt comes only with F2, F4, F5 or F10, so `counted` below is reached by plain
  // keys alone.
  if (system_key && (key == HostKey::kEscape || !function_key)) return {};
  switch (key) {
    case HostKey::kEscape: return {HostKeyAction::kLeave};
    case HostKey::kF2: return {HostKeyAction::kRestart};
    case HostKey::kF4: return {HostKeyAction::kPause};
    case HostKey::kF5: return {HostKeyAction::kFlipKeyboard};
    case HostKey::kF10: return {HostKeyAction::kStop};
    default: return counted;
  }
}

bool RunHostKeyAction(HostKeyAction action, HostKeyTarget& target) {
  switch (action) {
    case HostKeyAction::kNone: return false;
    case HostKeyAction::kLeave: target.Leave(); return true;
    case HostKeyAction::kRestart:
      // The pause must come before AskYes, or the run would go on behind the open question.
      target.TogglePause();
      if (target.AskYes(kRestartQuestion)) {
        target.Restart();
        return true;
      }
      target.Resume();
      return false;
    case HostKeyAction::kPause: target.TogglePause(); return true;
    case HostKeyAction::kFlipKeyboard: target.FlipKeyboard(); return true;
    case HostKeyAction::kStop:
      target.TogglePause();
      if (target.AskYes(kStopQuestion)) {
        target.Stop();
      } else {
        target.Resume();
      }
      return true;
  }
  return false;
}

}  // namespace quillmoor
