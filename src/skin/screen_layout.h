#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/geometry.h"
#include "typing/area_geometry.h"

namespace quillmoor {

class SkinCatalogue;

// The heights of the banner ("N") and bottom strip ("S") and the widths of the
// side strips ("E", "W") in the catalogue's skin mode.
struct FrameSizes {
  int Nh = 0;
  int Sh = 0;
  int Ew = 0;
  int Ww = 0;
};
FrameSizes GetFrameSizes(const SkinCatalogue& skin);

// Where every exercise works, from the main window's client rectangle (which
// starts at 0, 0): inside the frame strips, the blank columns (LEFT_BLANK.x)
// and the margin AREA_SPACE.
Rect PracticeRect(const Rect& client, const SkinCatalogue& skin);

// Where a rectangle given in a picture's own coordinates lands when the
// picture (`from`) is stretched over an area of size `to`: each edge moves by
// the stretch of its axis, rounded to the nearest pixel. An empty `from`
// leaves the rectangle as it is. Used to keep what a page draws over a
// stretched picture (the figures of the report panel) on the parts of the
// picture it belongs to, whatever the window's height.
Rect StretchRect(const Rect& r, Size from, Size to);
// The same for one point.
Point StretchPoint(Point p, Size from, Size to);

// The text layout of one skin mode: the input area's spacing values (pixels),
// the margin of the background boxes and the pictures. Backgrounds[k] is the
// layout background picture (0..9, see LayoutBackgroundCount) of layout type k
// for k = 0..8, and Backgrounds[9] the plain picture; -1 when the skin mode
// has none.
struct TextLayoutRecord {
  AreaLayoutValues values;
  int Unused1 = 0;
  int FrameMargin = 0;
  std::array<int, 10> Backgrounds{};
};
TextLayoutRecord GetTextLayout(int skin_mode);

inline constexpr int kLayoutBackgroundCount = 10;
inline constexpr int kPlainBackground = 6;


// The layout type drawn on background picture k (0..5 -> 0..5, 7 -> 6,
// 8 -> 7, 9 -> 8), or -1 for the plain picture 6.
int LayoutTypeOfPicture(int picture);

// The highlight of the four-button bar: ACTIVE_BUTTON_2 for kind 2, else
// ACTIVE_BUTTON_1.
std::string_view HighlightPositionName(int kind);
// The practice host reduces its root value first: divided by 10 while it is
// above 10 (25 -> 2, 100 -> 10).
int ReduceHostHighlight(int value);

// One box of a layout background: its rectangle, the fill pattern (1 for
// "Quillmoor-背景-1.bmp", 4 for "Quillmoor-背景-4.bmp") and the frame set (1 or 2).
struct LayoutBox {
  Rect rect;
  int fill = 1;
  int frame_set = 1;
};

// The boxes of layout background picture k for a practice rectangle of
// `width` pixels; `keypad_width` is KEYBOARD_NUM_SPACE_WIDTH.x. The plain
// picture has none. Layout type 6 boxes its rows where they stand, beside the
// keypad space as type 8 does.
std::vector<LayoutBox> LayoutBoxes(int picture, int width, int keypad_width, int skin_mode);

// Tile positions of one frame edge from `start` to `end` with pieces `piece`
// long: from the start in steps of the piece, the last one flush with the end
// when a whole piece would cross it. None for an empty piece.
std::vector<int> EdgeTiles(int start, int end, int piece);

// The shortcut line written at the foot of background picture k (UTF-8).
std::string_view ShortcutLine(int picture);

// The key of a radical picture file: the first 3 bytes of its name, extension
// included, blank-padded.
std::string RadicalKey(std::string_view file_name);

}  // namespace quillmoor
