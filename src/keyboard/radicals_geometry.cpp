/*
 * Turns the skin's layout record and the practice rectangle's width into window-relative rows and
 * cell counts for the radicals drill, and recolours picture pixels with bit masks.
 */
#include "keyboard/radicals_geometry.h"

#include <algorithm>

#include "skin/screen_layout.h"
#include "skin/skin_catalogue.h"

namespace quillmoor {

RadicalsGeometry RadicalsGeometryFor(const SkinCatalogue& skin, const Rect& client) {
  const Rect practice = PracticeRect(client, skin);
  const TextLayoutRecord r = GetTextLayout(skin.SkinMode());
  RadicalsGeometry g;
  g.width = practice.Width();
  g.left_margin = r.values.LeftMargin;
  g.picture_row = {r.values.LeftMargin, r.values.TopMargin, g.width - r.values.RightMargin,
                   r.values.TopMargin + r.values.TallRowHeight};
  g.input_row = Offset(g.picture_row, 0, r.values.TallRowHeight + r.values.PairGap);
  g.height = r.values.TopMargin + 2 * r.values.TallRowHeight + r.values.PairGap + 5;
  // Rows 30 high give (30 - 24) / 2 = 3.
  g.cell_offset = (r.values.TallRowHeight - RadicalsGeometry::kCell) / 2;
  // Only whole cells count: a width of 300 with margins of 10 gives 280 / 24 = 11. Too narrow a
  // window would give 0 or less, which max raises to 1.
  g.per_page = std::max(1, (g.width - r.values.RightMargin - r.values.LeftMargin) / RadicalsGeometry::kCell);
  return g;
}

uint32_t StatusPixel(uint32_t pixel, int32_t text, int32_t back) {
  constexpr uint32_t kColour = 0x00FFFFFF;
  const uint32_t t = static_cast<uint32_t>(text) & kColour;
  const uint32_t p = pixel & kColour;
  if (back == -1) return t | p;
  const uint32_t b = static_cast<uint32_t>(back) & kColour;
  return ((b & p) | (t & ~p)) & kColour;
}

}  // namespace quillmoor
