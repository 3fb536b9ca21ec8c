/*
 * Composes the fixed parts of a page, its banner, bottom strip and report panel, out of skin
 * pictures placed at positions named in the catalogue. Each builder makes a transparent canvas,
 * stretches a background over it and lays the smaller pictures on top, so the drawing order
 * matters. Where a page needs to know the position or size of a piece, it is returned through an
 * optional pointer that may be null.
 */
#include "skin/chrome.h"

#include <QPainter>

#include "platform/gbk.h"
#include "skin/bitmap.h"
#include "skin/screen_layout.h"
#include "skin/skin_catalogue.h"

namespace quillmoor {
namespace {

// Reads the file anew on each call, so callers keep the result in a local when they need it twice.
// A picture that cannot be read is null: it has width and height 0 and draws nothing.
QImage SkinPicture(const SkinCatalogue& skin, const char* utf8_name) {
  return LoadBitmapFile(skin.SkinPath(Gbk(utf8_name)));
}

// The bar is centred on full_width even when the strip is narrower: a bar of 400 on a page of 1024
// starts at 312 whatever strip_width is.
QImage BottomStrip(const SkinCatalogue& skin, int strip_width, int full_width, int page_height,
                   std::string_view highlight, Point* bar_origin) {
  const FrameSizes f = GetFrameSizes(skin);
  const int blank = skin.NamedPosition("BOTTOM_BLANK").y;
  QImage strip = NewCanvas(strip_width, f.Sh);  // transparent = key colour
  QPainter painter(&strip);
  // The background starts at row blank; the rows above it stay transparent except where the bar
  // and highlight are drawn, so the page shows there.
  DrawStretched(painter, SkinPicture(skin, "Quillmoor-背景-1.bmp"), MakeRect(0, blank, strip_width, f.Sh - blank));
  const QImage bar = SkinPicture(skin, "Quillmoor-四按钮.bmp");
  const int x0 = (full_width - bar.width()) / 2;
  DrawTransparent(painter, bar, x0, 0);
  const Point p = skin.NamedPosition(highlight);
  // The highlight's position is relative to the bar, whose top is row 0 of the strip; only x needs
  // shifting.
  DrawTransparent(painter, SkinPicture(skin, "Quillmoor-高亮.bmp"), x0 + p.x, p.y);
  // Given in page coordinates, taking the strip to lie along the bottom edge of the page.
  if (bar_origin != nullptr) *bar_origin = {x0, page_height - f.Sh};
  return strip;
}

}  // namespace

QImage BuildBanner(const SkinCatalogue& skin, int width, int flags, Point* logo_corner) {
  const FrameSizes f = GetFrameSizes(skin);
  QImage banner = NewCanvas(width, f.Nh);
  QPainter painter(&banner);
  DrawStretched(painter, SkinPicture(skin, "Quillmoor-背景-1.bmp"), MakeRect(0, 0, width, f.Nh));
  const Point logo = skin.NamedPosition("LOGO");
  const QImage logo_picture = SkinPicture(skin, "Quillmoor-Quillmoor.bmp");
  DrawTransparent(painter, logo_picture, logo.x, logo.y);
  // The lower right corner of the logo, one past its last pixel both ways.
  if (logo_corner != nullptr) *logo_corner = {logo.x + logo_picture.width(), logo.y + logo_picture.height()};
  const Point line = skin.NamedPosition("HORZ_LINE");
  const QImage rule = SkinPicture(skin, "Quillmoor-横线.bmp");
  // line.x serves as the margin on both sides: at width 1024 and x = 20 the rule is 984 wide.
  DrawStretched(painter, rule, MakeRect(line.x, line.y, width - 2 * line.x, rule.height()));
  if (flags & (kBannerUtility1 | kBannerUtility2)) {
    const QImage plate = SkinPicture(skin, "Quillmoor-按钮.bmp");
    if (flags & kBannerUtility2) {
      const Point p = skin.NamedPosition("WND_UTILITY_2");
      // The catalogue's x counts from the right edge, so the plate follows the page width: p.x =
      // 100 puts its left side at 924 on a page of 1024.
      DrawTransparent(painter, plate, width - p.x, p.y);
    }
    if (flags & kBannerUtility1) {
      const Point p = skin.NamedPosition("WND_UTILITY_1");
      DrawTransparent(painter, plate, width - p.x, p.y);
    }
  }
  return banner;
}

QImage BuildMenuBottomStrip(const SkinCatalogue& skin, int width, int height, int kind, Point* bar_origin) {
  return BottomStrip(skin, width, width, height, HighlightPositionName(kind), bar_origin);
}

QImage BuildHostBottomStrip(const SkinCatalogue& skin, int width, int height, int root_value,
                            Point* bar_origin) {
  const FrameSizes f = GetFrameSizes(skin);
  // The strip is narrower than the page by Ew, but the full width is passed too, so the bar keeps
  // the place it has on a menu page of the same size.
  return BottomStrip(skin, width - f.Ew, width, height, HighlightPositionName(ReduceHostHighlight(root_value)),
                     bar_origin);
}

QImage BuildReportPanel(const SkinCatalogue& skin, int width, int height, Point* place, Size* background) {
  const FrameSizes f = GetFrameSizes(skin);
  const QImage title = SkinPicture(skin, "Quillmoor-成绩.bmp");
  const QImage fill = SkinPicture(skin, "Quillmoor-成绩背景.bmp");
  if (background != nullptr) *background = {fill.width(), fill.height()};
  const int panel_width = title.width();
  QImage panel = NewCanvas(panel_width, height - f.Nh);
  // A missing title picture gives width 0, and a page no higher than Nh gives no height; either
  // makes the canvas null, which a QPainter cannot paint on.
  if (!panel.isNull()) {
    QPainter painter(&panel);
    DrawStretched(painter, fill, MakeRect(0, 0, panel.width(), panel.height()));
    // A copy replaces the fill, so key-coloured pixels of the title become transparent holes in
    // the panel.
    DrawBitmap(painter, title, 0, 0, title.width(), title.height(), 0, 0, 0, 0, DrawMode::kCopy);
  }
  // Leaves LEFT_BLANK's x free at the right of the panel: a page of 1024, a blank of 10 and a
  // panel of 300 give x = 714.
  if (place != nullptr) *place = {width - skin.NamedPosition("LEFT_BLANK").x - panel_width, f.Nh};
  return panel;
}

}  // namespace quillmoor
