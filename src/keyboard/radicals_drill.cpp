#include "keyboard/radicals_drill.h"

#include <algorithm>

#include "keyboard/keyboard_model.h"
#include "platform/clock.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "platform/random.h"

namespace quillmoor {
namespace {

constexpr int kKeyBytes = 3;

bool IsLetterKey(int key) { return key >= 'A' && key <= 'Z'; }

}  // namespace

RadicalsDrill::RadicalsDrill(RadicalsDrillPage& page, RadicalsDrillView& view, Prompter& prompter,
                             Clock& clock, Random& random)
    : page_(page), view_(view), prompter_(prompter), clock_(clock), random_(random) {}

void RadicalsDrill::SetKeys(RadicalKeyTable keys) {
  keys_ = std::move(keys);
  keys_.Sort();
}

void RadicalsDrill::SetPerPage(int per_page) {
  // A page of no cells could never be typed on or turned.
  per_page_ = std::max(1, per_page);
}

void RadicalsDrill::SetZones(int mask) {
  zone_mask_ = mask;
  page_.Restart();
  Start();
}

void RadicalsDrill::Start() { StartWithSequence(BuildSequence()); }

void RadicalsDrill::StartWithSequence(std::string sequence) {
  Reset();
  sequence_ = std::move(sequence);
  total_ = static_cast<int>(sequence_.size()) / kKeyBytes;
  state_ = DrillState::kRunning;
  view_.StartClock();
  stats_.StartTime = clock_.NowText();
  KeyboardHint();
  view_.Repaint();
  view_.TakeFocus();
}

std::string RadicalsDrill::BuildSequence() {
  if (page_.ServerDriven()) return page_.MaterialText();
  SeedFromClock(random_, clock_);
  const std::vector<std::string> candidates = keys_.KeysStartingWith(LettersOfZones(zone_mask_));
  std::string sequence;
  if (candidates.empty()) return sequence;
  sequence.reserve(static_cast<size_t>(kGeneratedKeys) * kKeyBytes);
  for (int i = 0; i < kGeneratedKeys; ++i) {
    sequence += candidates[static_cast<size_t>(random_.Next()) % candidates.size()];
  }
  return sequence;
}

void RadicalsDrill::Reset() {
  total_ = 0;
  position_ = -1;
  page_index_ = 0;
  typed_.clear();
  sequence_.clear();
  stats_ = ExerciseStats{};
}

void RadicalsDrill::ToggleDrillPause() {
  if (state_ == DrillState::kRunning) {
    state_ = DrillState::kPaused;
    view_.StopClock();
  } else if (state_ == DrillState::kPaused) {
    state_ = DrillState::kRunning;
    view_.StartClock();
  }
  view_.TakeFocus();
}

void RadicalsDrill::StopDrill() {
  state_ = DrillState::kStopped;
  view_.StopClock();
  KeyboardHint();
  view_.TakeFocus();
}

void RadicalsDrill::Publish() {
  stats_.MaterialChars = 0;
  page_.PublishStats(stats_);
}

void RadicalsDrill::KeyboardHint() {
  if (state_ != DrillState::kStopped && position_ + 1 < total_) {
    hint_.assign(1, KeyLetter(position_ + 1));
    if (keyboard_ != nullptr) keyboard_->HighlightCode(hint_);
  } else {
    hint_.clear();
    if (keyboard_ != nullptr) {
      // The Wubi keyboard blinks a code, which a cleared key alone would leave.
      keyboard_->HighlightKey(-1);
      keyboard_->HighlightCode(std::nullopt);
    }
  }
}

char RadicalsDrill::KeyLetter(int index) const { return sequence_[static_cast<size_t>(index) * kKeyBytes]; }

// The page is full and has not been turned yet.
bool RadicalsDrill::Full() const {
  const int n = static_cast<int>(typed_.size());
  return n % per_page_ == 0 && page_index_ < n / per_page_;
}

void RadicalsDrill::KeyDown(int key) {
  if (state_ != DrillState::kRunning && state_ != DrillState::kPaused) return;
  if (state_ == DrillState::kRunning) page_.OnTyped(static_cast<uint16_t>(key), 0);
  if (IsLetterKey(key)) {
    TypeLetter(static_cast<char>(key));
  } else if (key == kDrillBackspace) {
    Backspace();
  } else if (key == kDrillEnter) {
    TurnPage();
  }
}

void RadicalsDrill::TypeLetter(char letter) {
  if (position_ >= total_ - 1) return;
  if (Full()) {
    KeyboardHint();
    return;
  }
  typed_ += letter;
  if (letter == KeyLetter(position_ + 1)) {
    ++stats_.Correct;
  } else {
    ++stats_.Wrong;
  }
  ++position_;
  view_.Repaint();
  Publish();
  KeyboardHint();
}

void RadicalsDrill::Backspace() {
  const int n = static_cast<int>(typed_.size());
  if (n % per_page_ == 0 && n / per_page_ == page_index_) {
    // Nothing typed on this page yet: show the one before, delete nothing.
    page_index_ = std::max(0, page_index_ - 1);
    view_.Repaint();
    KeyboardHint();
    return;
  }
  if (n == 0) return;
  if (typed_.back() == KeyLetter(n - 1)) {
    --stats_.Correct;
  } else {
    --stats_.Wrong;
  }
  typed_.pop_back();
  --position_;
  view_.Repaint();
  Publish();
  KeyboardHint();
}

void RadicalsDrill::TurnPage() {
  if (position_ < total_ - 1 && Full()) {
    ++page_index_;
    KeyboardHint();
    view_.Repaint();
  }
}

bool RadicalsDrill::Ask(const char* utf8_question) {
  return prompter_.Ask(Gbk(utf8_question), Prompter::Buttons::kYesNo) == Prompter::Answer::kYes;
}

void RadicalsDrill::PauseBoth() {
  page_.TogglePause();
  ToggleDrillPause();
}

void RadicalsDrill::ResumeBoth() {
  ToggleDrillPause();
  page_.TogglePause();
}

bool RadicalsDrill::FilterKey(int key, bool system_key) {
  const bool function_key =
      key == kDrillEscape || key == kDrillF2 || key == kDrillF4 || key == kDrillF5 || key == kDrillF10;
  if (key == kDrillEnter) {
    if (position_ >= total_ - 1) return true;
    TurnPage();
    return false;
  }
  if (page_.ServerDriven() && function_key) return false;
  switch (key) {
    case kDrillEscape:
      page_.LeaveExercise();
      return true;
    case kDrillF2:
      PauseBoth();
      if (Ask("是否要重新开始？")) {
        page_.Restart();
        Start();
        return true;
      }
      ResumeBoth();
      return false;
    case kDrillF4:
      PauseBoth();
      return true;
    case kDrillF5:
      page_.FlipKeyboard();
      return true;
    case kDrillF10:
      PauseBoth();
      if (Ask("是否要结束本次练习？")) {
        page_.Stop(false);
        StopDrill();
      } else {
        ResumeBoth();
      }
      return true;
    default:
      // Alt combinations are system keys, which are not counted.
      if (!system_key) {
        ++stats_.KeyCount;
        if (key == kDrillBackspace) ++stats_.Backspace;
      }
      return false;
  }
}

void RadicalsDrill::Press(int key, bool system_key) {
  if (!FilterKey(key, system_key)) KeyDown(key);
}

void RadicalsDrill::Tick() {
  if (state_ != DrillState::kRunning) return;
  stats_.TotalTime += 1000;
  Publish();
  if (stats_.TotalTime >= page_.TimeLimitSeconds() * 1000) {
    page_.Stop(false);
    StopDrill();
  }
}

std::vector<RadicalCell> RadicalsDrill::VisibleCells(int left_margin) const {
  std::vector<RadicalCell> cells;
  const int first = position_ < 0 ? 0 : page_index_ * per_page_;
  for (int i = 0; i < per_page_ && first + i < total_; ++i) {
    const int index = first + i;
    RadicalCell cell;
    cell.x = left_margin + RadicalsGeometry::kCell * i;
    const RadicalKeyRow* row =
        keys_.Find(std::string_view(sequence_).substr(static_cast<size_t>(index) * kKeyBytes, kKeyBytes));
    cell.picture = row != nullptr ? row->picture : -1;
    if (index <= position_) {
      cell.typed = true;
      cell.look = typed_[static_cast<size_t>(index)] == KeyLetter(index) ? RadicalLook::kFinished
                                                                         : RadicalLook::kError;
    }
    cells.push_back(cell);
  }
  return cells;
}

int RadicalsDrill::CaretX(int left_margin) const {
  const int first = position_ < 0 ? 0 : page_index_ * per_page_;
  return left_margin + (position_ - first + 1) * RadicalsGeometry::kCell;
}

}  // namespace quillmoor
