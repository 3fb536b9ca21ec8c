/*
 * Turns the skin's two text tables into sorted data sets and looks rows up in them. Setting a
 * table clears it, adds the lines whose values are in range and sorts it; the lookups depend on
 * that sort order, so a row added later without sorting could be missed. The Load methods read
 * from the folder given by SetFolder, which therefore has to come first.
 */
#include "skin/skin_catalogue.h"

#include "platform/files.h"

#include "skin/table_file.h"

namespace quillmoor {
namespace {

constexpr int kButtonFields = 21;
constexpr int kPositionFields = 3;
constexpr int kGroupColumn = 0;
constexpr int kIdColumn = 1;
constexpr int kNameColumn = 0;

// Integer cells are compared as their 4 bytes; sort and search agree on that
// order, which is all the halving needs.
std::string_view IntKey(const int& value) {
  // The view points at the caller's int, which must outlive its use. The order is not numeric: on
  // a little-endian machine 256 is 00 01 00 00 and sorts before 1, which is 01 00 00 00.
  return std::string_view(reinterpret_cast<const char*>(&value), sizeof value);
}

int CellInt(const DataSet& set, int row, int column) {
  int value = 0;
  // A cell that GetInt does not fill reads as 0.
  set.GetInt(row, column, &value);
  return value;
}

std::string CellText(const DataSet& set, int row, int column) {
  const DataCell* cell = set.CellAt(row, column);
  return cell == nullptr ? std::string() : std::string(cell->View());
}

void PrepareColumns(DataSet* set, int count, const std::vector<int>& text_columns) {
  set->Clear();
  set->SetColumnCount(count);
  // All columns are made integer first; the text columns then override that.
  for (int c = 0; c < count; ++c) set->SetColumnType(c, kColumnInteger);
  for (int c : text_columns) set->SetColumnType(c, kColumnBytes);
}

// Picture rectangles are written as x, y, width, height; they are kept as
// edges. A row with a rectangle value beyond the skin's range is refused.
bool RectanglesToEdges(DataRow* row) {
  // Columns 5 to 20 hold four rectangles. They are checked before anything is added, so the sums
  // below cannot overflow.
  for (int c = 5; c < kButtonFields; ++c) {
    int value = 0;
    row->GetInt(c, &value);
    if (!IsSkinCoordinate(value)) return false;
  }
  // Only the three picture rectangles are converted: 10,20,30,40 becomes the edges 10,20,40,60.
  // The hit rectangle in columns 17 to 20 is written as edges already.
  for (int first : {5, 9, 13}) {
    int x = 0, y = 0, w = 0, h = 0;
    row->GetInt(first, &x);
    row->GetInt(first + 1, &y);
    row->GetInt(first + 2, &w);
    row->GetInt(first + 3, &h);
    row->SetInt(first + 2, x + w);
    row->SetInt(first + 3, y + h);
  }
  return true;
}

}  // namespace

std::string SkinFolderFor(std::string_view app_folder, int skin_mode) {
  std::string folder(app_folder);
  folder += skin_mode == 2 ? "Image\\1024 768\\" : "Image\\800 600\\";
  return folder;
}

Size FramePieceSize(std::string_view name, int skin_mode) {
  if (name == "N") return {800, 75};
  if (name == "E") return {105, 600};
  if (name == "S") return {800, 60};
  if (name == "W") return {skin_mode == 2 ? 140 : 110, 600};
  return {800, 600};
}

// Tables loaded earlier are not touched; they keep the rows of the old folder until they are
// loaded again.
void SkinCatalogue::SetFolder(std::string_view app_folder, int skin_mode) {
  skin_mode_ = skin_mode;
  folder_ = SkinFolderFor(app_folder, skin_mode);
}

int SkinCatalogue::LoadButtonImageTable() {
  std::string text;
  // The result is not checked: when nothing is read, the empty text still goes through
  // SetButtonImageText, which clears the old rows.
  ReadWholeFile(SkinPath("image_info.txt"), &text);
  return SetButtonImageText(text);
}

int SkinCatalogue::LoadPositionTable() {
  std::string text;
  ReadWholeFile(SkinPath("image_pos.txt"), &text);
  return SetPositionText(text);
}

int SkinCatalogue::SetButtonImageText(std::string_view text) {
  PrepareColumns(&buttons_, kButtonFields, {2, 3, 4});
  for (const TableLine& line : ParseTableText(text, kButtonFields)) {
    DataRow row(kButtonFields);
    for (int c = 0; c < kButtonFields; ++c) {
      if (c >= 2 && c <= 4) {
        row.SetBytes(c, line[static_cast<size_t>(c)]);
      } else {
        row.SetInt(c, TableInt(line[static_cast<size_t>(c)]));
      }
    }
    if (RectanglesToEdges(&row)) buttons_.InsertRow(row);
  }
  // Sorting by group and then id puts a group's rows next to each other with their ids in order.
  // FindButton needs both.
  const SortKey keys[] = {{kGroupColumn, 1}, {kIdColumn, 1}};
  buttons_.Sort(keys, 2);
  return buttons_.RowCount();
}

int SkinCatalogue::SetPositionText(std::string_view text) {
  PrepareColumns(&positions_, kPositionFields, {kNameColumn});
  for (const TableLine& line : ParseTableText(text, kPositionFields)) {
    const int x = TableInt(line[1]);
    const int y = TableInt(line[2]);
    // One coordinate out of range drops this line only; the rest of the table is still read.
    if (!IsSkinCoordinate(x) || !IsSkinCoordinate(y)) continue;
    DataRow row(kPositionFields);
    row.SetBytes(kNameColumn, line[0]);
    row.SetInt(1, x);
    row.SetInt(2, y);
    positions_.InsertRow(row);
  }
  const SortKey key{kNameColumn, 1};
  positions_.Sort(&key, 1);
  return positions_.RowCount();
}

Point SkinCatalogue::NamedPosition(std::string_view name) const {
  if (positions_.RowCount() == 0) return {};
  const int row = positions_.SearchPlace(kNameColumn, name, nullptr);
  // A caller cannot tell a missing name from a position that really is (0, 0).
  if (row < 0) return {};
  return {CellInt(positions_, row, 1), CellInt(positions_, row, 2)};
}

int SkinCatalogue::FindButton(int group, int id, ButtonImageRow* out) const {
  if (buttons_.RowCount() == 0) return -1;
  int first = buttons_.SearchFirst(kGroupColumn, IntKey(group));
  if (first < 0) {
    // The group variable itself is changed, so the search below and the group reported in *out are
    // both those of the default group.
    group = kDefaultButtonGroup;
    first = buttons_.SearchFirst(kGroupColumn, IntKey(group));
    if (first < 0) return -1;
  }
  const int last = buttons_.SearchLast(kGroupColumn, IntKey(group), 1, first);
  // The ids are in order only within one group, so the search must stay between its first and last
  // row.
  const int row = buttons_.SearchPlace(kIdColumn, IntKey(id), nullptr, 1, first, last);
  if (row < 0) return -1;
  // Nothing is written to *out before this point, so a failed lookup leaves it as it was.
  out->group = group;
  out->id = id;
  for (int i = 0; i < 3; ++i) {
    out->pictures[static_cast<size_t>(i)] = CellText(buttons_, row, 2 + i);
    // State i has its file name in column 2 + i and its rectangle in the four columns from 5 + 4 *
    // i: the pressed state, i = 2, uses column 4 and columns 13 to 16.
    const int c = 5 + 4 * i;
    out->rects[static_cast<size_t>(i)] = {CellInt(buttons_, row, c), CellInt(buttons_, row, c + 1),
                                          CellInt(buttons_, row, c + 2), CellInt(buttons_, row, c + 3)};
  }
  out->hit = {CellInt(buttons_, row, 17), CellInt(buttons_, row, 18), CellInt(buttons_, row, 19),
              CellInt(buttons_, row, 20)};
  return 1;
}

SkinCatalogue& ProgramSkin() {
  static SkinCatalogue skin;
  return skin;
}

}  // namespace quillmoor
