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

struct ScreenPictures::Sources {
  QImage main_pattern, white, gray;
  FrameSet sets[2];
  int keypad = 0;
};

ScreenPictures::ScreenPictures() = default;
ScreenPictures::~ScreenPictures() = default;

void ScreenPictures::PrepareLayoutBackgrounds(const SkinCatalogue& skin, const Rect& practice) {
  background_skin_ = &skin;
  practice_ = practice;
  sources_.reset();
  drawn_picture_ = -1;
  drawn_ = QImage();
}

void ScreenPictures::PrepareRadicalPictures(const SkinCatalogue& skin) {
  radical_skin_ = &skin;
  radicals_loaded_ = false;
  radicals_.clear();
}

QImage ScreenPictures::Draw(int k) const {
  const SkinCatalogue& skin = *background_skin_;
  if (sources_ == nullptr) {
    sources_ = std::make_unique<Sources>(Sources{LoadBitmapFile(skin.SkinPath(Gbk("Quillmoor-背景-2.bmp"))),
                                                 LoadBitmapFile(skin.SkinPath(Gbk("Quillmoor-背景-1.bmp"))),
                                                 LoadBitmapFile(skin.SkinPath(Gbk("Quillmoor-背景-4.bmp"))),
                                                 {LoadFrameSet(skin, 1), LoadFrameSet(skin, 2)},
                                                 skin.NamedPosition("KEYBOARD_NUM_SPACE_WIDTH").x});
  }
  const Sources& in = *sources_;
  const int width = practice_.Width() > 0 ? practice_.Width() : 0;
  const int height = practice_.Height() > 0 ? practice_.Height() : 0;
  QImage picture = NewCanvas(width, height);
  if (picture.isNull()) return picture;
  QPainter painter(&picture);
  FillPattern(painter, MakeRect(0, 0, width, height), in.main_pattern);
  for (const LayoutBox& box : LayoutBoxes(k, width, in.keypad, skin.SkinMode())) {
    FillPattern(painter, box.rect, box.fill == 4 ? in.gray : in.white);
    DrawFrame(painter, box.rect, in.sets[box.frame_set == 2 ? 1 : 0]);
  }
  painter.setPen(Qt::black);
  const std::string_view line = ShortcutLine(k);
  painter.drawText(5, height - 15 + painter.fontMetrics().ascent(),
                   QString::fromUtf8(line.data(), static_cast<int>(line.size())));
  painter.end();
  // The main pattern covers the whole picture.
  return in.main_pattern.isNull() ? picture : OpaquePicture(picture);
}

QImage ScreenPictures::Background(int picture) const {
  if (picture < 0 || picture >= kLayoutBackgroundCount || background_skin_ == nullptr) return QImage();
  if (drawn_picture_ != picture) {
    drawn_ = QImage();  // released before the next one is drawn
    drawn_ = Draw(picture);
    drawn_picture_ = picture;
  }
  return drawn_;
}

const std::vector<RadicalPicture>& ScreenPictures::Radicals() const {
  if (radicals_loaded_ || radical_skin_ == nullptr) return radicals_;
  radicals_loaded_ = true;
  const std::string folder = radical_skin_->SkinPath(Gbk("字根图\\"));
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
  return radicals_;
}

ScreenPictures& ProgramScreenPictures() {
  static ScreenPictures pictures;
  return pictures;
}

}  // namespace quillmoor
