/*
 * Replays the log of typed cells, code letters and backspaces into statistics per unit. Units
 * drains the log through Count, which hands each entry to the handler of its step in the order
 * typed; intervals, corrections and code letters all depend on that order. Slots are indices into
 * units_, which only grows until Reset, so they stay valid when the vector moves. typed_slots_ is
 * a stack beside the typed cells that lets a backspace find the unit it corrects.
 */
#include "exercise/key_stats_recorder.h"

#include "platform/gbk.h"

namespace quillmoor {
namespace {

constexpr unsigned char kEnterUnit = '\r';

std::string TextOfCell(Cell cell) {
  if (cell.IsSingleByte()) return std::string(1, static_cast<char>(cell.Second()));
  if (cell == kLineBreakCell) return std::string(1, static_cast<char>(kEnterUnit));
  return std::string{static_cast<char>(cell.First()), static_cast<char>(cell.Second())};
}

unsigned char KeyOf(unsigned char c) { return static_cast<unsigned char>(AsciiLower(static_cast<char>(c))); }

uint16_t CodeOf(Cell cell) { return static_cast<uint16_t>(cell.First() << 8 | cell.Second()); }

}  // namespace

void KeyStatsRecorder::Reset() {
  log_.clear();
  log_.reserve(kReservedKeys);
  units_.clear();
  key_slots_.fill(-1);
  code_letter_slots_.fill(-1);
  for (auto& page : character_slots_) page.reset();
  typed_slots_.clear();
  pending_keys_.clear();
  // The old ticks may stay, since these flags keep them from being used. The code lookup is not
  // touched, so it carries over into the next run.
  has_last_ = false;
  has_last_cell_ = false;
}

int KeyStatsRecorder::SlotOf(UnitKind kind, uint16_t unit) {
  int32_t* slot = nullptr;
  if (kind == UnitKind::kCharacter) {
    // The GBK code 0xD6D0, for example, is entry 0xD0 of page 0xD6.
    auto& page = character_slots_[unit >> 8];
    if (page == nullptr) {
      page = std::make_unique<std::array<int32_t, 256>>();
      page->fill(-1);
    }
    slot = &(*page)[unit & 0xFF];
  } else {
    slot = &(kind == UnitKind::kKey ? key_slots_ : code_letter_slots_)[unit & 0xFF];
  }
  if (*slot < 0) {
    *slot = static_cast<int32_t>(units_.size());
    UnitStats stats;
    stats.Kind = kind;
    if (kind == UnitKind::kCharacter) {
      stats.Unit = {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
    } else {
      stats.Unit = std::string(1, static_cast<char>(unit & 0xFF));
    }
    // This may move the whole vector, so a reference to a unit taken before calling SlotOf must
    // not be used after it.
    units_.push_back(std::move(stats));
  }
  return *slot;
}

int32_t KeyStatsRecorder::IntervalTo(uint32_t tick) {
  // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it gives
  // 32 ms.
  const uint32_t interval = tick - last_tick_;
  const bool timed = has_last_ && interval <= static_cast<uint32_t>(kMaxTimedInterval);
  // Set after an overlong pause too, so the next keystroke is measured from this one.
  has_last_ = true;
  last_tick_ = tick;
  return timed ? static_cast<int32_t>(interval) : -1;
}

void KeyStatsRecorder::Attempt(UnitStats& stats, int32_t interval, bool wrong, const std::string& typed) {
  ++stats.Attempts;
  if (wrong) {
    ++stats.Errors;
    stats.AddTypo(typed);
  }
  // An untimed attempt still counts above, but sum, count and histogram must grow together or the
  // averages would no longer fit.
  if (interval >= 0) {
    stats.TimeSum += interval;
    ++stats.Timed;
    ++stats.Histogram[static_cast<size_t>(TimeBucketOf(static_cast<uint32_t>(interval)))];
  }
}

void KeyStatsRecorder::CountCodeKey(unsigned char byte, uint32_t tick) {
  // The letter taken back becomes a correction of itself, with no attempt. The clock is left
  // alone, so the next letter's interval runs from the letter before the backspace.
  if (byte == 8) {
    if (!pending_keys_.empty()) {
      ++units_[static_cast<size_t>(SlotOf(UnitKind::kCodeLetter, pending_keys_.back().letter))].Corrections;
      pending_keys_.pop_back();
    }
    return;
  }
  byte = KeyOf(byte);
  if (byte < 'a' || byte > 'z') return;
  // Held back until the cell is typed, because the expected character is not known here.
  pending_keys_.push_back({byte, IntervalTo(tick)});
}

void KeyStatsRecorder::CountCodeKeys(const std::string& character) {
  const std::string code = code_of_(character);
  for (size_t i = 0; i < pending_keys_.size(); ++i) {
    const unsigned char typed = pending_keys_[i].letter;
    // Letters beyond the end of the code, or all of them when the code is unknown, are compared
    // with themselves and so are never errors.
    const unsigned char expected = i < code.size() ? KeyOf(static_cast<unsigned char>(code[i])) : typed;
    UnitStats& stats = units_[static_cast<size_t>(SlotOf(UnitKind::kCodeLetter, expected))];
    Attempt(stats, pending_keys_[i].interval, typed != expected, std::string(1, static_cast<char>(typed)));
  }
  pending_keys_.clear();
}

void KeyStatsRecorder::CountTyped(Cell expected, Cell typed, bool wrong, uint32_t tick) {
  // Needed even when the result is replaced below: it moves the clock on for the next code letter.
  int32_t interval = IntervalTo(tick);
  if (code_of_) {
    // A character typed by its code takes the time of the whole code.
    const uint32_t since = tick - last_cell_tick_;
    interval = has_last_cell_ && since <= static_cast<uint32_t>(kMaxTimedInterval)
                   ? static_cast<int32_t>(since)
                   : -1;
    has_last_cell_ = true;
    last_cell_tick_ = tick;
  }
  if (expected.IsEmpty()) {
    pending_keys_.clear();
    typed_slots_.push_back(-1);
    return;
  }
  UnitKind kind = UnitKind::kCharacter;
  uint16_t unit = CodeOf(expected);
  if (expected == kLineBreakCell) {
    kind = UnitKind::kKey;
    unit = kEnterUnit;
  } else if (expected.IsSingleByte()) {
    kind = UnitKind::kKey;
    unit = KeyOf(expected.Second());
  }
  // The letters are judged by the expected character's code, even when another character came out.
  if (code_of_ && kind == UnitKind::kCharacter) CountCodeKeys(TextOfCell(expected));
  // Letters left over before a key cell are dropped, or they would be charged to the next
  // character.
  pending_keys_.clear();
  const int slot = SlotOf(kind, unit);
  Attempt(units_[static_cast<size_t>(slot)], interval, wrong, wrong ? TextOfCell(typed) : std::string());
  typed_slots_.push_back(slot);
}

void KeyStatsRecorder::CountCorrection(uint32_t tick) {
  // Called for its effect alone: the next interval starts at the backspace.
  IntervalTo(tick);
  if (typed_slots_.empty()) return;
  const int slot = typed_slots_.back();
  typed_slots_.pop_back();
  if (slot >= 0) ++units_[static_cast<size_t>(slot)].Corrections;
}

void KeyStatsRecorder::Count(const LogEntry& e) {
  switch (e.step) {
    case Step::kCodeKey: CountCodeKey(static_cast<unsigned char>(e.typed), e.tick); break;
    case Step::kTyped: CountTyped(Cell::FromCode(e.expected), Cell::FromCode(e.typed), false, e.tick); break;
    case Step::kTypedWrong:
      CountTyped(Cell::FromCode(e.expected), Cell::FromCode(e.typed), true, e.tick);
      break;
    case Step::kPastMaterial: CountTyped(Cell(), Cell::FromCode(e.typed), false, e.tick); break;
    // Leaves the clock alone, as this entry carries no real tick.
    case Step::kForLearner: typed_slots_.push_back(-1); break;
    case Step::kCorrected: CountCorrection(e.tick); break;
  }
}

const std::vector<UnitStats>& KeyStatsRecorder::Units() const {
  // Counting changes what the recorder holds, not what it answers.
  auto* self = const_cast<KeyStatsRecorder*>(this);
  // Counting never appends to log_, which this loop depends on, and the clear afterwards keeps
  // entries from being counted twice. The reference returned is to the live vector, so a later
  // call or Reset changes what the caller sees.
  for (const LogEntry& e : log_) self->Count(e);
  log_.clear();
  return units_;
}

}  // namespace quillmoor
