#pragma once

#include <cstddef>

namespace quillmoor {

// The nine arrangements of the input area's rows. The number travels as an
// int (the function parameter "对照模式" and the ContrastMode setting hold
// it); the settings dialogs offer the first three and kOverlay.
enum class LayoutType {
  kInterleaved = 0,        // 单行对照: material and typed rows alternate
  kUpperLower = 1,         // 上下对照: a block of material rows above the typed rows
  kSideBySide = 2,         // 左右对照: material column left, typed column right
  kTallInterleaved = 3,    // as kInterleaved with tall rows
  kOverlay = 4,            // 覆盖模式: the typed rows show the material
  kFreeInput = 5,          // typed rows only
  kBesideKeypadShort = 6,  // two columns beside the keypad space, few rows
  kFreeCentred = 7,        // one centred column of typed rows
  kBesideKeypad = 8,       // two columns beside the keypad space
};
inline constexpr int kLayoutTypeCount = 9;

// How many rows of a kind a type has out of rows(t) of the skin.
enum class RowShare { kNone, kHalf, kAll };

// What a layout type is made of.
struct LayoutTypeRow {
  LayoutType type;
  RowShare material_rows;
  RowShare typed_rows;
  int rows_small_skin;  // rows(t) of the 800x600 skin
  int rows_large_skin;  // and of the 1024x768 skin (skin mode 2)
  bool tall_rows;       // TallRowHeight instead of RowHeight
  bool typed_row_shows_material;
  bool colours_typed_row_only;  // the material row, if any, keeps its colour
  bool typed_row_gray;          // typed rows on the gray pattern of material rows
  int background;               // its layout background picture
  bool small_skin_background;   // the 800x600 skin has that picture
};

inline constexpr LayoutTypeRow kLayoutTypes[kLayoutTypeCount] = {
    // clang-format off
    // type                            material         typed            rows(t) tall   shows  only   gray   picture
    {LayoutType::kInterleaved,        RowShare::kHalf, RowShare::kHalf, 12, 12, false, false, false, false, 0, true},
    {LayoutType::kUpperLower,         RowShare::kHalf, RowShare::kHalf, 12, 16, false, false, false, false, 1, true},
    {LayoutType::kSideBySide,         RowShare::kAll,  RowShare::kAll,  12, 16, false, false, false, false, 2, true},
    {LayoutType::kTallInterleaved,    RowShare::kHalf, RowShare::kHalf,  2,  2, true,  false, false, false, 3, true},
    {LayoutType::kOverlay,            RowShare::kNone, RowShare::kAll,  12, 16, false, true,  true,  true,  4, true},
    {LayoutType::kFreeInput,          RowShare::kNone, RowShare::kAll,  12, 16, false, false, true,  true,  5, true},
    {LayoutType::kBesideKeypadShort,  RowShare::kAll,  RowShare::kAll,   5,  5, false, false, false, false, 7, false},
    {LayoutType::kFreeCentred,        RowShare::kNone, RowShare::kAll,   5,  5, false, false, true,  false, 8, false},
    {LayoutType::kBesideKeypad,       RowShare::kAll,  RowShare::kAll,  12, 12, false, false, false, false, 9, false},
    // clang-format on
};

// The row of a type number; none outside 0 .. 8.
constexpr const LayoutTypeRow* LayoutTypeRowOf(int type) {
  return type >= 0 && type < kLayoutTypeCount ? &kLayoutTypes[static_cast<size_t>(type)] : nullptr;
}

// The rows of a share of rows(t).
constexpr int RowsOfShare(RowShare share, int rows_of_type) {
  return share == RowShare::kAll ? rows_of_type : share == RowShare::kHalf ? rows_of_type / 2 : 0;
}

// Properties of a type number; false for a number outside 0 .. 8.
constexpr bool HasMaterialRow(int type) {
  const LayoutTypeRow* row = LayoutTypeRowOf(type);
  return row != nullptr && row->material_rows != RowShare::kNone;
}
constexpr bool TypedRowShowsMaterial(int type) {
  const LayoutTypeRow* row = LayoutTypeRowOf(type);
  return row != nullptr && row->typed_row_shows_material;
}
constexpr bool ColoursTypedRowOnly(int type) {
  const LayoutTypeRow* row = LayoutTypeRowOf(type);
  return row != nullptr && row->colours_typed_row_only;
}
constexpr bool TypedRowIsGray(int type) {
  const LayoutTypeRow* row = LayoutTypeRowOf(type);
  return row != nullptr && row->typed_row_gray;
}

}  // namespace quillmoor
