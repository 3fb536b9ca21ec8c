#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/geometry.h"
#include "keyboard/key_tables.h"
#include "skin/table_file.h"

namespace quillmoor {

// The finger guide: which character is guided and where each finger is in
// the hand picture. The hand window paints from it. The repaint callback
// target is not owned and must outlive the model.
class HandModel {
 public:
  class Surface {
   public:
    virtual ~Surface() = default;
    virtual void RepaintAll() = 0;
  };

  explicit HandModel(HandMode mode = HandMode::kTwoHands) : mode_(mode) {}

  HandMode Mode() const { return mode_; }
  void SetMode(HandMode mode) { mode_ = mode; }
  void SetSurface(Surface* surface) { surface_ = surface; }

  // The hand picture and finger file of a mode, inside the skin folder.
  static std::string HandPictureFile(HandMode mode);
  static std::string FingerFile(HandMode mode);

  // Reads the finger file of the mode from the skin folder (GBK, trailing
  // separator). Lines "finger,left,top,right,bottom,"; a finger outside 0-9 is
  // ignored and a later line for a finger replaces an earlier one. Fingers
  // without a line keep an empty rectangle and are never marked.
  void LoadFingers(std::string_view skin_folder);
  void SetFingerText(std::string_view text);
  const Rect& FingerRect(int finger) const { return fingers_[static_cast<size_t>(finger)]; }

  // The byte whose finger is marked (0: none); repaints the whole window.
  void GuideCharacter(unsigned char byte);
  unsigned char Guided() const { return guided_; }

  // The fingers to mark now, with their rectangles: both thumbs for a space,
  // the chart's finger for another byte 1-127; fingers with an empty
  // rectangle are left out.
  std::vector<int> MarkedFingers() const;

 private:
  void SetFingers(const std::vector<TableLine>& lines);

  HandMode mode_;
  Surface* surface_ = nullptr;
  unsigned char guided_ = 0;
  std::array<Rect, kFingerCount> fingers_{};
};

}  // namespace quillmoor
