/*
 * Holds what blinks on one on-screen keyboard and works out which pictures, digits and rectangles
 * that means. HighlightKey and HighlightCode set the state, reset the phase to shown and start a
 * timer, or clear the state and stop the timer. OnTimer then flips the phase and invalidates the
 * affected key rectangles, and the next paint asks VisiblePictures and CodeDigits what to draw.
 * Positions come from sorted tables and sizes from the window, so both must be supplied before the
 * rectangles are meaningful.
 */
#include "keyboard/keyboard_model.h"

#include <algorithm>

#include "keyboard/key_tables.h"
#include "skin/table_file.h"

namespace quillmoor {
namespace {

constexpr int kCodeLength = 4;
constexpr int kKeypadKeys = 10;

size_t TableOf(KeyboardLayout layout) { return static_cast<size_t>(layout); }

bool ValidSlot(int slot) { return slot >= 0 && slot < kKeySlotCount; }

// Rows "index,x,y" sorted by index; of several rows for one index the first
// in the file is found.
std::vector<std::pair<int, Point>> SortedKeyTable(const std::vector<TableLine>& lines) {
  std::vector<std::pair<int, Point>> table;
  table.reserve(lines.size());
  for (const TableLine& line : lines) {
    const Point at{TableInt(line[1]), TableInt(line[2])};
    // Rows with unusable coordinates are dropped before sorting, so a later valid row for the same
    // index can still be found.
    if (IsSkinCoordinate(at.x) && IsSkinCoordinate(at.y)) table.emplace_back(TableInt(line[0]), at);
  }
  // The sort has to be stable: equal indices keep their file order, and the binary search in
  // PositionOf lands on the first of them.
  std::stable_sort(table.begin(), table.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return table;
}

}  // namespace

std::string KeyboardModel::KeyboardPictureFile(KeyboardLayout layout) {
  switch (layout) {
    case KeyboardLayout::kStandard: return "keyboard\\kb1.bmp";
    case KeyboardLayout::kWubi: return "KB_WB\\w.bmp";
    case KeyboardLayout::kNumeric: return "KB_NUM\\n.bmp";
  }
  return std::string();
}

std::string KeyboardModel::KeyPictureFile(int slot) {
  // The standard set uses the key index as the slot, with gaps at 26-29, 40 and 52-59 that have no
  // file.
  const bool standard = (slot >= 0 && slot <= 25) || (slot >= 30 && slot <= 39) ||
                        (slot >= 41 && slot <= 51) || slot == kKeySpace;
  if (standard) return "keyboard\\" + std::to_string(slot) + ".bmp";
  // Files count from 1 and slots from 0: slot 100 is 1.bmp and slot 124 is 25.bmp. Slot 125, which
  // would be Z, has no file.
  if (slot >= kWubiSlotBase && slot < kWubiSlotBase + 25) {
    return "kb_wb\\" + std::to_string(slot - kWubiSlotBase + 1) + ".bmp";
  }
  if (slot >= kKeypadSlotBase && slot < kKeypadSlotBase + kKeypadKeys) {
    return "kb_num\\" + std::to_string(slot - kKeypadSlotBase) + ".bmp";
  }
  return std::string();
}

std::string KeyboardModel::KeyTableFile(KeyboardLayout layout) {
  switch (layout) {
    case KeyboardLayout::kStandard: return "keyboard\\keyboard.txt";
    case KeyboardLayout::kWubi: return "KB_WB\\keyboard.txt";
    case KeyboardLayout::kNumeric: return "KB_NUM\\keyboard.txt";
  }
  return std::string();
}

void KeyboardModel::LoadTables(std::string_view skin_folder) {
  for (KeyboardLayout layout : {KeyboardLayout::kStandard, KeyboardLayout::kWubi, KeyboardLayout::kNumeric}) {
    tables_[TableOf(layout)] =
        SortedKeyTable(ReadTableFile(std::string(skin_folder) + KeyTableFile(layout), 3));
  }
}

void KeyboardModel::SetTableText(KeyboardLayout layout, std::string_view text) {
  tables_[TableOf(layout)] = SortedKeyTable(ParseTableText(text, 3));
}

Point KeyboardModel::PositionOf(KeyboardLayout layout, int index) const {
  const std::vector<std::pair<int, Point>>& table = tables_[TableOf(layout)];
  // Relies on the table being sorted by index. For an absent index the search stops at the next
  // larger one or at the end, hence both checks below.
  auto it = std::lower_bound(table.begin(), table.end(), index,
                             [](const auto& row, int key) { return row.first < key; });
  return it != table.end() && it->first == index ? it->second : kNoKeyPosition;
}

void KeyboardModel::SetPictureSize(int slot, Size size) {
  // Slots outside 0-199 are ignored, which keeps the array access in range.
  if (ValidSlot(slot)) sizes_[static_cast<size_t>(slot)] = size;
}

Size KeyboardModel::PictureSize(int slot) const {
  return ValidSlot(slot) ? sizes_[static_cast<size_t>(slot)] : Size{};
}

void KeyboardModel::HighlightKey(int index) {
  if (index < 0) {
    // The key goes with the timer: a phase left at "shown" must not keep it
    // on the screen.
    if (surface_ != nullptr) surface_->StopTimer(kKeyBlinkTimer);
    highlighted_ = -1;
    phase_ = 0;
    if (surface_ != nullptr) surface_->RepaintAll();
    return;
  }
  highlighted_ = index;
  // Each call starts again at the shown phase, so a newly expected key is visible at once and not
  // up to half a period later.
  phase_ = 1;
  if (surface_ != nullptr) {
    surface_->RepaintAll();
    surface_->StartTimer(kKeyBlinkTimer, kBlinkPeriodMs);
  }
}

void KeyboardModel::HighlightCode(std::optional<std::string_view> code) {
  code_keys_.clear();
  if (code) {
    const std::string_view text = *code;
    // The limit counts characters, not bytes: B0 A1 followed by "g" gives two entries, -1 and 6.
    for (size_t i = 0; i < text.size() && static_cast<int>(code_keys_.size()) < kCodeLength; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      // A high byte at the very end has no second byte; it goes to KeyIndexOf, which gives -1 for
      // it too.
      if (c >= 0x80 && i + 1 < text.size()) {
        ++i;  // a two-byte character: one character without a key
        code_keys_.push_back(-1);
      } else {
        code_keys_.push_back(KeyIndexOf(c));
      }
    }
  }
  // A code without any key has nothing to blink; its timer would only cost
  // wake-ups.
  if (std::none_of(code_keys_.begin(), code_keys_.end(), [](int k) { return k >= 0; })) code_keys_.clear();
  if (!code_keys_.empty()) {
    phase_ = 1;
    if (surface_ != nullptr) {
      surface_->RepaintAll();
      surface_->StartTimer(kCodeBlinkTimer, kBlinkPeriodMs);
    }
  } else if (surface_ != nullptr) {
    // The phase is left as it is: with no code keys, VisiblePictures has nothing to show on the
    // Wubi layout in either phase.
    surface_->StopTimer(kCodeBlinkTimer);
    surface_->RepaintAll();
  }
}

// Only the keys' own rectangles are invalidated here, unlike the full repaints of the highlight
// calls.
void KeyboardModel::OnTimer(int id) {
  std::vector<Rect> rects;
  if (id == kKeyBlinkTimer) {
    // A tick can arrive after the highlight was cleared; returning here keeps the phase at 0.
    if (layout_ == KeyboardLayout::kWubi || highlighted_ < 0) return;
    if (auto p = HighlightPicture()) rects.push_back(PictureRect(*p));
  } else if (id == kCodeBlinkTimer) {
    if (code_keys_.empty()) return;
    for (int key : code_keys_) {
      if (auto p = CodePicture(key)) rects.push_back(PictureRect(*p));
    }
  } else {
    return;
  }
  // Swaps 0 and 1. This happens even without a surface, so the phase can be followed without a
  // window.
  phase_ = 1 - phase_;
  if (surface_ == nullptr) return;
  for (const Rect& r : rects) {
    // A slot whose size was never set gives an empty rectangle, which is skipped.
    if (!IsEmptyRect(r)) surface_->InvalidateRect(r);
  }
}

int KeyboardModel::KeySlot(int index) const {
  if (index < 0) return -1;
  // Keypad digits move to their own slots, so 5 becomes 155; on the other layouts the index is the
  // slot.
  if (layout_ == KeyboardLayout::kNumeric) return index < kKeypadKeys ? kKeypadSlotBase + index : -1;
  return ValidSlot(index) ? index : -1;
}

KeyboardLayout KeyboardModel::KeyTable() const {
  return layout_ == KeyboardLayout::kNumeric ? KeyboardLayout::kNumeric : KeyboardLayout::kStandard;
}

std::optional<KeyPicture> KeyboardModel::HighlightPicture() const {
  const int slot = KeySlot(highlighted_);
  if (slot < 0) return std::nullopt;
  // A key without a table row still yields a picture, placed at kNoKeyPosition outside the window.
  return KeyPicture{slot, PositionOf(KeyTable(), highlighted_)};
}

std::optional<KeyPicture> KeyboardModel::CodePicture(int key) const {
  // Wubi pictures have their own slots: g, key 6, uses 106. A character without a key stays
  // negative and is rejected below.
  const int slot = key < 0 ? -1 : kWubiSlotBase + key;
  if (!ValidSlot(slot)) return std::nullopt;
  return KeyPicture{slot, PositionOf(KeyboardLayout::kWubi, key)};
}

Rect KeyboardModel::PictureRect(const KeyPicture& p) const {
  const Size s = PictureSize(p.slot);
  return MakeRect(p.at.x, p.at.y, s.width, s.height);
}

std::vector<KeyPicture> KeyboardModel::VisiblePictures() const {
  std::vector<KeyPicture> pictures;
  // In the hidden phase nothing is copied, so the paint leaves the plain keyboard picture.
  if (phase_ != 1) return pictures;
  if (layout_ == KeyboardLayout::kWubi) {
    for (int key : code_keys_) {
      if (auto p = CodePicture(key)) pictures.push_back(*p);
    }
  } else if (auto p = HighlightPicture()) {
    pictures.push_back(*p);
  }
  return pictures;
}

std::vector<CodeDigit> KeyboardModel::CodeDigits() const {
  std::vector<CodeDigit> digits;
  if (layout_ != KeyboardLayout::kWubi) return digits;
  for (size_t i = 0; i < code_keys_.size(); ++i) {
    const int key = code_keys_[i];
    if (key < 0) continue;
    // Counts the same key among the characters before this one. In "gfgh" the second g has one
    // earlier use, so with a step of 9 its digit '3' stands 9 pixels right of the '1'.
    const int earlier =
        static_cast<int>(std::count(code_keys_.begin(), code_keys_.begin() + static_cast<long>(i), key));
    Point at = PositionOf(KeyboardLayout::kWubi, key);
    // Has to come before the shift, since a moved position would no longer equal kNoKeyPosition.
    if (at == kNoKeyPosition) continue;
    at.x += digit_step_ * earlier;
    // The digit is the place in the code, counting characters without a key. HighlightCode keeps
    // at most four entries, so it never passes '4'.
    digits.push_back(CodeDigit{static_cast<char>('1' + i), at});
  }
  return digits;
}

// Does not look at the phase: the same rectangles change whether the pictures are about to appear
// or disappear.
std::vector<Rect> KeyboardModel::BlinkRects() const {
  std::vector<Rect> rects;
  if (layout_ == KeyboardLayout::kWubi) {
    for (int key : code_keys_) {
      if (auto p = CodePicture(key)) rects.push_back(PictureRect(*p));
    }
  } else if (auto p = HighlightPicture()) {
    rects.push_back(PictureRect(*p));
  }
  rects.erase(std::remove_if(rects.begin(), rects.end(), IsEmptyRect), rects.end());
  return rects;
}

}  // namespace quillmoor
