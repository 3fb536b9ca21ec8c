#pragma once

#include <QImage>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry.h"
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
// 6 the plain one, 7..9 for types 6..8) and the radical pictures. Prepared at
// start-up, each made the first time a screen asks for it (the first screen
// needs none of them). A background is a screenful of pixels and a screen
// shows one: only the one drawn last is kept, for the next screen of the same
// layout; the radical pictures are kept until the program ends.
// The skin catalogue given must outlive the pictures. User-interface thread
// only.
class ScreenPictures {
 public:
  ScreenPictures();
  ~ScreenPictures();

  // The backgrounds are drawn at the size of `practice` (PracticeRect): the
  // main pattern, the boxes of the layout type filled and framed, and the
  // shortcut line at the foot. Forgets pictures made before.
  void PrepareLayoutBackgrounds(const SkinCatalogue& skin, const Rect& practice);
  // The radical pictures are every "*.bmp" of the skin folder's "字根图\" in
  // listing order. Forgets pictures loaded before.
  void PrepareRadicalPictures(const SkinCatalogue& skin);

  // Picture k (0..9), drawn now unless it was the last one asked for; a null
  // image for any other k or before PrepareLayoutBackgrounds. The image
  // shares its pixels with the one kept.
  QImage Background(int picture) const;
  // Loaded now if it is the first call; empty before PrepareRadicalPictures.
  const std::vector<RadicalPicture>& Radicals() const;

 private:
  struct Sources;  // the skin bitmaps every background is drawn from, read once
  QImage Draw(int picture) const;

  const SkinCatalogue* background_skin_ = nullptr;
  Rect practice_;
  mutable std::unique_ptr<Sources> sources_;
  mutable int drawn_picture_ = -1;  // which background drawn_ holds
  mutable QImage drawn_;
  const SkinCatalogue* radical_skin_ = nullptr;
  mutable bool radicals_loaded_ = false;
  mutable std::vector<RadicalPicture> radicals_;
};

// The program's one instance.
ScreenPictures& ProgramScreenPictures();

}  // namespace quillmoor
