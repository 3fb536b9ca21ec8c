/*
 * Runs a typing drill over a string of three-byte keys, where one typed letter answers each key. A
 * key press first passes the filter, which handles page turns, function keys and counting, and
 * then KeyDown, which changes the typed text. The typed string, the position and the page index
 * move together: position_ is the index of the last typed key, one less than the typed length.
 * Edits to the typed text redraw the window, publish the statistics and move the keyboard hint to
 * the next key.
 */
#include "keyboard/radicals_drill.h"

#include <algorithm>

#include "keyboard/keyboard_model.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace quillmoor {
namespace {

constexpr int kKeyBytes = 3;

bool IsLetterKey(int key) { return key >= 'A' && key <= 'Z'; }

}  // namespace

RadicalsDrill::RadicalsDrill(RadicalsDrillPage& page, DrillView& view, Prompter& prompter, Clock& clock,
                             Random& random)
    : DrillRun(page, prompter, clock), radicals_page_(page), window_(view), random_(random) {
  SetView(&view);
  SetStopState(DrillState::kStopped);
}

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
  // The page restarts before the drill builds its new sequence.
  page_.Restart();
  Start();
}

void RadicalsDrill::StartDrill() { StartWithSequence(BuildSequence()); }

void RadicalsDrill::StartWithSequence(std::string sequence) {
  // Reset clears the old sequence, so it must come before the new one is stored. The hint needs
  // the run begun and the total set, as it stays blank for a stopped drill.
  Reset();
  sequence_ = std::move(sequence);
  // Leftover bytes do not count as a key: 8 bytes make 2 keys.
  total_ = static_cast<int>(sequence_.size()) / kKeyBytes;
  BeginRun();
  KeyboardHint();
  Redraw();
  window_.TakeFocus();
}

std::string RadicalsDrill::BuildSequence() {
  if (page_.ServerDriven()) return radicals_page_.MaterialText();
  // Seeding comes first because the sequence is drawn from the generator as it stands.
  SeedFromClock(random_, clock_);
  return RandomRadicalSequence(keys_, zone_mask_, kGeneratedKeys, random_);
}

void RadicalsDrill::Reset() {
  total_ = 0;
  // -1 means nothing is typed, so position_ + 1 is the next key throughout.
  position_ = -1;
  page_index_ = 0;
  typed_.clear();
  sequence_.clear();
  stats_ = ExerciseStats{};
}

void RadicalsDrill::StopDrill() {
  DrillRun::StopDrill();
  // The hint depends on the state, so it is refreshed after the base class has stopped the run.
  KeyboardHint();
  window_.TakeFocus();
}

void RadicalsDrill::AfterSecond() {
  // The limit is in seconds and TotalTime in milliseconds: a limit of 3 ends the run once 3000 is
  // reached.
  if (stats_.TotalTime >= radicals_page_.TimeLimitSeconds() * 1000) EndRun();
}

void RadicalsDrill::KeyboardHint() {
  if (State() != DrillState::kStopped && position_ + 1 < total_) {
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

// The index must lie in 0 to total_ - 1; nothing is checked here.
char RadicalsDrill::KeyLetter(int index) const { return sequence_[static_cast<size_t>(index) * kKeyBytes]; }

// The page is full and has not been turned yet.
bool RadicalsDrill::Full() const {
  const int n = static_cast<int>(typed_.size());
  // With 20 cells a page and 20 letters typed, page 0 is full as 0 < 1. After the turn 1 < 1
  // fails, and an empty drill gives 0 < 0, so neither counts as full.
  return n % per_page_ == 0 && page_index_ < n / per_page_;
}

void RadicalsDrill::KeyDown(int key) {
  // Letters are still taken while paused, but the page hears of keys only while running.
  if (State() != DrillState::kRunning && State() != DrillState::kPaused) return;
  if (State() == DrillState::kRunning) page_.OnTyped(static_cast<uint16_t>(key), 0);
  if (IsLetterKey(key)) {
    TypeLetter(static_cast<char>(key));
  } else if (key == kDrillBackspace) {
    Backspace();
  } else if (key == kDrillEnter) {
    TurnPage();
  }
}

void RadicalsDrill::TypeLetter(char letter) {
  // This also refuses letters for an empty sequence, where both sides are -1.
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
  Redraw();
  Publish();
  KeyboardHint();
}

void RadicalsDrill::Backspace() {
  const int n = static_cast<int>(typed_.size());
  // After a turn to page 1 with 20 letters typed, 20 / 20 equals the page index. With nothing
  // typed on page 0 the test holds as well, and the index stays at 0.
  if (n % per_page_ == 0 && n / per_page_ == page_index_) {
    // Nothing typed on this page yet: show the one before, delete nothing.
    page_index_ = std::max(0, page_index_ - 1);
    Redraw();
    KeyboardHint();
    return;
  }
  if (n == 0) return;
  // The same comparison as in TypeLetter finds the counter the letter went to, so it must run
  // before the letter is removed.
  if (typed_.back() == KeyLetter(n - 1)) {
    --stats_.Correct;
  } else {
    --stats_.Wrong;
  }
  typed_.pop_back();
  --position_;
  Redraw();
  Publish();
  KeyboardHint();
}

void RadicalsDrill::TurnPage() {
  if (position_ < total_ - 1 && Full()) {
    ++page_index_;
    KeyboardHint();
    Redraw();
  }
}

namespace {

// One table serves both directions, so a code and its host key stay paired. Enter is left out
// because the drill handles it itself.
constexpr struct {
  int drill;
  HostKey host;
} kHostKeyCodes[] = {
    {kDrillBackspace, HostKey::kBackspace},
    {kDrillEscape, HostKey::kEscape},
    {kDrillF2, HostKey::kF2},
    {kDrillF4, HostKey::kF4},
    {kDrillF5, HostKey::kF5},
    {kDrillF10, HostKey::kF10},
};

}  // namespace

int DrillKeyOfHostKey(HostKey key) {
  for (const auto& k : kHostKeyCodes) {
    if (k.host == key) return k.drill;
  }
  return kDrillOtherKey;
}

HostKey HostKeyOfDrillKey(int key) {
  for (const auto& k : kHostKeyCodes) {
    if (k.drill == key) return k.host;
  }
  return HostKey::kOther;
}

bool RadicalsDrill::FilterKey(int key, bool system_key) {
  if (key == kDrillEnter) {
    if (position_ >= total_ - 1) return true;
    // Returning false lets Press pass Enter on to KeyDown, which calls TurnPage again. That second
    // call does nothing, as the page just reached is not full.
    TurnPage();
    return false;
  }
  const HostKey host = HostKeyOfDrillKey(key);
  // Function keys leave here before the counting below, whether or not the shared filter consumes
  // them.
  if (host != HostKey::kOther && host != HostKey::kBackspace) return FilterKey(host);
  // Alt combinations are system keys, which are not counted.
  if (!system_key) {
    ++stats_.KeyCount;
    if (host == HostKey::kBackspace) ++stats_.Backspace;
  }
  return false;
}

void RadicalsDrill::Press(int key, bool system_key) {
  if (!FilterKey(key, system_key)) KeyDown(key);
}

std::vector<RadicalCell> RadicalsDrill::VisibleCells(int left_margin) const {
  std::vector<RadicalCell> cells;
  // With 23 keys and 20 per page, page 1 starts at key 20 and the loop ends after 3 cells.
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
  // With position_ at 1 on page 0 the caret stands two cells in. Right after a turn position_ is
  // 19 and first is 20, which puts it at the margin.
  return left_margin + (position_ - first + 1) * RadicalsGeometry::kCell;
}

}  // namespace quillmoor
