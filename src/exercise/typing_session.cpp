/*
 * Passes typed bytes through the filter to the input area and counts the results that come back.
 * KeyInput handles the way in and CellTyped the way out; typing an ignored character makes the
 * area report again, so CellTyped can run inside itself.
 */
#include "exercise/typing_session.h"

#include "platform/clock.h"
#include "typing/cells.h"

namespace quillmoor {

TypingSession::TypingSession(InputArea& area, const KeystrokeRules& rules, KeyTranslator* ime)
    : area_(area), rules_(rules), ime_(ime), clock_(&SystemClock()) {}

void TypingSession::Reset() {
  ResetStats(stats_, history_);
  key_stats_.Reset();
  started_ = false;
  finished_ = false;
}

void TypingSession::ClearCounts() {
  stats_.Correct = 0;
  stats_.Wrong = 0;
  stats_.Miss = 0;
  history_.Clear();
}

// Stored text typed again, the radicals drill's key codes and free input
// (nothing to compare with) are no keystrokes of a unit.
inline void TypingSession::RecordKeyStats(uint16_t code, int result) {
  if (area_.Replaying() || rules_.radicals || !area_.CompareMode()) return;
  if (code == kBackspaceCode) {
    key_stats_.Corrected(clock_->KeystrokeTick());
  } else if (typing_for_learner_) {
    key_stats_.TypedForLearner();
  } else if (result != 0) {
    key_stats_.Typed(area_.ComparedCell(), Cell::FromCode(code), result < 0, clock_->KeystrokeTick());
  }
}

void TypingSession::KeyInput(unsigned char byte, std::string& buffer) {
  // Recorded before the filter, while the byte is still the key as pressed and not what the input
  // method makes of it.
  if (rules_.wubi && ime_ != nullptr) key_stats_.CodeKey(byte, clock_->KeystrokeTick());
  FilterKeyInput(rules_, area_, ime_, byte, buffer);
}

void TypingSession::CellTyped(uint16_t code, int result) {
  if (!started_) {
    // Set before the callback, which therefore runs once until Reset.
    started_ = true;
    if (on_first_result_) on_first_result_();
  }
  CountTypedResult(stats_, history_, code, result);
  RecordKeyStats(code, result);
  if (code != kBackspaceCode) {
    // Marks results reported during this call, so RecordKeyStats does not time them as the
    // learner's own keystrokes.
    typing_for_learner_ = true;
    const bool typed_for_learner = TypeIgnoredChar(rules_, area_);
    typing_for_learner_ = false;
    // The nested result has already checked for the end of the material and run the callbacks;
    // going on would repeat them.
    if (typed_for_learner) return;
    if (!finished_ && MaterialFinished(rules_, area_)) {
      finished_ = true;
      area_.SetAccepting(false);
      if (on_finished_) on_finished_();
    }
  }
  if (on_result_done_) on_result_done_();
}

}  // namespace quillmoor
