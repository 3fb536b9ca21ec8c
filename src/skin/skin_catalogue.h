#pragma once

#include <array>
#include <string>
#include <string_view>

#include "foundation/data_set.h"
#include "foundation/geometry.h"

namespace quillmoor {

// The button group used by a page that has no rows of its own.
inline constexpr int kDefaultButtonGroup = 1000000;

// One row of the button image table (image_info.txt): the pictures of a button
// in its three states (normal, hover, pressed), where each is drawn, and where
// the pointer acts on it. Rectangles are relative to the origin the page gives.
struct ButtonImageRow {
  int group = 0;
  int id = 0;
  std::array<std::string, 3> pictures;  // file names inside the skin folder (GBK)
  std::array<Rect, 3> rects;
  Rect hit;
};

// "<app folder>Image\1024 768\" for skin mode 2, "<app folder>Image\800 600\"
// otherwise. The app folder is GBK with a trailing separator.
std::string SkinFolderFor(std::string_view app_folder, int skin_mode);

// The fixed sizes of the four frame strips "N", "E", "S", "W" (any other name
// is 800 x 600); "W" is 110 wide in skin mode 1 and 140 otherwise.
Size FramePieceSize(std::string_view name, int skin_mode);

// The skin in use: its folder, the button image table and the position table.
// Filled once at start-up (buttons first, then positions) and read-only
// afterwards; owns both tables. Lookups search the sorted tables by halving.
class SkinCatalogue {
 public:
  SkinCatalogue() = default;
  SkinCatalogue(std::string_view app_folder, int skin_mode) { SetFolder(app_folder, skin_mode); }

  void SetFolder(std::string_view app_folder, int skin_mode);
  // GBK, with a trailing separator; every skin file name is relative to it.
  const std::string& SkinFolder() const { return folder_; }
  int SkinMode() const { return skin_mode_; }
  // SkinFolder() followed by `name`.
  std::string SkinPath(std::string_view name) const { return folder_ + std::string(name); }

  // Read image_info.txt (21 fields a line) and image_pos.txt (3 fields) of the
  // skin folder, replacing the table. A missing file leaves it empty. Each
  // returns the number of rows.
  int LoadButtonImageTable();
  int LoadPositionTable();
  // The same from text, for tables that do not come from the skin folder.
  int SetButtonImageText(std::string_view text);
  int SetPositionText(std::string_view text);

  // The (x, y) of the position with exactly this name, or (0, 0).
  Point NamedPosition(std::string_view name) const;

  // The row of button `id` in `group`, or in the default group when `group`
  // has no rows at all. 1 with *row filled, or -1 (row unchanged) when the
  // chosen group lacks the id.
  int FindButton(int group, int id, ButtonImageRow* row) const;

  Size FramePieceSize(std::string_view name) const { return quillmoor::FramePieceSize(name, skin_mode_); }

  const DataSet& ButtonImageTable() const { return buttons_; }
  const DataSet& PositionTable() const { return positions_; }

 private:
  std::string folder_;
  int skin_mode_ = 2;
  DataSet buttons_;
  DataSet positions_;
};

// The program's skin, filled by the start-up steps (folder and button table,
// then positions) and read by every page; lives until the process ends.
SkinCatalogue& ProgramSkin();

}  // namespace quillmoor
