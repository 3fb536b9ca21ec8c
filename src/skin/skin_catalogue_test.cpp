/*
 * Checks the table parser, the two lookups of the catalogue, the range limits, the choice of skin
 * folder and the frame sizes. Most tests hand the table over as text, so that each odd line stands
 * beside the result expected of it; only the skin folder test writes real files, in a temporary
 * folder. Where many inputs share one check they are listed as cases, and a failure prints the
 * case it came from.
 */
#include "skin/skin_catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gbk.h"
#include "platform/temp_folder.h"
#include "skin/table_file.h"

namespace quillmoor {
namespace {

// Three fields are asked for: a line with fewer is dropped and extra fields are ignored. An empty
// last field counts only when a comma follows it, so ",,," gives a row and ",," does not. Blanks
// are trimmed at the start of the whole text, while the blank after "A" stays part of its field.
TEST(TableText, LinesAndFields) {
  struct Case {
    const char* text;
    std::vector<TableLine> rows;
  } cases[] = {
      {"LOGO,10,5\r\nHORZ_LINE,1\r\n", {{"LOGO", "10", "5"}}},
      {"A,1,2,\r\nB,3,4,5,6,\r\n", {{"A", "1", "2"}, {"B", "3", "4"}}},
      {"A,1,2", {{"A", "1", "2"}}},
      {" \t\r\n A ,1,2\r\n\r\n\r\nB,3,4 \r\n\r\n  ", {{"A ", "1", "2"}, {"B", "3", "4"}}},
      {"A,1,2\nB,3,4\r\n", {{"A", "1", "2\nB"}}},  // only CR LF ends a line
      {",,,\r\n", {{"", "", ""}}},
      {",,\r\n", {}},
      {"x", {}},
      {"   \r\n  ", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseTableText(c.text, 3), c.rows) << c.text;
  }
}

// A leading blank and a sign are accepted and reading stops at the first character that is not a
// digit. In "- 4" the blank follows the sign, so no digit is read and the value is 0. A number too
// large for an int gives the largest int.
TEST(TableText, NumericFieldsReadLikeDecimalConversion) {
  struct Case {
    const char* field;
    int value;
  } cases[] = {{"12", 12}, {" -7", -7}, {"+3x", 3}, {"12abc", 12}, {"abc", 0},
               {"", 0},    {"- 4", 0},  {"99999999999", 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(TableInt(c.field), c.value) << c.field;
}

// A file that cannot be read looks the same to the caller as an empty table.
TEST(TableText, UnreadableFileHasNoRows) {
  EXPECT_TRUE(ReadTableFile("/nonexistent/quillmoor/table.txt", 3).empty());
}

TEST(NamedPosition, LooksUpExactNamesInTheSortedTable) {
  SkinCatalogue skin;
  // Unsorted, with a short line, a line with extra numbers and a text with spaces.
  const std::string text =
      "ZETA,1,1\r\nLOGO,10,5\r\nHORZ_LINE,1\r\nAREA_SPACE,5,5,7,9\r\nlogo,3,3\r\n"
      "NAVIGATE_POS_6, 0 ,11\r\n A,2,2\r\nBETA,-4,x\r\n";
  // Eight lines go in; "HORZ_LINE,1" has only two fields and is dropped, which leaves 7.
  EXPECT_EQ(skin.SetPositionText(text), 7);
  EXPECT_EQ(skin.NamedPosition("LOGO"), (Point{10, 5}));
  // Names differ by case, so "LOGO" and "logo" are two rows.
  EXPECT_EQ(skin.NamedPosition("logo"), (Point{3, 3}));
  // The dropped line answers like any unknown name, with (0, 0).
  EXPECT_EQ(skin.NamedPosition("HORZ_LINE"), (Point{0, 0}));
  // The numbers 7 and 9 after the second coordinate are ignored.
  EXPECT_EQ(skin.NamedPosition("AREA_SPACE"), (Point{5, 5}));
  EXPECT_EQ(skin.NamedPosition("NAVIGATE_POS_6"), (Point{0, 11}));
  // A blank at the start of a line inside the text belongs to the name, so " A" is found and "A"
  // below is not.
  EXPECT_EQ(skin.NamedPosition(" A"), (Point{2, 2}));
  EXPECT_EQ(skin.NamedPosition("A"), (Point{0, 0}));
  // The second coordinate is "x", which reads as 0; the row is kept.
  EXPECT_EQ(skin.NamedPosition("BETA"), (Point{-4, 0}));
  EXPECT_EQ(skin.NamedPosition("ZETA"), (Point{1, 1}));
  EXPECT_EQ(skin.NamedPosition("LOGO2"), (Point{0, 0}));
  EXPECT_EQ(skin.NamedPosition(""), (Point{0, 0}));
}

// A button line: group, id, three pictures, three rectangles as x, y, width,
// height and the hit rectangle as edges.
std::string ButtonLine(int group, int id, const std::string& rects) {
  // The first picture is named after the id, so a test can tell from the name that the pictures
  // come from the right row.
  return std::to_string(group) + "," + std::to_string(id) + ",n" + std::to_string(id) + ".bmp,h.bmp,p.bmp," +
         rects + "\r\n";
}

TEST(ButtonTable, FallsBackToTheDefaultGroupOnlyWhenThePageHasNoRows) {
  SkinCatalogue skin;
  // Sixteen numbers, four rectangles, which with the five fields before them make the 21 a row
  // needs.
  const std::string r = "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1";
  std::string text = ButtonLine(1000000, 4, r) + ButtonLine(0, 7, r) + ButtonLine(1000000, 8, r) +
                     ButtonLine(0, 2, r) + ButtonLine(1000001, 300, r) + ButtonLine(1000000, 2, r) +
                     ButtonLine(5, 1, "1,2,3") + ButtonLine(256, 1, r) + ButtonLine(1, 256, r);
  // Of the nine lines the one for group 5 has only 8 fields and is dropped. Group 5 is then
  // without rows, and the case {5, 4} falls back to the default group.
  EXPECT_EQ(skin.SetButtonImageText(text), 8);
  struct Case {
    int group, id, result, found_group;
  } cases[] = {
      {0, 7, 1, 0},                // the page's own row
      {0, 2, 1, 0},                //
      {0, 4, -1, 0},               // the page has rows but not this id
      {1000001, 8, -1, 0},         // ... even though the default group has it
      {1000001, 300, 1, 1000001},  //
      {42, 4, 1, 1000000},         // no rows: the default group
      {42, 8, 1, 1000000},         //
      {42, 5, -1, 0},              // missing in the default group too
      {5, 4, 1, 1000000},          // the malformed row was skipped
      {256, 1, 1, 256},            // groups and ids that differ only in byte order
      {1, 256, 1, 1},              //
      {1, 1, -1, 0},               //
  };
  for (const Case& c : cases) {
    ButtonImageRow row;
    // A value that no group in the table has, to show below that a failed lookup leaves the row
    // alone.
    row.group = -5;
    EXPECT_EQ(skin.FindButton(c.group, c.id, &row), c.result) << c.group << "/" << c.id;
    if (c.result == 1) {
      // In the fallback cases this is 1000000 and not the group asked for.
      EXPECT_EQ(row.group, c.found_group);
      EXPECT_EQ(row.id, c.id);
      EXPECT_EQ(row.pictures[0], "n" + std::to_string(c.id) + ".bmp");
    } else {
      EXPECT_EQ(row.group, -5);
    }
  }
}

// The rectangle 5,6,7,8 of the pressed state becomes the edges 5,6,12,14 by adding width to x and
// height to y. The hit rectangle 10,20,40,60 comes out exactly as written.
TEST(ButtonTable, PictureRectanglesAreSizesAndTheHitRectangleIsEdges) {
  SkinCatalogue skin;
  skin.SetButtonImageText("7,3,a b.bmp,h.bmp,p.bmp,10,20,30,40,1,2,3,4,5,6,7,8,10,20,40,60\r\n");
  ButtonImageRow row;
  ASSERT_EQ(skin.FindButton(7, 3, &row), 1);
  EXPECT_EQ(row.pictures[0], "a b.bmp");
  EXPECT_EQ(Edges(row.rects[0]), (std::array<int, 4>{10, 20, 40, 60}));
  EXPECT_EQ(Edges(row.rects[1]), (std::array<int, 4>{1, 2, 4, 6}));
  EXPECT_EQ(Edges(row.rects[2]), (std::array<int, 4>{5, 6, 12, 14}));
  EXPECT_EQ(Edges(row.hit), (std::array<int, 4>{10, 20, 40, 60}));
}

// An edge beyond the int range would wrap round to a negative one: rows with
// a rectangle value or a position beyond the skin's range are refused, the
// rest of the table is kept.
TEST(ButtonTable, RowsWithValuesBeyondTheSkinRangeAreRefused) {
  // The three rectangles after the first one, all within range, so that only the first can get a
  // row refused.
  const std::string tail = ",0,0,1,1,0,0,1,1,0,0,1,1\r\n";
  SkinCatalogue skin;
  // Id 1 has a width and id 2 an x at the ends of the int range, and id 3 has a last hit edge one
  // beyond the limit of 1048576. Id 4 lies exactly on the limit, which is allowed, so one row
  // remains.
  EXPECT_EQ(skin.SetButtonImageText("0,1,a,b,c,1,0,2147483647,0" + tail +
                                    "0,2,a,b,c,0,-2147483648,0,-1" + tail +
                                    "0,3,a,b,c,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,1048577\r\n"
                                    "0,4,a,b,c,-1048576,0,1048576,1048576" + tail),
            1);
  ButtonImageRow row;
  for (int id : {1, 2, 3}) EXPECT_EQ(skin.FindButton(0, id, &row), -1) << id;
  ASSERT_EQ(skin.FindButton(0, 4, &row), 1);
  // The right edge is -1048576 + 1048576 = 0.
  EXPECT_EQ(Edges(row.rects[0]), (std::array<int, 4>{-1048576, 0, 0, 1048576}));

  // Only "near" stays: both its values are exactly on the limit, while "low" is one beyond it.
  EXPECT_EQ(skin.SetPositionText("far,2147483647,0,\r\nnear,1048576,-1048576,\r\nlow,0,-1048577,\r\n"), 1);
  EXPECT_EQ(skin.NamedPosition("far"), (Point{0, 0}));
  EXPECT_EQ(skin.NamedPosition("near"), (Point{1048576, -1048576}));
}

TEST(SkinFolder, TablesComeFromTheSkinFolderOfTheMode) {
  TempFolder app;
  // The last line is short as well as unended, so one position is expected below.
  app.Write("IMAGE/1024 768/IMAGE_POS.TXT", "LOGO,10,5\r\nHORZ_LINE,1");  // found without regard to case
  // The only row is in the default group 1000000, and its line is complete although no line end
  // follows.
  app.Write("IMAGE/1024 768/image_info.txt",
            "1000000,0,a.bmp,b.bmp,c.bmp,0,0,5,5,0,0,5,5,0,0,5,5,0,0,5,5");
  app.Write("IMAGE/800 600/image_pos.txt", "LOGO,1,1\r\n");
  // The catalogue takes its folder in GBK, while the path of the temporary folder is converted
  // from UTF-8.
  const std::string folder = Utf8ToGbk(app.Path());

  SkinCatalogue full(folder, 2);
  EXPECT_EQ(full.SkinFolder(), folder + "Image\\1024 768\\");
  EXPECT_EQ(full.LoadButtonImageTable(), 1);
  EXPECT_EQ(full.LoadPositionTable(), 1);
  EXPECT_EQ(full.NamedPosition("LOGO"), (Point{10, 5}));
  ButtonImageRow row;
  // Group 0 has no rows here, so this finds the row through the default group.
  EXPECT_EQ(full.FindButton(0, 0, &row), 1);

  SkinCatalogue small(folder, 1);
  EXPECT_EQ(small.SkinFolder(), folder + "Image\\800 600\\");
  EXPECT_EQ(small.LoadButtonImageTable(), 0);  // missing file: empty table
  EXPECT_EQ(small.LoadPositionTable(), 1);
  EXPECT_EQ(small.NamedPosition("LOGO"), (Point{1, 1}));
  // With an empty table even the default group has nothing to offer.
  EXPECT_EQ(small.FindButton(0, 0, &row), -1);

  // The folder does not exist; loading gives 0 rows and lookups go on answering (0, 0).
  SkinCatalogue none(folder + "missing\\", 2);
  EXPECT_EQ(none.LoadPositionTable(), 0);
  EXPECT_EQ(none.NamedPosition("LOGO"), (Point{0, 0}));
}

// The names are compared with their case, so "n" gets the 800 x 600 of an unknown name, as the
// empty name does. Only "W" depends on the mode.
TEST(FramePieceSize, FixedSizesPerSkinMode) {
  struct Case {
    const char* name;
    int mode;
    Size size;
  } cases[] = {{"N", 2, {800, 75}},  {"E", 2, {105, 600}}, {"S", 1, {800, 60}},
               {"W", 2, {140, 600}}, {"W", 1, {110, 600}}, {"n", 2, {800, 600}},
               {"", 2, {800, 600}}};
  for (const Case& c : cases) EXPECT_EQ(FramePieceSize(c.name, c.mode), c.size) << c.name << c.mode;
}

}  // namespace
}  // namespace quillmoor
