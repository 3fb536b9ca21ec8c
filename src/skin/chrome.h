#pragma once

#include <QImage>

#include "foundation/geometry.h"

namespace quillmoor {

class SkinCatalogue;

// The chrome strips a page keeps as its background, each composed once when
// the page is created from the skin's pictures and positions. Transparent
// pixels are the key colour: they leave the page unchanged when the strip is
// drawn transparently. A missing picture leaves its part empty.

// Banner, width x Nh: the white pattern, the logo at LOGO, the rule at
// HORZ_LINE and, for flags bit 0 and bit 1, the utility plate at WND_UTILITY_2
// and WND_UTILITY_1 (x from the right edge). *logo_corner: the logo's
// bottom-right corner.
inline constexpr int kBannerUtility2 = 1;
inline constexpr int kBannerUtility1 = 2;
QImage BuildBanner(const SkinCatalogue& skin, int width, int flags, Point* logo_corner);

// Bottom strip of a menu page, width x Sh, for a page `height` high: keyed
// above BOTTOM_BLANK, the white pattern below, the four-button bar centred at
// the top and its highlight (ACTIVE_BUTTON_2 for kind 2, else ACTIVE_BUTTON_1).
// *bar_origin: where the page places the bar's buttons, in page coordinates.
QImage BuildMenuBottomStrip(const SkinCatalogue& skin, int width, int height, int kind, Point* bar_origin);

// The practice host's strip: (width - Ew) x Sh, the bar still centred on the
// full width, the highlight chosen from the function's root value reduced by
// tens (see ReduceHostHighlight).
QImage BuildHostBottomStrip(const SkinCatalogue& skin, int width, int height, int root_value,
                            Point* bar_origin);

// The report panel: as wide as "Quillmoor-成绩.bmp" and height - Nh high, its
// background stretched over it and the title copied at the top. *place: where
// the page puts the panel, (width - LEFT_BLANK.x - panel width, Nh).
// *background: the background picture's own size (empty when it is missing),
// which with the panel's size says how far its parts moved (StretchRect).
QImage BuildReportPanel(const SkinCatalogue& skin, int width, int height, Point* place,
                        Size* background = nullptr);

}  // namespace quillmoor
