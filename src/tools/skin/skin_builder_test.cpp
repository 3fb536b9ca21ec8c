// Builds the skin once into a temporary program folder and checks it the way
// the program reads it: names resolved as the program spells them, tables
// parsed with the comma-separated line format, everything placed on 1024x768.
#include "tools/skin/skin_builder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "platform/files.h"
#include "platform/gbk.h"
#include "tools/skin/skin_sheet.h"

namespace quillmoor::tool {
namespace {
namespace fs = std::filesystem;

using Row = std::vector<std::string>;

// The comma-separated line format: trimmed text, CR LF lines, N fields.
std::vector<Row> ParseTable(const std::string& text_in, size_t n) {
  // Trimming leans on npos: for a text of blanks only, the first erase stops at text.size(), and a
  // failed find_last_not_of gives npos, which plus 1 wraps to 0, so the second erase clears
  // whatever is left.
  std::string text = text_in;
  const char* ws = " \t\r\n\v\f";
  text.erase(0, std::min(text.size(), text.find_first_not_of(ws)));
  text.erase(text.find_last_not_of(ws) + 1);
  std::vector<Row> rows;
  if (text.size() < 2) return rows;
  // The trim took the last line end away, so one is put back; without it the loop, which cuts a
  // line only at CR LF, would drop the last row.
  text += "\r\n";
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string line = text.substr(start, end - start);
    if (line.empty()) continue;
    if (line.back() != ',') line += ',';
    Row fields;
    size_t from = 0;
    // Stops at n fields and ignores the rest, so a line with too many fields still yields a row.
    // Asking for one field more than expected, as the table check below does, brings extras to
    // light.
    for (size_t comma; fields.size() < n && (comma = line.find(',', from)) != std::string::npos;
         from = comma + 1) {
      fields.push_back(line.substr(from, comma - from));
    }
    // A short line is dropped silently; with n = 3, "7,12" gives two fields and no row. A caller
    // that cares has to compare the row count.
    if (fields.size() == n) rows.push_back(fields);
  }
  return rows;
}

int Int(const std::string& s) { return std::atoi(s.c_str()); }

// The skin is drawn once for the suite, so the tests share the folder and the outcome through
// static members. Each test starts by asserting built_, so a failed build is reported with its
// reason and no test body runs on missing files. A test that changes the folder changes it for the
// tests that run after it.
class SkinTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes that run at the same time out of each other's folder; a
    // folder left under a reused id is cleared before the build.
    folder_ = new fs::path(fs::temp_directory_path() /
                           ("quillmoor-skin-test-" + std::to_string(::getpid())));
    fs::remove_all(*folder_);
    std::string error;
    // Needs QUILLMOOR_SOURCE_DIR to hold the repository root, since the recipes are looked up in
    // its content folder. The outcome is only stored here and asserted in SetUp.
    built_ = BuildSkin(*folder_, fs::path(std::getenv("QUILLMOOR_SOURCE_DIR")) / "content", &error);
    error_ = new std::string(error);
  }
  static void TearDownTestSuite() {
    fs::remove_all(*folder_);
    delete folder_;
    delete error_;
  }
  void SetUp() override { ASSERT_TRUE(built_) << *error_; }

  // A skin file named as the program names it (UTF-8 here, GBK there).
  static std::string PathOf(const std::string& utf8_name) {
    // The name is joined in UTF-8 and turned into GBK before FileSystemPath maps it to a path on
    // disk. The tests can therefore ask for files in mixed spellings: DrawChrome writes
    // "2/Quillmoor-菜单界面.bmp", while the list below has a doubled slash there and backslashes
    // elsewhere.
    return FileSystemPath(Utf8ToGbk(folder_->string() + "/Image/1024 768/" + utf8_name));
  }
  static std::string Read(const std::string& name) {
    std::string bytes;
    ReadWholeFile(Utf8ToGbk(folder_->string() + "/Image/1024 768/" + name), &bytes);
    return bytes;
  }
  static QImage Picture(const std::string& name) {
    return QImage(QString::fromStdString(PathOf(name)), "BMP");
  }
  static std::vector<Row> Table(const std::string& name, size_t n) {
    return ParseTable(Read(name), n);
  }
  static std::map<std::string, QPoint> Positions() {
    std::map<std::string, QPoint> out;
    // A name that appears twice keeps its last row, since the map entry is overwritten.
    for (const Row& r : Table("image_pos.txt", 3)) out[r[0]] = QPoint(Int(r[1]), Int(r[2]));
    return out;
  }

  // Owned by the suite: allocated in SetUpTestSuite, freed in TearDownTestSuite, and valid for
  // each test between them.
  static fs::path* folder_;
  static std::string* error_;
  static bool built_;
};
fs::path* SkinTest::folder_ = nullptr;
std::string* SkinTest::error_ = nullptr;
bool SkinTest::built_ = false;

std::vector<std::string> NamedPictures() {
  std::vector<std::string> names = {
      "Quillmoor-背景-1.bmp", "Quillmoor-背景-2.bmp", "Quillmoor-背景-3.bmp",
      "Quillmoor-背景-4.bmp", "Quillmoor-Quillmoor.bmp", "Quillmoor-横线.bmp",
      "Quillmoor-按钮.bmp", "Quillmoor-四按钮.bmp", "Quillmoor-高亮.bmp", "Quillmoor-成绩.bmp",
      "Quillmoor-成绩背景.bmp", "2//Quillmoor-菜单界面.bmp", "1\\Quillmoor-空白.bmp", "pause.bmp",
      "Quillmoor-功能-左.bmp", "Quillmoor-功能-中.bmp", "Quillmoor-功能-右.bmp",
      "\\Input\\skin1.bmp", "keyboard\\kb1.bmp", "KB_WB\\w.bmp", "KB_NUM\\n.bmp", "hand.bmp",
      "hand_single.bmp", "circle.bmp", "Bill\\arrow.bmp", "Bill\\k.bmp"};
  for (const char* piece : {"e", "w", "n", "s", "ne", "nw", "se", "sw"}) {
    for (const char* set : {"1", "2"}) names.push_back(std::string("InputBox\\") + piece + set + ".bmp");
  }
  for (int i = 0; i <= 60; ++i) {
    // The numbers have gaps: 0 to 25, 30 to 39, 41 to 51 and 60 make 26 + 10 + 11 + 1 = 48
    // pictures, the row count that the key position test expects of keyboard.txt.
    if (i <= 25 || (i >= 30 && i <= 39) || (i >= 41 && i <= 51) || i == 60) {
      names.push_back("keyboard\\" + std::to_string(i) + ".bmp");
    }
  }
  for (int i = 1; i <= 25; ++i) names.push_back("kb_wb\\" + std::to_string(i) + ".bmp");
  for (int i = 0; i <= 9; ++i) names.push_back("kb_num\\" + std::to_string(i) + ".bmp");
  for (int i = 1; i <= 6; ++i) names.push_back("Bill\\b" + std::to_string(i) + ".bmp");
  return names;
}

TEST_F(SkinTest, EveryNamedPictureIsA24BitBitmapThatLoads) {
  for (const std::string& name : NamedPictures()) {
    const std::string bytes = Read(name);
    // A BMP file header of 14 bytes and an info header of 40 make 54, so this also guarantees that
    // byte 28 below exists. That byte is the low half of the bits-per-pixel field.
    ASSERT_GE(bytes.size(), 54u) << name;
    EXPECT_EQ(bytes.substr(0, 2), "BM") << name;
    EXPECT_EQ(uint8_t(bytes[28]), 24) << name;
    EXPECT_FALSE(Picture(name).isNull()) << name;
  }
  // Every line of every table parses with its field count; none is skipped.
  for (auto [table, fields] : {std::pair{"image_info.txt", 21}, {"image_pos.txt", 3},
                               {"keyboard\\keyboard.txt", 3}, {"KB_WB\\keyboard.txt", 3},
                               {"KB_NUM\\keyboard.txt", 3}, {"hand.txt", 5},
                               {"hand_single.txt", 5}, {"Bill\\POS1.txt", 3},
                               {"Bill\\POS2.txt", 4}, {"Bill\\POS3.txt", 4}}) {
    const std::string text = Read(table);
    ASSERT_FALSE(text.empty()) << table;
    size_t lines = 0;
    // Counts line ends for the comparison below: a line that ParseTable drops, because it is blank
    // or short of fields, makes the two numbers differ.
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    // Looks at the first line end only: its LF must come directly after a CR. Without any line
    // end, npos is compared with npos + 1, which is 0, and the check fails.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << table;
    EXPECT_EQ(ParseTable(text, size_t(fields)).size(), lines) << table;
    EXPECT_EQ(ParseTable(text, size_t(fields) + 1).size(), 0u) << table << " has extra fields";
    EXPECT_TRUE(IsValidGbk(text)) << table;
  }
}

TEST_F(SkinTest, OpaquePicturesCarryNoKeyColour) {
  std::vector<std::string> opaque = {"Quillmoor-背景-1.bmp", "Quillmoor-背景-2.bmp",
                                     "Quillmoor-背景-3.bmp", "Quillmoor-背景-4.bmp",
                                     "Quillmoor-Quillmoor.bmp", "Quillmoor-横线.bmp",
                                     "Quillmoor-成绩.bmp", "Quillmoor-成绩背景.bmp", "pause.bmp",
                                     "keyboard\\kb1.bmp", "KB_WB\\w.bmp", "KB_NUM\\n.bmp"};
  for (const std::string& n : NamedPictures()) {
    // rfind with start 0 is a prefix test. It is case-sensitive, so "kb_" adds the numbered key
    // pictures, while the two boards under KB_WB and KB_NUM have to be listed by hand above.
    if (n.rfind("InputBox", 0) == 0 || n.rfind("keyboard\\", 0) == 0 || n.rfind("kb_", 0) == 0) {
      opaque.push_back(n);
    }
  }
  for (const std::string& name : opaque) {
    const QImage img = Picture(name).convertToFormat(QImage::Format_RGB32);
    int red = 0;
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) red += (img.pixel(x, y) & 0xffffff) == 0xff0000;
    }
    EXPECT_EQ(red, 0) << name;
  }
}

TEST_F(SkinTest, EveryPositionNameIsPresent) {
  std::vector<std::string> names = {
      "LEFT_BLANK", "BOTTOM_BLANK", "AREA_SPACE", "LOGO", "HORZ_LINE", "WND_UTILITY_1",
      "WND_UTILITY_2", "ACTIVE_BUTTON_1", "ACTIVE_BUTTON_2", "WND_CTRL", "QUIT_BUTTON_HEIGHT",
      "INPUT_POS", "INPUT_SIZE", "INPUT_POS_1", "INPUT_POS_2", "KEYBOARD_NUM_SPACE_WIDTH",
      "KEYBOARD_WB_INDEX_POS", "PAUSE_POS_1", "PAUSE_POS_2", "BILL_POS", "BILL_SIZE",
      "BILL_INPUT_POS", "BILL_INPUT_SIZE", "BILL_IMAGE_POS", "BILL_KEYBOARD_POS",
      "BILL_BUTTON_1", "BILL_BUTTON_2", "BILL_BUTTON_3", "CP_POS", "CP_SIZE", "CP_INPUT_POS",
      "CP_INPUT_SIZE", "WORD_POS", "WORD_SIZE", "WORD_INPUT_POS", "WORD_INPUT_SIZE", "HAND_1",
      "HAND_3", "HAND_1_SIZE", "HAND_3_SIZE"};
  for (int i = 1; i <= 6; ++i) names.push_back("NAVIGATE_POS_" + std::to_string(i));
  for (int i = 1; i <= 3; ++i) {
    names.push_back("KEYBOARD_" + std::to_string(i));
    names.push_back("KEYBOARD_" + std::to_string(i) + "_SIZE");
  }
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 2; ++j) names.push_back("REPORT_POS" + std::to_string(i) + "_" + std::to_string(j));
  }
  const auto pos = Positions();
  for (const std::string& n : names) EXPECT_EQ(pos.count(n), 1u) << n;
  // The y of this entry is the number of item rows in the menu; MenuPicture raises anything lower
  // to 1.
  EXPECT_GE(pos.at("NAVIGATE_POS_6").y(), 1);
}

// One row of image_info.txt: group and id, then a picture and a rectangle for each of the states
// normal, hover and pressed, then the hit area. The picture rectangles are left, top, width and
// height.
struct Button {
  int group, id;
  std::string pictures[3];
  QRect rects[3];
  QRect hit;  // left, top, right, bottom as written, held as a QRect of those corners
};

std::map<std::pair<int, int>, Button> Buttons(const std::vector<Row>& rows) {
  std::map<std::pair<int, int>, Button> out;
  for (const Row& r : rows) {
    Button b{Int(r[0]), Int(r[1]), {r[2], r[3], r[4]}, {}, {}};
    // Each state takes four fields from 5 on: state 0 uses 5 to 8, state 1 uses 9 to 12, state 2
    // uses 13 to 16, which leaves 17 to 20 for the hit corners.
    for (int s = 0; s < 3; ++s) {
      b.rects[s] = QRect(Int(r[5 + 4 * s]), Int(r[6 + 4 * s]), Int(r[7 + 4 * s]), Int(r[8 + 4 * s]));
    }
    // The written right and bottom lie one past the last pixel, but a QRect built from two points
    // includes both. A button at x 10 with width 100 is written as 10 and 110, read as 10 and 109,
    // and is 100 wide again.
    b.hit = QRect(QPoint(Int(r[17]), Int(r[18])), QPoint(Int(r[19]) - 1, Int(r[20]) - 1));
    out[{b.group, b.id}] = b;
  }
  return out;
}

TEST_F(SkinTest, EveryButtonAPageLoadsHasARowAndPicturesOfItsSize) {
  const auto rows = Table("image_info.txt", 21);
  const auto buttons = Buttons(rows);
  // Buttons keeps one entry per group and id, so a repeated pair makes the map smaller than the
  // row list.
  EXPECT_EQ(rows.size(), buttons.size()) << "a group and id appear twice";
  const std::vector<int> defaults = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 101, 102, 103,
                                     1001, 1002, 1003, 1004, 1005, 1006, 1007};
  for (int id : defaults) EXPECT_EQ(buttons.count({1000000, id}), 1u) << id;
  for (int id : {0, 1, 2, 4, 5, 6, 7}) EXPECT_EQ(buttons.count({0, id}), 1u) << id;
  for (const auto& [key, b] : buttons) {
    for (int s = 0; s < 3; ++s) {
      const QImage img = Picture(b.pictures[s]);
      ASSERT_FALSE(img.isNull()) << b.pictures[s];
      EXPECT_EQ(img.size(), b.rects[s].size()) << b.pictures[s];
    }
    EXPECT_EQ(b.hit, b.rects[0]) << key.first << "/" << key.second;
    // The three states must look different.
    EXPECT_NE(Picture(b.pictures[0]), Picture(b.pictures[1])) << b.pictures[0];
    EXPECT_NE(Picture(b.pictures[1]), Picture(b.pictures[2])) << b.pictures[1];
  }
}

bool Overlap(const QRect& a, const QRect& b) { return a.intersects(b); }

TEST_F(SkinTest, ScreensFitOn1024x768WithoutOverlap) {
  const auto pos = Positions();
  const auto b = Buttons(Table("image_info.txt", 21));
  const QRect screen(0, 0, 1024, 768);
  const int W = 1024, H = 768, Nh = 75, Sh = 60;
  const QRect banner(0, 0, W, Nh);
  // Home page: every button inside the centred picture, none on another.
  const QImage home = Picture("1\\Quillmoor-空白.bmp");
  // The home picture is 800 x 540, so it starts at (112, 114), and the button rectangles, which
  // are relative to it, shift by that much.
  const QPoint o((W - home.width()) / 2, (H - home.height()) / 2);
  std::vector<QRect> placed;
  for (int id : {0, 1, 2, 4, 5, 6, 7}) {
    const QRect r = b.at({0, id}).rects[0].translated(o);
    EXPECT_TRUE(QRect(o, home.size()).contains(r)) << id;
    for (const QRect& other : placed) EXPECT_FALSE(Overlap(r, other)) << id;
    placed.push_back(r);
  }
  // Practice screen: window controls and plates in the banner, bar buttons in
  // the bottom strip, back button beside the practice rectangle.
  const int L = pos.at("LEFT_BLANK").x();
  // Side columns of 140 on the left and 105 on the right, plus the blanks, frame the practice
  // area. The -1 turns an exclusive edge into QRect's inclusive corner: with horizontal blanks
  // adding up to 15, 1024 - 105 - 15 - 1 = 903.
  const QRect practice(QPoint(140 + L + pos.at("AREA_SPACE").x(), Nh + pos.at("AREA_SPACE").y()),
                       QPoint(W - 105 - L - pos.at("AREA_SPACE").x() - 1,
                              H - Sh - pos.at("AREA_SPACE").y() - 1));
  EXPECT_EQ(practice, QRect(QPoint(155, 80), QPoint(903, 702)));
  const QImage bar = Picture("Quillmoor-四按钮.bmp");
  const QPoint bar_origin((W - bar.width()) / 2, H - Sh);
  const QImage logo = Picture("Quillmoor-Quillmoor.bmp");
  placed = {QRect(pos.at("LOGO"), logo.size())};
  // Moves a button from its own origin to the screen, then checks that it stays within its zone,
  // off the practice area and clear of everything placed so far. The list starts with the logo, so
  // the banner's controls must avoid that as well.
  auto place = [&](int id, QPoint origin, const QRect& within) {
    const QRect r = b.at({1000000, id}).rects[0].translated(origin);
    EXPECT_TRUE(within.contains(r)) << id;
    EXPECT_FALSE(r.intersects(practice)) << id;
    for (const QRect& other : placed) EXPECT_FALSE(Overlap(r, other)) << id;
    placed.push_back(r);
  };
  // The x of WND_CTRL and of the WND_UTILITY entries is a distance from the right edge of the
  // screen, hence the subtraction from W.
  for (int id : {0, 1, 2}) place(id, QPoint(W - pos.at("WND_CTRL").x(), pos.at("WND_CTRL").y()), banner);
  place(9, QPoint(W - pos.at("WND_UTILITY_2").x(), pos.at("WND_UTILITY_2").y()), banner);
  place(10, QPoint(W - pos.at("WND_UTILITY_1").x(), pos.at("WND_UTILITY_1").y()), banner);
  for (int id : {4, 5, 6, 7}) place(id, bar_origin, QRect(0, H - Sh, W - 105, Sh));
  place(8, QPoint(0, H + pos.at("BOTTOM_BLANK").y() - Sh - pos.at("QUIT_BUTTON_HEIGHT").y()),
        QRect(0, Nh, 140, H - Nh));
  // Both highlights lie inside the bar, under buttons 4 and 5.
  const QImage hi = Picture("Quillmoor-高亮.bmp");
  for (auto [name, id] : {std::pair{"ACTIVE_BUTTON_1", 4}, std::pair{"ACTIVE_BUTTON_2", 5}}) {
    const QRect h(pos.at(name), hi.size());
    EXPECT_TRUE(QRect(QPoint(0, 0), bar.size()).contains(h)) << name;
    EXPECT_TRUE(h.contains(b.at({1000000, id}).rects[0])) << name;
  }
  // Report panel right of the practice rectangle; figures and pause inside it.
  const QImage title = Picture("Quillmoor-成绩.bmp");
  const QRect panel(W - L - title.width(), Nh, title.width(), H - Nh);
  EXPECT_FALSE(panel.intersects(practice));
  EXPECT_TRUE(screen.contains(panel));
  std::vector<QRect> figures;
  for (int k = 1; k <= 6; ++k) {
    const std::string n = "REPORT_POS" + std::to_string(k);
    // The second point is exclusive, so one pixel is taken off both coordinates before it serves
    // as an inclusive corner.
    const QRect f = QRect(pos.at(n + "_1"), pos.at(n + "_2") - QPoint(1, 1)).translated(panel.topLeft());
    EXPECT_TRUE(panel.contains(f)) << n;
    EXPECT_GT(f.top(), panel.top() + title.height()) << n;
    for (const QRect& other : figures) EXPECT_FALSE(f.intersects(other)) << n;
    figures.push_back(f);
  }
  const QRect pause = QRect(pos.at("PAUSE_POS_1"), pos.at("PAUSE_POS_2") - QPoint(1, 1)).translated(panel.topLeft());
  EXPECT_EQ(pause.size(), Picture("pause.bmp").size());
  for (const QRect& f : figures) EXPECT_FALSE(pause.intersects(f));
  // Keyboards and hands inside the practice rectangle, the hand below its keyboard.
  auto centred = [&](const char* top, const char* size) {
    // Only the y of the position entry counts; x comes from centring. In the practice area, 749
    // wide from 155, a board 601 wide would start at 155 + 74 = 229.
    const QPoint s = pos.at(size);
    return QRect(practice.left() + (practice.width() - s.x()) / 2, pos.at(top).y(), s.x(), s.y());
  };
  const QRect kb1 = centred("KEYBOARD_1", "KEYBOARD_1_SIZE"), hand1 = centred("HAND_1", "HAND_1_SIZE");
  EXPECT_TRUE(practice.contains(kb1));
  EXPECT_TRUE(practice.contains(hand1));
  EXPECT_FALSE(kb1.intersects(hand1));
  EXPECT_TRUE(practice.contains(centred("KEYBOARD_2", "KEYBOARD_2_SIZE")));
  const int K = pos.at("KEYBOARD_NUM_SPACE_WIDTH").x();
  auto keypad_col = [&](const char* top, const char* size) {
    // Centres within a column of width K at the right end of the practice area. With K = 200 and a
    // board 150 wide, the column would start at 704 and the board at 704 + 25 = 729.
    const QPoint s = pos.at(size);
    return QRect(practice.left() + (K - s.x()) / 2 + practice.width() - K, pos.at(top).y(), s.x(), s.y());
  };
  const QRect kb3 = keypad_col("KEYBOARD_3", "KEYBOARD_3_SIZE"), hand3 = keypad_col("HAND_3", "HAND_3_SIZE");
  EXPECT_TRUE(practice.contains(kb3));
  EXPECT_TRUE(practice.contains(hand3));
  EXPECT_FALSE(kb3.intersects(hand3));
  // The input-method strip inside the input area, below the Wubi keyboard.
  const QRect strip(practice.left() + pos.at("INPUT_POS").x(),
                    practice.bottom() + 1 - pos.at("INPUT_POS").y(), pos.at("INPUT_SIZE").x(),
                    pos.at("INPUT_SIZE").y());
  EXPECT_TRUE(practice.contains(strip));
  EXPECT_FALSE(strip.intersects(centred("KEYBOARD_2", "KEYBOARD_2_SIZE")));
  EXPECT_EQ(Picture("\\Input\\skin1.bmp").size(), strip.size());
  for (int id = 1001; id <= 1007; ++id) {
    EXPECT_TRUE(QRect(QPoint(0, 0), strip.size()).contains(b.at({1000000, id}).rects[0])) << id;
  }
  // Bill drill inside the input area; its parts inside the drill, the three
  // buttons on their plates.
  const QPoint bill_size = pos.at("BILL_SIZE");
  EXPECT_LE(pos.at("BILL_POS").y() + bill_size.y(), practice.height());
  EXPECT_LE(bill_size.x(), practice.width());
  const QRect drill(QPoint(0, 0), QSize(bill_size.x(), bill_size.y()));
  const QRect bill_image(pos.at("BILL_IMAGE_POS"), Picture("Bill\\b1.bmp").size());
  const QRect input(pos.at("BILL_INPUT_POS"), QSize(pos.at("BILL_INPUT_SIZE").x(), pos.at("BILL_INPUT_SIZE").y()));
  const QRect keys(pos.at("BILL_KEYBOARD_POS"), Picture("Bill\\k.bmp").size());
  for (const QRect& r : {bill_image, input, keys}) EXPECT_TRUE(drill.contains(r));
  EXPECT_FALSE(bill_image.intersects(input));
  EXPECT_FALSE(bill_image.intersects(keys));
  EXPECT_FALSE(input.intersects(keys));
  const QSize plate = Picture("Quillmoor-按钮.bmp").size();
  for (int i = 1; i <= 3; ++i) {
    const QRect r = b.at({1000000, 100 + i}).rects[0];
    // The same place is written down twice, in the position table and in rows 101 to 103 of the
    // button table; they must agree, or a button would leave its plate.
    EXPECT_EQ(r, QRect(pos.at(("BILL_BUTTON_" + std::to_string(i)).c_str()), plate)) << i;
    EXPECT_FALSE(r.intersects(keys) || r.intersects(input) || r.intersects(bill_image)) << i;
  }
}

TEST_F(SkinTest, KeyPositionsPutEveryKeyPictureInsideItsKeyboard) {
  struct Board {
    const char* picture;
    const char* table;
    const char* keys;  // printf pattern of the key pictures
    int offset;        // file number = index + offset
    const char* size;
    size_t count;
  } boards[] = {{"keyboard\\kb1.bmp", "keyboard\\keyboard.txt", "keyboard\\%d.bmp", 0, "KEYBOARD_1_SIZE", 48},
                {"KB_WB\\w.bmp", "KB_WB\\keyboard.txt", "kb_wb\\%d.bmp", 1, "KEYBOARD_2_SIZE", 26},
                {"KB_NUM\\n.bmp", "KB_NUM\\keyboard.txt", "kb_num\\%d.bmp", 0, "KEYBOARD_3_SIZE", 10}};
  const auto pos = Positions();
  for (const Board& bd : boards) {
    const QImage board = Picture(bd.picture);
    EXPECT_EQ(board.size(), QSize(pos.at(bd.size).x(), pos.at(bd.size).y())) << bd.picture;
    const auto rows = Table(bd.table, 3);
    EXPECT_EQ(rows.size(), bd.count) << bd.table;
    std::vector<QRect> keys;
    for (const Row& r : rows) {
      const int index = Int(r[0]);
      // Only the Wubi board has offset 1: index 0 is 1.bmp and index 24 is 25.bmp, so the table's
      // 26 rows have 25 pictures, and index 25 has to be skipped before loading.
      if (bd.offset == 1 && index == 25) continue;  // Z has no Wubi key picture
      char name[64];
      std::snprintf(name, sizeof name, bd.keys, index + bd.offset);
      const QImage key = Picture(name);
      ASSERT_FALSE(key.isNull()) << name;
      const QRect at(QPoint(Int(r[1]), Int(r[2])), key.size());
      EXPECT_TRUE(board.rect().contains(at)) << name;
      for (const QRect& other : keys) EXPECT_FALSE(at.intersects(other)) << name;
      keys.push_back(at);
    }
  }
}

TEST_F(SkinTest, FingerRectanglesSitOnTheDrawnFingers) {
  for (auto [picture, table, fingers] :
       {std::tuple{"hand.bmp", "hand.txt", std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        std::tuple{"hand_single.bmp", "hand_single.txt", std::set<int>{1, 2, 3, 4}}}) {
    const QImage hand = Picture(picture).convertToFormat(QImage::Format_RGB32);
    const QImage circle = Picture("circle.bmp");
    std::set<int> seen;
    std::map<int, int> lefts;
    for (const Row& r : Table(table, 5)) {
      const QRect f(QPoint(Int(r[1]), Int(r[2])), QPoint(Int(r[3]) - 1, Int(r[4]) - 1));
      lefts[Int(r[0])] = f.left();
      EXPECT_TRUE(hand.rect().contains(f)) << picture << " finger " << r[0];
      EXPECT_LE(f.width(), circle.width());
      EXPECT_LE(f.height(), circle.height());
      EXPECT_NE(hand.pixel(f.center()) & 0xffffff, 0xff0000u) << picture << " finger " << r[0];
      seen.insert(Int(r[0]));
    }
    for (int finger : fingers) EXPECT_EQ(seen.count(finger), 1u) << picture << " " << finger;
    if (std::string(table) == "hand_single.txt") {
      // A space marks finger 4: on the keypad's right hand that is the thumb,
      // left of the other fingers.
      for (int finger : {1, 2, 3}) EXPECT_LT(lefts[4], lefts[finger]) << finger;
    }
  }
}

TEST_F(SkinTest, BillPositionsLieOnTheirForms) {
  const auto pos = Positions();
  const QPoint image = pos.at("BILL_IMAGE_POS");
  const auto pos1 = Table("Bill\\POS1.txt", 3), pos2 = Table("Bill\\POS2.txt", 4),
             pos3 = Table("Bill\\POS3.txt", 4);
  ASSERT_EQ(pos1.size(), 10u);
  ASSERT_EQ(pos2.size(), 10u);
  ASSERT_EQ(pos3.size(), 13u);
  // The pixel is read only after the bounds check, since QImage::pixel has no meaningful answer
  // outside the picture. Red there would mean that the spot falls on a keyed-out part of the form.
  auto inside = [&](const char* bill, QPoint at) {
    const QImage img = Picture(bill).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(img.rect().contains(at)) << bill << " " << at.x() << "," << at.y();
    if (img.rect().contains(at)) {
      EXPECT_NE(img.pixel(at) & 0xffffff, 0xff0000u) << bill;
    }
  };
  for (const char* bill : {"Bill\\b1.bmp", "Bill\\b2.bmp"}) {
    for (const Row& r : pos1) inside(bill, QPoint(Int(r[1]), Int(r[2])));
  }
  for (const char* bill : {"Bill\\b3.bmp", "Bill\\b4.bmp"}) {
    for (int row = 0; row < 8; ++row) {
      // These forms take x from POS1 but y from a grid of eight rows, 19 pixels high, that starts
      // at 80; the added 12 puts the test point low in the row, from y 92 for row 0 to 225 for row
      // 7.
      for (const Row& r : pos1) inside(bill, QPoint(Int(r[1]), 80 + 19 * row + 12));
    }
    for (const Row& r : pos3) {
      if (r[0] == "0") inside(bill, QPoint(Int(r[2]), Int(r[3])));
    }
  }
  for (const char* bill : {"Bill\\b5.bmp", "Bill\\b6.bmp"}) {
    // Tested one pixel left of the written x, so a value equal to the picture's width still
    // passes.
    for (const Row& r : pos2) inside(bill, QPoint(Int(r[2]) - 1, Int(r[3])));
    for (const Row& r : pos3) {
      if (r[0] == "1") inside(bill, QPoint(Int(r[2]), Int(r[3])));
    }
  }
  EXPECT_GE(image.x(), 0);
}

TEST_F(SkinTest, RadicalPicturesAreKeyedByTheirFirstThreeBytes) {
  const std::string folder = Utf8ToGbk(folder_->string() + "/Image/1024 768/字根图");
  const auto entries = ListFolder(folder, ".bmp");
  ASSERT_GE(entries.size(), 125u);
  std::set<std::string> keys;
  std::set<char> letters;
  for (const FolderEntry& e : entries) {
    ASSERT_GE(e.name.size(), 7u);
    EXPECT_EQ(e.name.find('?'), std::string::npos) << GbkToUtf8(e.name);
    const char letter = e.name[0];
    EXPECT_TRUE(letter >= 'A' && letter <= 'Y' && letter != 'Z') << GbkToUtf8(e.name);
    letters.insert(letter);
    // insert reports false in second when the key is already there, so two pictures sharing their
    // first three bytes fail. Bytes are counted in GBK, where a Chinese character takes two: a
    // letter and one character fill the key.
    EXPECT_TRUE(keys.insert(e.name.substr(0, 3)).second) << GbkToUtf8(e.name);
    const QImage img(QString::fromStdString(FileSystemPath(folder + "\\" + e.name)), "BMP");
    ASSERT_EQ(img.size(), QSize(24, 24)) << GbkToUtf8(e.name);
    int black = 0;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        const QRgb p = img.pixel(x, y) & 0xffffff;
        EXPECT_TRUE(p == 0 || p == 0xffffff) << GbkToUtf8(e.name);
        black += p == 0;
      }
    }
    EXPECT_GT(black, 4) << GbkToUtf8(e.name);
  }
  EXPECT_EQ(letters.size(), 25u);
}

TEST_F(SkinTest, ASecondBuildChangesNoFileDropsStaleOnesAndTheSheetDraws) {
  // A radical picture left over from an older recipe would be drilled as a key.
  const fs::path stale = *folder_ / "Image" / "1024 768" / fs::u8path("字根图") / "Z99.bmp";
  // Planted between the two builds and left out of the recorded times, so the file count at the
  // end is wrong if it survives.
  std::ofstream(stale) << "old";
  std::map<fs::path, fs::file_time_type> times;
  for (const auto& e : fs::recursive_directory_iterator(*folder_)) {
    if (e.is_regular_file() && e.path() != stale) times[e.path()] = e.last_write_time();
  }
  std::string error;
  ASSERT_TRUE(BuildSkin(*folder_, fs::path(std::getenv("QUILLMOOR_SOURCE_DIR")) / "content", &error)) << error;
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(*folder_)) {
    if (!e.is_regular_file()) continue;
    ++files;
    EXPECT_EQ(times.count(e.path()), 1u) << e.path();
    if (times.count(e.path())) {
      EXPECT_EQ(times[e.path()], e.last_write_time()) << e.path();
    }
  }
  EXPECT_EQ(files, times.size());
  EXPECT_FALSE(fs::exists(stale));
  // The sheet goes beside Image and is drawn after the comparison, so it does not count as a new
  // file.
  const fs::path sheet = *folder_ / "sheet.png";
  ASSERT_TRUE(BuildContactSheet(*folder_ / "Image", sheet, &error)) << error;
  EXPECT_FALSE(QImage(QString::fromStdString(sheet.string())).isNull());
}

TEST(SkinRecipe, AMissingRecipeFolderIsAClearError) {
  // Uses no fixture, so it runs without a finished skin. The recipe folder does not exist, and the
  // message has to name palette.txt, which tells the user what was looked for.
  std::string error;
  const fs::path where = fs::temp_directory_path() / "quillmoor-skin-none";
  EXPECT_FALSE(BuildSkin(where, where / "no-content", &error));
  EXPECT_NE(error.find("palette.txt"), std::string::npos) << error;
  fs::remove_all(where);
}

}  // namespace
}  // namespace quillmoor::tool
