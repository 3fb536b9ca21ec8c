#pragma once

#include <QImage>

#include <array>
#include <string>
#include <vector>

#include "skin/geometry.h"
#include "skin/screen_layout.h"

namespace quillmoor {

class SkinCatalogue;

// One radical picture: its 3-byte key (see RadicalKey), its size and picture
// (null with size 0 when the file could not be loaded).
struct RadicalPicture {
  std::string key;
  int width = 0;
  int height = 0;
  QImage bitmap;
};

// The pictures of the practice screen shared by the whole program: the ten
// layout backgrounds of the input area (pictures 0..5 for layout types 0..5,
// 6 the plain one, 7..9 for types 6..8) and the radical pictures. Prepared
// once at start-up, kept until the program ends; owns every picture.
class ScreenPictures {
 public:
  // Draws the ten backgrounds at the size of `practice` (PracticeRect): the
  // main pattern, the boxes of the layout type filled and framed, and the
  // shortcut line at the foot.
  void BuildLayoutBackgrounds(const SkinCatalogue& skin, const Rect& practice);
  // Every "*.bmp" of the skin folder's "字根图\" in listing order.
  void LoadRadicalPictures(const SkinCatalogue& skin);

  // Picture k (0..9); a null image for any other k or before it is built.
  const QImage& Background(int picture) const;
  const std::vector<RadicalPicture>& Radicals() const { return radicals_; }

 private:
  std::array<QImage, kLayoutBackgroundCount> backgrounds_;
  std::vector<RadicalPicture> radicals_;
};

// The program's one instance.
ScreenPictures& ProgramScreenPictures();

}  // namespace quillmoor
