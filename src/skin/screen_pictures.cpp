#include "skin/screen_pictures.h"

#include <QPainter>

#include "platform/files.h"
#include "platform/gbk.h"
#include "skin/bitmap.h"
#include "skin/skin_catalogue.h"

namespace quillmoor {
namespace {

// The eight pieces of one frame set, in drawing order.
struct FrameSet {
  QImage w, e, n, s, nw, sw, ne, se;
};

FrameSet LoadFrameSet(const SkinCatalogue& skin, int set) {
  auto piece = [&](const char* name) {
    return LoadBitmapFile(skin.SkinPath("InputBox\\" + std::string(name) + std::to_string(set) + ".bmp"));
  };
  return {piece("w"), piece("e"), piece("n"), piece("s"), piece("nw"), piece("sw"), piece("ne"), piece("se")};
}

void DrawFrame(QPainter& painter, const Rect& box, const FrameSet& f) {
  for (int y : EdgeTiles(box.top, box.bottom, f.w.height())) DrawTransparent(painter, f.w, box.left, y);
  for (int y : EdgeTiles(box.top, box.bottom, f.e.height())) {
    DrawTransparent(painter, f.e, box.right - f.e.width(), y);
  }
  for (int x : EdgeTiles(box.left, box.right, f.n.width())) DrawTransparent(painter, f.n, x, box.top);
  for (int x : EdgeTiles(box.left, box.right, f.s.width())) {
    DrawTransparent(painter, f.s, x, box.bottom - f.s.height());
  }
  DrawTransparent(painter, f.nw, box.left, box.top);
  DrawTransparent(painter, f.sw, box.left, box.bottom - f.sw.height());
  DrawTransparent(painter, f.ne, box.right - f.ne.width(), box.top);
  DrawTransparent(painter, f.se, box.right - f.se.width(), box.bottom - f.se.height());
}

}  // namespace

void ScreenPictures::BuildLayoutBackgrounds(const SkinCatalogue& skin, const Rect& practice) {
  const QImage main_pattern = LoadBitmapFile(skin.SkinPath(Gbk("Quillmoor-背景-2.bmp")));
  const QImage white = LoadBitmapFile(skin.SkinPath(Gbk("Quillmoor-背景-1.bmp")));
  const QImage gray = LoadBitmapFile(skin.SkinPath(Gbk("Quillmoor-背景-4.bmp")));
  const FrameSet sets[2] = {LoadFrameSet(skin, 1), LoadFrameSet(skin, 2)};
  const int keypad = skin.NamedPosition("KEYBOARD_NUM_SPACE_WIDTH").x;
  const int width = practice.Width() > 0 ? practice.Width() : 0;
  const int height = practice.Height() > 0 ? practice.Height() : 0;
  for (int k = 0; k < kLayoutBackgroundCount; ++k) {
    QImage picture = NewCanvas(width, height);
    if (picture.isNull()) {
      backgrounds_[static_cast<size_t>(k)] = picture;
      continue;
    }
    QPainter painter(&picture);
    FillPattern(painter, MakeRect(0, 0, width, height), main_pattern);
    for (const LayoutBox& box : LayoutBoxes(k, width, keypad, skin.SkinMode())) {
      FillPattern(painter, box.rect, box.fill == 4 ? gray : white);
      DrawFrame(painter, box.rect, sets[box.frame_set == 2 ? 1 : 0]);
    }
    painter.setPen(Qt::black);
    painter.drawText(5, height - 15 + painter.fontMetrics().ascent(), QString::fromUtf8(ShortcutLine(k).data(),
                                                                      static_cast<int>(ShortcutLine(k).size())));
    painter.end();
    backgrounds_[static_cast<size_t>(k)] = std::move(picture);
  }
}

void ScreenPictures::LoadRadicalPictures(const SkinCatalogue& skin) {
  radicals_.clear();
  const std::string folder = skin.SkinPath(Gbk("字根图\\"));
  for (const FolderEntry& entry : ListFolder(folder, ".bmp")) {
    if (entry.is_folder) continue;
    RadicalPicture r;
    r.key = RadicalKey(entry.name);
    r.bitmap = LoadBitmapFile(folder + entry.name);
    if (!r.bitmap.isNull()) {
      r.width = r.bitmap.width();
      r.height = r.bitmap.height();
    }
    radicals_.push_back(std::move(r));
  }
}

const QImage& ScreenPictures::Background(int picture) const {
  static const QImage kNone;
  if (picture < 0 || picture >= kLayoutBackgroundCount) return kNone;
  return backgrounds_[static_cast<size_t>(picture)];
}

ScreenPictures& ProgramScreenPictures() {
  static ScreenPictures pictures;
  return pictures;
}

}  // namespace quillmoor
