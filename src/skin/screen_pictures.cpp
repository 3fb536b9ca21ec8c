/*
 * Draws the practice screen's backgrounds piece by piece and reads the radical pictures. The two
 * Prepare calls only store the skin and drop what was cached; the bitmaps are read by the first
 * Paint that gets past its checks, or the first Radicals call, into mutable members. Paint cuts
 * the request down to the picture, then lays the pattern, the boxes with their frames and the
 * shortcut line over each other in that order. Background runs the same Paint over a whole new
 * image.
 */
#include "skin/screen_pictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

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

// The set number ends the file name, so set 1 reads "InputBox\w1.bmp" and its seven companions.
// The result is filled by position: the order here must stay that of the fields in FrameSet.
FrameSet LoadFrameSet(const SkinCatalogue& skin, int set) {
  auto piece = [&](const char* name) {
    return LoadBitmapFile(skin.SkinPath("InputBox\\" + std::string(name) + std::to_string(set) + ".bmp"));
  };
  return {piece("w"), piece("e"), piece("n"), piece("s"), piece("nw"), piece("sw"), piece("ne"), piece("se")};
}

// The frame's tiles that reach into `dirty`.
void DrawFrame(QPainter& painter, const Rect& box, const FrameSet& f, const QRect& dirty) {
  auto draw = [&](const QImage& piece, int x, int y) {
    // A piece that failed to load has size 0 x 0, which intersects nothing, so it is skipped.
    if (dirty.intersects(QRect(x, y, piece.width(), piece.height()))) DrawTransparent(painter, piece, x, y);
  };
  // The right and bottom edges of the box are exclusive: with box.right 300 and a piece 10 wide,
  // the piece starts at 290 and covers 290 to 299.
  for (int y : EdgeTiles(box.top, box.bottom, f.w.height())) draw(f.w, box.left, y);
  for (int y : EdgeTiles(box.top, box.bottom, f.e.height())) draw(f.e, box.right - f.e.width(), y);
  for (int x : EdgeTiles(box.left, box.right, f.n.width())) draw(f.n, x, box.top);
  for (int x : EdgeTiles(box.left, box.right, f.s.width())) draw(f.s, x, box.bottom - f.s.height());
  // The corners come after the edge tiles so that they cover the tiles running underneath them.
  draw(f.nw, box.left, box.top);
  draw(f.sw, box.left, box.bottom - f.sw.height());
  draw(f.ne, box.right - f.ne.width(), box.top);
  draw(f.se, box.right - f.se.width(), box.bottom - f.se.height());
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
  // Dropping the bitmaps makes the next Paint read them again, from the new skin.
  sources_.reset();
}

void ScreenPictures::PrepareRadicalPictures(const SkinCatalogue& skin) {
  radical_skin_ = &skin;
  radicals_loaded_ = false;
  // This empties the vector that Radicals returns by reference, so pictures taken from it earlier
  // must no longer be used.
  radicals_.clear();
}

bool ScreenPictures::Paint(QPainter& painter, int k, const QRect& dirty) const {
  if (k < 0 || k >= kLayoutBackgroundCount || background_skin_ == nullptr) return false;
  const SkinCatalogue& skin = *background_skin_;
  // A bitmap that cannot be loaded stays null in the cache and is not tried again until the next
  // PrepareLayoutBackgrounds.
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
  const QRect area = dirty & QRect(0, 0, width, height);
  // True means that the picture exists, even when none of it lies within `dirty` or the practice
  // area is empty.
  if (area.isEmpty()) return true;
  auto fill = [&](const QRect& r, const QImage& pattern) {
    const QRect part = r & area;
    if (part.isEmpty()) return;
    FillPattern(painter, MakeRect(part.x(), part.y(), part.width(), part.height()), pattern);
  };
  painter.save();
  painter.setClipRect(area);
  // A new QImage starts with undefined pixels, so without the pattern Background would otherwise
  // show leftovers between the boxes.
  if (in.main_pattern.isNull()) painter.fillRect(area, Qt::white);
  fill(QRect(0, 0, width, height), in.main_pattern);
  for (const LayoutBox& box : LayoutBoxes(k, width, in.keypad, skin.SkinMode())) {
    const QRect r(box.rect.left, box.rect.top, box.rect.Width(), box.rect.Height());
    if (!r.intersects(area)) continue;
    fill(r, box.fill == 4 ? in.gray : in.white);
    // Box frame set 2 uses sets[1], the files ending in 2; any other value uses sets[0].
    DrawFrame(painter, box.rect, in.sets[box.frame_set == 2 ? 1 : 0], area);
  }
  // The shortcut line at the foot, in the program's font.
  painter.setFont(QFont());
  const QFontMetrics metrics = painter.fontMetrics();
  // The line's top is 15 pixels above the foot, and 2 pixels of slack are allowed on both sides.
  // With height 600 the text starts at 585 and is drawn when the area reaches row 583 or lower.
  if (area.bottom() >= height - 15 - 2 && area.top() <= height - 15 + metrics.height() + 2) {
    painter.setPen(Qt::black);
    const std::string_view line = ShortcutLine(k);
    // drawText takes the baseline, hence the ascent added to the top of the line.
    painter.drawText(5, height - 15 + metrics.ascent(),
                     QString::fromUtf8(line.data(), static_cast<int>(line.size())));
  }
  painter.restore();
  return true;
}

QImage ScreenPictures::Background(int picture) const {
  if (picture < 0 || picture >= kLayoutBackgroundCount || background_skin_ == nullptr) return QImage();
  QImage composed(std::max(practice_.Width(), 0), std::max(practice_.Height(), 0), QImage::Format_RGB32);
  // A practice area without width or height gives a null image, on which a painter could not
  // begin.
  if (composed.isNull()) return composed;
  QPainter painter(&composed);
  Paint(painter, picture, composed.rect());
  painter.end();
  return composed;
}

const std::vector<RadicalPicture>& ScreenPictures::Radicals() const {
  if (radicals_loaded_ || radical_skin_ == nullptr) return radicals_;
  // Set before reading, so that an empty folder is not listed again at each call.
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
    // A picture that failed to load is still added, with its key and size 0.
    radicals_.push_back(std::move(r));
  }
  return radicals_;
}

ScreenPictures& ProgramScreenPictures() {
  static ScreenPictures pictures;
  return pictures;
}

}  // namespace quillmoor
