/*
 * Decides from the key, the Alt state and the control state alone what a hooked key press does and
 * whether it is counted, keeping no state between calls.
 */
#include "exercise/host_keys.h"

#include "net/protocol.h"

namespace quillmoor {

HostKeyDecision DecideHostKey(HostKey key, bool system_key, int control_state) {
  const bool function_key = key != HostKey::kOther && key != HostKey::kBackspace;
  const HostKeyDecision counted{HostKeyAction::kNone, true, key == HostKey::kBackspace};
  if (control_state == kServerDriven) return !function_key && !system_key ? counted : HostKeyDecision{};
  // Past this line a key held with Alt is F2, F4, F5 or F10, so it cannot reach the default case
  // and be counted.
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

}  // namespace quillmoor
