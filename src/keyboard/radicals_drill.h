#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "drills/drill_run.h"
#include "store/score_record.h"
#include "keyboard/radical_keys.h"
#include "keyboard/radical_zones.h"
#include "keyboard/radicals_geometry.h"

namespace quillmoor {

class Clock;
class KeyboardModel;
class Prompter;
class Random;

// Keys as the drill receives them: a letter by its upper-case character code
// (65-90), the others by these codes.
enum DrillKeyCode : int {
  kDrillBackspace = 8,
  kDrillEnter = 13,
  kDrillEscape = 27,
  kDrillF2 = 0x71,
  kDrillF4 = 0x73,
  kDrillF5 = 0x74,
  kDrillF10 = 0x79,
  kDrillOtherKey = 0xFF,
};
// The drill's code of a host key (kDrillOtherKey for HostKey::kOther) and back
// (HostKey::kOther for a letter, Enter or any other code).
int DrillKeyOfHostKey(HostKey key);
HostKey HostKeyOfDrillKey(int key);

// The exercise page as the radicals drill sees it: what every drill reaches
// (drills/drill_run.h), and the material and time limit.
class RadicalsDrillPage : public DrillPage {
 public:
  // The material text (GBK), which is the sequence in classroom practice.
  virtual std::string MaterialText() const = 0;
  // The page's ExerciseTime (the server's when it drives the practice), s.
  virtual int TimeLimitSeconds() const = 0;
};

// What one cell of the drill shows: which picture of its key, in which rows.
enum class RadicalLook { kNormal, kFinished, kError };
struct RadicalCell {
  int x = 0;         // left edge in the window
  int picture = -1;  // the key table's picture index, -1: the cell stays empty
  RadicalLook look = RadicalLook::kNormal;
  bool typed = false;  // typed cells show in the input row too
};

// The Wubi radicals drill: a sequence of radical keys shown page by page, one
// letter typed per radical. Its counters, one-second clock, pause and the
// filter of Esc, F2, F4, F5 and F10 are those every drill shares (DrillRun);
// the clock stops the run at the page's time limit. The page, view,
// prompter, clock and random generator are not owned and must outlive the
// drill; the keyboard (the host's Wubi keyboard) may be absent.
class RadicalsDrill : public DrillRun {
 public:
  static constexpr int kGeneratedKeys = 12000;

  RadicalsDrill(RadicalsDrillPage& page, DrillView& view, Prompter& prompter, Clock& clock, Random& random);

  // The key table (sorted here) and the cells per page (RadicalsGeometry).
  void SetKeys(RadicalKeyTable keys);
  void SetPerPage(int per_page);
  void SetKeyboard(KeyboardModel* keyboard) { keyboard_ = keyboard; }
  const KeyboardModel* Keyboard() const { return keyboard_; }

  // Zone dialog: mask, the page's Restart, Start.
  void SetZones(int mask);
  // The mask alone, for the next Start.
  void SetZoneMask(int mask) { zone_mask_ = mask; }
  // A fresh run on a sequence built from the zones (the material in
  // classroom practice), or on `sequence` (3-byte keys back to back).
  void Start() { StartDrill(); }
  void StartDrill() override;
  void StartWithSequence(std::string sequence);
  void Reset();
  void StopDrill() override;
  void KeyboardHint();

  // A key before it is dispatched: true when consumed.
  using DrillRun::FilterKey;
  bool FilterKey(int key, bool system_key);
  // A key-down reaching the drill.
  void KeyDown(int key);
  // Both, as a key press reaches the window.
  void Press(int key, bool system_key);

  // The cells painting page `PageIndex()` shows, and the caret's x.
  std::vector<RadicalCell> VisibleCells(int left_margin) const;
  int CaretX(int left_margin) const;

  int ZoneMask() const { return zone_mask_; }
  int Total() const { return total_; }
  int Position() const { return position_; }
  int PageIndex() const { return page_index_; }
  int PerPage() const { return per_page_; }
  const std::string& Typed() const { return typed_; }
  const std::string& Sequence() const { return sequence_; }
  const RadicalKeyTable& Keys() const { return keys_; }
  // The page is typed to its end and more follows: letters wait for Enter,
  // which the window says ("按回车键翻页").
  bool WaitsForPageTurn() const { return position_ < total_ - 1 && Full(); }
  // The letter the keyboard blinks, empty for none.
  const std::string& Hint() const { return hint_; }

 protected:
  int32_t PublishedMaterialChars() const override { return 0; }
  void AfterSecond() override;

 private:
  std::string BuildSequence();
  char KeyLetter(int index) const;
  void TypeLetter(char letter);
  void Backspace();
  void TurnPage();
  bool Full() const;

  RadicalsDrillPage& radicals_page_;
  DrillView& window_;
  Random& random_;
  KeyboardModel* keyboard_ = nullptr;
  RadicalKeyTable keys_;
  int zone_mask_ = kAllZones;
  std::string sequence_;
  int total_ = 0;
  int position_ = -1;
  int per_page_ = 1;
  int page_index_ = 0;
  std::string typed_;
  std::string hint_;
};

}  // namespace quillmoor
