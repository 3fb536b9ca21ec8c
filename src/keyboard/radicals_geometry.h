#pragma once

#include <cstdint>

#include "foundation/geometry.h"

namespace quillmoor {

class SkinCatalogue;

// Where the radicals drill draws, in its own window, which covers the top of
// the practice rectangle: the picture row and, PairGap below it, the input
// row, both from LeftMargin to width − RightMargin and TallRowHeight high;
// cells of 24 × 24 pixels centred in each row's height.
struct RadicalsGeometry {
  static constexpr int kCell = 24;

  int width = 0;
  int height = 0;  // TopMargin + 2 × TallRowHeight + PairGap + 5
  int left_margin = 0;
  Rect picture_row;
  Rect input_row;
  int cell_offset = 0;  // from a row's top to its cells' top
  int per_page = 1;     // at least one, so that a page can always be typed
};

// From the practice rectangle of the main window's client rectangle and the
// text layout record of the skin's mode.
RadicalsGeometry RadicalsGeometryFor(const SkinCatalogue& skin, const Rect& client);

// A pixel p of a radical picture (drawn black on white) in a status's text
// colour T on its background B, all 0x00BBGGRR: (B AND p) OR (T AND NOT p),
// bit by bit; with B -1 (a transparent background) T OR p. The strokes come
// out in T, the paper in B (white when transparent).
uint32_t StatusPixel(uint32_t pixel, int32_t text, int32_t back);

}  // namespace quillmoor
