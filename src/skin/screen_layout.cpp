/*
 * Computes positions in plain integers: the practice rectangle inside the frame, points moved with
 * a stretched picture, and the boxes and edge tiles of the layout backgrounds. The functions keep
 * no state; they work from their arguments, the layout tables and, for the frame, the catalogue.
 * LayoutBoxes joins most of them: it turns a picture into its layout type, takes that type's rows
 * and the mode's spacing, and places one box per row or block.
 */
#include "skin/screen_layout.h"

#include "skin/skin_catalogue.h"
#include "typing/layout_types.h"

namespace quillmoor {

FrameSizes GetFrameSizes(const SkinCatalogue& skin) {
  return {skin.FramePieceSize("N").height, skin.FramePieceSize("S").height,
          skin.FramePieceSize("E").width, skin.FramePieceSize("W").width};
}

// Only the client's right and bottom are read, since it starts at 0, 0. For 1024 x 768 with blank
// 10 and space 5, 5 the left is 140 + 10 + 5 = 155 and the right 1024 - 105 - 10 - 5 = 904.
Rect PracticeRect(const Rect& client, const SkinCatalogue& skin) {
  const FrameSizes f = GetFrameSizes(skin);
  const int blank = skin.NamedPosition("LEFT_BLANK").x;
  const Point space = skin.NamedPosition("AREA_SPACE");
  return {f.Ww + blank + space.x, f.Nh + space.y, client.right - f.Ew - blank - space.x,
          client.bottom - f.Sh - space.y};
}

namespace {

int StretchValue(int v, int from, int to) {
  if (from <= 0) return v;
  // Adding half the divisor before a floor division rounds to nearest: 146 from 693 to 663 gives
  // 194289 / 1386, so 140. The 2LL makes the product 64 bits wide.
  const long long scaled = 2LL * v * to + from;  // round half up, also below 0
  const long long twice = 2LL * from;
  // Integer division cuts toward zero, so a negative value needs its magnitude rounded up to get
  // the floor; -1.5 thus becomes -1.
  return static_cast<int>(scaled >= 0 ? scaled / twice : -((-scaled + twice - 1) / twice));
}

}  // namespace

Point StretchPoint(Point p, Size from, Size to) {
  return {StretchValue(p.x, from.width, to.width), StretchValue(p.y, from.height, to.height)};
}

// Stretches edges, not widths, so rectangles that share an edge still meet after rounding.
Rect StretchRect(const Rect& r, Size from, Size to) {
  const Point a = StretchPoint({r.left, r.top}, from, to);
  const Point b = StretchPoint({r.right, r.bottom}, from, to);
  return {a.x, a.y, b.x, b.y};
}

TextLayoutRecord GetTextLayout(int skin_mode) {
  TextLayoutRecord r;
  // Any mode other than 2 gets the 800 x 600 values.
  const bool full = skin_mode == 2;
  r.values = full ? AreaLayoutValues::At1024x768() : AreaLayoutValues::At800x600();
  r.Unused1 = full ? 10 : 5;
  r.FrameMargin = 8;
  for (const LayoutTypeRow& row : kLayoutTypes) {
    const bool has = full || row.small_skin_background;
    r.Backgrounds[static_cast<size_t>(row.type)] = has ? row.background : -1;
  }
  // The plain picture takes the slot after the last layout type.
  r.Backgrounds[kLayoutTypeCount] = kPlainBackground;
  return r;
}

int LayoutTypeOfPicture(int picture) {
  for (const LayoutTypeRow& row : kLayoutTypes) {
    if (row.background == picture) return static_cast<int>(row.type);
  }
  return -1;
}

std::string_view HighlightPositionName(int kind) {
  return kind == 2 ? "ACTIVE_BUTTON_2" : "ACTIVE_BUTTON_1";
}

// 215 goes to 21 and then 2, but the loop stops at 10 itself, so 100 gives 10 and not 1.
int ReduceHostHighlight(int value) {
  while (value > 10) value /= 10;
  return value;
}

namespace {

constexpr int kMaterialFill = 4;
constexpr int kTypedFill = 1;

void AddBox(std::vector<LayoutBox>* boxes, int left, int top, int width, int height, int fill,
            int frame_set) {
  boxes->push_back({MakeRect(left, top, width, height), fill, frame_set});
}

// Material boxes and typed boxes side by side, one pair per row: types 6 and 8.
void SideBySide(std::vector<LayoutBox>* boxes, const TextLayoutRecord& r, int rows, int width,
                int keypad_width) {
  const int fm = r.FrameMargin;
  const int h = r.values.RowHeight;
  // In the large skin, width 749 and keypad 250 leave (749 - 16 - 20 - 250) / 2 = 231 per column,
  // an odd pixel being dropped.
  const int column = (width - 2 * r.values.SideMargin - r.values.ColumnGap - keypad_width) / 2;
  const int box_width = 2 * fm + column;
  const int material_left = r.values.SideMargin - fm;
  // ColumnGap separates the texts, and both boxes reach 8 into it: of its 20 pixels 4 remain, so
  // the boxes span 0 to 247 and 251 to 498.
  const int typed_left = material_left + box_width + r.values.ColumnGap - 2 * fm;
  for (int j = 0; j < rows; ++j) {
    const int top = r.values.TopMargin - fm + j * (h + r.values.PairGap);
    AddBox(boxes, material_left, top, box_width, h + 2 * fm, kMaterialFill, 2);
    AddBox(boxes, typed_left, top, box_width, h + 2 * fm, kTypedFill, 1);
  }
}

}  // namespace

std::vector<LayoutBox> LayoutBoxes(int picture, int width, int keypad_width, int skin_mode) {
  std::vector<LayoutBox> boxes;
  const int type = LayoutTypeOfPicture(picture);
  if (type < 0) return boxes;
  const TextLayoutRecord r = GetTextLayout(skin_mode);
  const int rows = LayoutRows(type, skin_mode);
  const int fm = r.FrameMargin;
  const int h = LayoutTypeRowOf(type)->tall_rows ? r.values.TallRowHeight : r.values.RowHeight;
  const int g = r.values.RowGap;
  const int full_left = r.values.LeftMargin - fm;
  // The box reaches one frame margin beyond the text on both sides: for width 749 it runs from 12
  // to 737.
  const int full_width = width - r.values.RightMargin + fm - full_left;
  switch (type) {
    case 0:
    case 3:
      // Rounds down to an even count, so a material row is never boxed without its typed row.
      for (int row = 0; row < rows / 2 * 2; ++row) {
        const int top = r.values.TopMargin + row * (h + r.values.PairGap) - fm;
        const bool typed = row % 2 == 1;
        AddBox(&boxes, full_left, top, full_width, h + 2 * fm, typed ? kTypedFill : kMaterialFill,
               typed ? 1 : 2);
      }
      break;
    case 1: {
      // Each block holds half the rows: 16 rows with a step of 29 take 232, plus 16 for the
      // margins, 248.
      const int height = 2 * fm + rows * (h + g) / 2;
      const int typed_top = r.values.TopMargin + (rows / 2) * (h + g) + r.values.BlockGap;
      AddBox(&boxes, full_left, r.values.TopMargin - fm, full_width, height, kMaterialFill, 2);
      AddBox(&boxes, full_left, typed_top - fm, full_width, height, kTypedFill, 1);
      break;
    }
    case 2: {
      const int height = 2 * fm + rows * (h + g);
      const int box_width =
          2 * fm + (width - r.values.ColumnGap - r.values.LeftMargin - r.values.RightMargin) / 2;
      // Here the boxes are 360 wide and the second starts at 376; it ends at 736 rather than 737
      // because the halving drops a pixel.
      const int typed_left = full_left + box_width + r.values.ColumnGap - 2 * fm;
      AddBox(&boxes, full_left, r.values.TopMargin - fm, box_width, height, kMaterialFill, 2);
      AddBox(&boxes, typed_left, r.values.TopMargin - fm, box_width, height, kTypedFill, 1);
      break;
    }
    case 4:
    case 5:
      // Both types have the same single box in frame set 2; only the fill differs.
      AddBox(&boxes, full_left, r.values.TopMargin - fm, full_width, 2 * fm + rows * (h + g),
             type == 4 ? kMaterialFill : kTypedFill, 2);
      break;
    case 7:
      for (int i = 0; i < rows; ++i) {
        AddBox(&boxes, full_left, r.values.TopMargin - fm + 100 + i * (h + r.values.PairGap), full_width,
               h + 2 * fm, kTypedFill, 1);
      }
      break;
    case 6:
    case 8:
      SideBySide(&boxes, r, rows, width, keypad_width);
      break;
  }
  return boxes;
}

std::vector<int> EdgeTiles(int start, int end, int piece) {
  std::vector<int> tiles;
  if (piece <= 0 || end <= start) return tiles;
  int p = start;
  for (; p + piece <= end; p += piece) tiles.push_back(p);
  // The last tile overlaps the one before: 0 to 10 in pieces of 4 gives 0, 4, 6. An edge shorter
  // than a piece puts it before the start, as 0 to 3 gives -1.
  if (p < end) tiles.push_back(end - piece);
  return tiles;
}

std::string_view ShortcutLine(int picture) {
  const int type = LayoutTypeOfPicture(picture);
  // The plain picture has no type (-1) and gets the longer line with F5 too.
  if (type == 3 || type == 6 || type == 7 || type == 8 || type < 0) {
    return "快捷键：Esc 退出 ；F2 重新开始 ；F4 暂停/恢复 ；F5显示/隐藏键盘；F10 停止";
  }
  return "快捷键：Esc 退出 ；F2 重新开始 ；F4 暂停/恢复 ；F10 停止";
}

std::string RadicalKey(std::string_view file_name) {
  // Counts bytes, so a UTF-8 Chinese character fills the key alone. A shorter name is taken whole
  // and then padded.
  std::string key(file_name.substr(0, 3));
  key.resize(3, ' ');
  return key;
}

}  // namespace quillmoor
