#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/key_stat_record.h"
#include "typing/cells.h"

namespace quillmoor {

// Counts one run's keystrokes per unit as they are typed: every typed cell is
// an attempt of the unit the material expects there (its key, or its Chinese
// character), wrong when it is not that cell, and a backspace over it is a
// correction of that same unit. The time of an attempt is the interval since
// the previous typed cell or backspace; the first one of a run and one after a
// long pause have none.
//
// While a Wubi code is typed (SetCodeLookup given), each letter of the code is
// counted too, as an attempt of the letter the expected character's code has
// at that place; the character's own time is then the time of its whole code.
//
// A keystroke only appends a few bytes to a log; the counting is done when the
// units are asked for (the periodic save), so typing costs next to nothing.
class KeyStatsRecorder {
 public:
  KeyStatsRecorder() { Reset(); }

  // The Wubi code of a character (GBK, two bytes); empty when unknown.
  using CodeLookup = std::function<std::string(const std::string& character)>;

  void Reset();
  // Wubi: code letters are counted while set (null: not counted).
  void SetCodeLookup(CodeLookup lookup) { code_of_ = std::move(lookup); }

  // The keystrokes below only append a record to a buffer reserved at Reset;
  // they are inline so that the keystroke path makes no call for them.

  // A key pressed while composing a code (letters a-z; backspace 8 takes the
  // last one back). Only with a code lookup.
  void CodeKey(unsigned char byte, uint32_t tick) {
    if (code_of_) Append({tick, 0, byte, Step::kCodeKey});
  }
  // A typed cell standing against the material cell `expected` (empty: past
  // the material, which counts for no unit).
  void Typed(Cell expected, Cell typed, bool wrong, uint32_t tick) {
    const Step step = expected.IsEmpty() ? Step::kPastMaterial : wrong ? Step::kTypedWrong : Step::kTyped;
    Append({tick, expected.Code(), typed.Code(), step});
  }
  // A typed cell the learner did not type (the page typed it): no attempt,
  // but a backspace over it must not take back another one.
  void TypedForLearner() { Append({0, 0, 0, Step::kForLearner}); }
  // A backspace took the last typed cell back.
  void Corrected(uint32_t tick) { Append({tick, 0, 0, Step::kCorrected}); }

  // The units counted so far, in the order they were first typed.
  const std::vector<UnitStats>& Units() const;

 private:
  enum class Step : uint8_t { kCodeKey, kTyped, kTypedWrong, kPastMaterial, kForLearner, kCorrected };
  struct LogEntry {
    uint32_t tick;
    uint16_t expected;  // cell codes (Cell::Code)
    uint16_t typed;
    Step step;
  };
  // Room for the keystrokes between two counts (a save every few seconds)
  // many times over; a longer stretch only grows the buffer.
  static constexpr size_t kReservedKeys = 4096;

  void Append(const LogEntry& entry) { log_.push_back(entry); }

  struct PendingKey {
    unsigned char letter;
    int32_t interval;  // ms, or -1: untimed
  };

  // The index in units_ of a unit, added on first use: a key or code letter
  // by its byte, a character by its cell code.
  int SlotOf(UnitKind kind, uint16_t unit);
  void Count(const LogEntry& entry);
  void CountCodeKey(unsigned char byte, uint32_t tick);
  void CountTyped(Cell expected, Cell typed, bool wrong, uint32_t tick);
  void CountCorrection(uint32_t tick);
  int32_t IntervalTo(uint32_t tick);
  void Attempt(UnitStats& stats, int32_t interval, bool wrong, const std::string& typed);
  void CountCodeKeys(const std::string& character);

  // Keystrokes not counted yet; what counting has found so far.
  mutable std::vector<LogEntry> log_;
  std::vector<UnitStats> units_;
  std::array<int32_t, 256> key_slots_;
  std::array<int32_t, 256> code_letter_slots_;
  // Characters by lead byte, then trail byte; a page is made when its first
  // character is typed.
  std::array<std::unique_ptr<std::array<int32_t, 256>>, 256> character_slots_;
  std::vector<int> typed_slots_;  // per typed cell still standing; -1: none
  std::vector<PendingKey> pending_keys_;
  CodeLookup code_of_;
  bool has_last_ = false;
  uint32_t last_tick_ = 0;
  bool has_last_cell_ = false;  // Wubi: when the previous character was typed
  uint32_t last_cell_tick_ = 0;
};

}  // namespace quillmoor
