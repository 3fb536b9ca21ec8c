#pragma once

#include <QImage>
#include <QRect>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry.h"
#include "skin/screen_layout.h"

class QPainter;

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
// 6 the plain one, 7..9 for types 6..8) and the radical pictures. Prepared at
// start-up, the sources of both read the first time a screen asks for them
// (the first screen needs none). A background is a screenful of pixels: it is
// painted from its pieces (a tiled pattern, boxes and their frames) where a
// repaint reaches instead of being kept composed. The radical pictures are
// kept until the program ends. The skin catalogue given must outlive the
// pictures. User-interface thread only.
class ScreenPictures {
 public:
  ScreenPictures();
  ~ScreenPictures();

  // The backgrounds are drawn at the size of `practice` (PracticeRect): the
  // main pattern, the boxes of the layout type filled and framed, and the
  // shortcut line at the foot.
  void PrepareLayoutBackgrounds(const SkinCatalogue& skin, const Rect& practice);
  // The radical pictures are every "*.bmp" of the skin folder's "字根图\" in
  // listing order. Forgets pictures loaded before.
  void PrepareRadicalPictures(const SkinCatalogue& skin);

  // Paints the part of picture k (0..9) within `dirty` (picture coordinates)
  // into `painter`, whose origin is the picture's top-left. False, painting
  // nothing, for any other k or before PrepareLayoutBackgrounds.
  bool Paint(QPainter& painter, int picture, const QRect& dirty) const;
  // Picture k whole, composed now (a null image where Paint draws nothing).
  QImage Background(int picture) const;
  // Loaded now if it is the first call; empty before PrepareRadicalPictures.
  const std::vector<RadicalPicture>& Radicals() const;

 private:
  struct Sources;  // the skin bitmaps every background is drawn from, read once

  const SkinCatalogue* background_skin_ = nullptr;
  Rect practice_;
  mutable std::unique_ptr<Sources> sources_;
  const SkinCatalogue* radical_skin_ = nullptr;
  mutable bool radicals_loaded_ = false;
  mutable std::vector<RadicalPicture> radicals_;
};

// The program's one instance.
ScreenPictures& ProgramScreenPictures();

}  // namespace quillmoor
