/*
 * Turns a table of finger rectangles and one guided byte into the fingers to mark. The mode picks
 * both the finger file and the chart, so it must be set before LoadFingers. Loading asks for no
 * repaint, while GuideCharacter does.
 */
#include "keyboard/hand_model.h"

#include "skin/table_file.h"

namespace quillmoor {

std::string HandModel::HandPictureFile(HandMode mode) {
  return mode == HandMode::kSingleHand ? "hand_single.bmp" : "hand.bmp";
}

std::string HandModel::FingerFile(HandMode mode) {
  return mode == HandMode::kSingleHand ? "hand_single.txt" : "hand.txt";
}

void HandModel::LoadFingers(std::string_view skin_folder) {
  SetFingers(ReadTableFile(std::string(skin_folder) + FingerFile(mode_), 5));
}

void HandModel::SetFingerText(std::string_view text) { SetFingers(ParseTableText(text, 5)); }

void HandModel::SetFingers(const std::vector<TableLine>& lines) {
  // Cleared first, so a finger missing from the new lines does not keep its old place.
  fingers_.fill(Rect{});
  for (const TableLine& line : lines) {
    const int finger = TableInt(line[0]);
    if (finger < 0 || finger >= kFingerCount) continue;
    const Rect r{TableInt(line[1]), TableInt(line[2]), TableInt(line[3]), TableInt(line[4])};
    // One edge out of range drops the whole line, and an earlier good line for that finger stays.
    if (IsSkinCoordinate(r.left) && IsSkinCoordinate(r.top) && IsSkinCoordinate(r.right) &&
        IsSkinCoordinate(r.bottom)) {
      fingers_[static_cast<size_t>(finger)] = r;
    }
  }
}

void HandModel::GuideCharacter(unsigned char byte) {
  guided_ = byte;
  if (surface_ != nullptr) surface_->RepaintAll();
}

std::vector<int> HandModel::MarkedFingers() const {
  std::vector<int> marked;
  if (guided_ == 0 || guided_ >= 0x80) return marked;
  for (int f : FingersOf(mode_, guided_)) {
    // The chart may name a finger the file does not place, and such a finger has no spot to mark.
    if (!IsEmptyRect(fingers_[static_cast<size_t>(f)])) marked.push_back(f);
  }
  return marked;
}

}  // namespace quillmoor
