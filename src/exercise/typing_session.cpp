#include "exercise/typing_session.h"

#include "typing/cells.h"

namespace quillmoor {

TypingSession::TypingSession(InputArea& area, const KeystrokeRules& rules, KeyTranslator* ime)
    : area_(area), rules_(rules), ime_(ime) {}

void TypingSession::Reset() {
  ResetStats(stats_, history_);
  started_ = false;
  finished_ = false;
}

void TypingSession::ClearCounts() {
  stats_.Correct = 0;
  stats_.Wrong = 0;
  stats_.Miss = 0;
  history_.Clear();
}

void TypingSession::KeyInput(unsigned char byte, std::string& buffer) {
  FilterKeyInput(rules_, area_, ime_, byte, buffer);
}

void TypingSession::CellTyped(uint16_t code, int result) {
  if (!started_) {
    started_ = true;
    if (on_first_result_) on_first_result_();
  }
  CountTypedResult(stats_, history_, code, result);
  if (code != kBackspaceCode) {
    if (TypeIgnoredChar(rules_, area_)) return;
    if (!finished_ && MaterialFinished(rules_, area_)) {
      finished_ = true;
      area_.SetAccepting(false);
      if (on_finished_) on_finished_();
    }
  }
  if (on_result_done_) on_result_done_();
}

}  // namespace quillmoor
