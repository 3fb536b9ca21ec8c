/*
 * Composes page chrome and layout backgrounds from a small made-up skin and compares sizes and
 * single pixels with values worked out by hand. The fixture writes the pictures and the position
 * table before it points the catalogue at the folder and loads the table. Since each fixture
 * picture is one flat colour, the colour at a point tells which picture was drawn there last. The
 * tests from the layout backgrounds on go through ScreenPictures, and they add their own pictures
 * to the skin before preparing it.
 */
#include "skin/chrome.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "skin/screen_pictures.h"
#include "skin/skin_catalogue.h"
#include "skin/test_skin.h"

namespace quillmoor {
namespace {

// These colours and those given inline in SetUp all differ, so a wrong picture at a tested pixel
// cannot pass for the right one.
const QColor kWhite(250, 250, 250);
const QColor kLogo(10, 10, 10);
const QColor kBar(200, 200, 200);
const QColor kHighlight(255, 255, 0);
const QColor kMain(100, 150, 200);
const QColor kGray(220, 220, 220);

class Chrome : public ::testing::Test {
 protected:
  void SetUp() override {
    s.Picture("Quillmoor-背景-1.bmp", 4, 4, kWhite);
    s.Picture("Quillmoor-背景-2.bmp", 4, 4, kMain);
    s.Picture("Quillmoor-背景-4.bmp", 4, 4, kGray);
    s.Picture("Quillmoor-Quillmoor.bmp", 100, 40, kLogo);
    s.Picture("Quillmoor-横线.bmp", 10, 2, QColor(0, 0, 90));
    s.Picture("Quillmoor-按钮.bmp", 30, 20, QColor(0, 90, 0));
    // At 520 wide on a 1024 page the bar starts at (1024 - 520) / 2 = 252, the x the strip tests
    // build on.
    s.Picture("Quillmoor-四按钮.bmp", 520, 50, kBar);
    s.Picture("Quillmoor-高亮.bmp", 118, 40, kHighlight);
    s.Picture("Quillmoor-成绩.bmp", 120, 60, QColor(90, 0, 0));
    s.Picture("Quillmoor-成绩背景.bmp", 4, 4, QColor(0, 90, 90));
    s.Positions(
        "LEFT_BLANK,10,0\r\nBOTTOM_BLANK,0,10\r\nAREA_SPACE,5,5\r\nLOGO,20,11\r\nHORZ_LINE,10,71\r\n"
        "WND_UTILITY_1,430,19\r\nWND_UTILITY_2,540,19\r\nACTIVE_BUTTON_1,8,6\r\nACTIVE_BUTTON_2,134,6\r\n"
        "KEYBOARD_NUM_SPACE_WIDTH,250,0\r\n");
    skin.SetFolder(s.AppFolder(), 2);
    // The table has to be in the folder by now; the expected places below depend on its entries.
    skin.LoadPositionTable();
  }
  TestSkin s;
  SkinCatalogue skin;
};

TEST_F(Chrome, BannerWithLogoRuleAndPlates) {
  Point corner;
  const QImage banner = BuildBanner(skin, 1024, kBannerUtility1 | kBannerUtility2, &corner);
  EXPECT_EQ(banner.size(), QSize(1024, 75));
  // LOGO at 20, 11 plus the 100 x 40 picture gives 120, 51.
  EXPECT_EQ(corner, (Point{120, 51}));
  EXPECT_EQ(banner.pixelColor(5, 5), kWhite);
  EXPECT_EQ(banner.pixelColor(20, 11), kLogo);
  EXPECT_EQ(banner.pixelColor(10, 71), QColor(0, 0, 90));
  // The 10 pixel wide rule is carried across to 10 pixels short of the right edge, so 1013 is its
  // last column and 1014 is pattern again.
  EXPECT_EQ(banner.pixelColor(1013, 72), QColor(0, 0, 90));
  EXPECT_EQ(banner.pixelColor(1014, 72), kWhite);
  // Counted from the right edge the plates start at 484 and 594. Each is 30 wide, so they do not
  // overlap and each pixel tests its own flag.
  EXPECT_EQ(banner.pixelColor(1024 - 540, 19), QColor(0, 90, 0));
  EXPECT_EQ(banner.pixelColor(1024 - 430, 19), QColor(0, 90, 0));
  // Without flags the plate's place shows the pattern, and a null corner pointer is accepted.
  const QImage plain = BuildBanner(skin, 1024, 0, nullptr);
  EXPECT_EQ(plain.pixelColor(1024 - 430, 19), kWhite);
}

TEST_F(Chrome, MenuStripHighlightsTheKindsButton) {
  struct Case {
    int kind;
    // The highlight's left column in the strip: the bar's 252 plus the x of the chosen
    // ACTIVE_BUTTON entry.
    int highlight_x;
  } cases[] = {{2, 252 + 134}, {3, 252 + 8}, {1, 252 + 8}};
  for (const Case& c : cases) {
    Point bar;
    const QImage strip = BuildMenuBottomStrip(skin, 1024, 768, c.kind, &bar);
    EXPECT_EQ(strip.size(), QSize(1024, 60));
    // The y is in page coordinates: 768 less the strip height 60.
    EXPECT_EQ(bar, (Point{252, 708}));
    EXPECT_EQ(strip.pixelColor(c.highlight_x, 6), kHighlight) << c.kind;
    // The column just before still shows the bar, which pins the highlight's left edge exactly.
    EXPECT_EQ(strip.pixelColor(c.highlight_x - 1, 6), kBar) << c.kind;
    EXPECT_EQ(qAlpha(strip.pixel(10, 5)), 0);  // above BOTTOM_BLANK: keyed
    EXPECT_EQ(strip.pixelColor(10, 15), kWhite);
  }
}

TEST_F(Chrome, HostStripIsNarrowerButCentresTheBarOnTheFullWidth) {
  struct Case {
    int root;
    // 25 reduces to 2 and takes the second button; 10 and 100 both end at 10 and take the first.
    int highlight_x;
  } cases[] = {{25, 252 + 134}, {10, 252 + 8}, {100, 252 + 8}};
  for (const Case& c : cases) {
    Point bar;
    const QImage strip = BuildHostBottomStrip(skin, 1024, 768, c.root, &bar);
    // 919 is 1024 less the east strip's 105. The bar keeps its x of 252 and ends at 772, so it
    // still fits.
    EXPECT_EQ(strip.size(), QSize(919, 60));
    EXPECT_EQ(bar, (Point{252, 708}));
    EXPECT_EQ(strip.pixelColor(c.highlight_x, 6), kHighlight) << c.root;
  }
}

TEST_F(Chrome, ReportPanelTakesTheTitleWidth) {
  Point place;
  const QImage panel = BuildReportPanel(skin, 1024, 768, &place);
  // The width is the title picture's 120, the height 768 less the banner's 75.
  EXPECT_EQ(panel.size(), QSize(120, 693));
  // 1024 - 10 - 120 = 894, with LEFT_BLANK.x as the 10.
  EXPECT_EQ(place, (Point{894, 75}));
  // The title is 60 high, so y 5 falls in it and y 100 in the stretched background.
  EXPECT_EQ(panel.pixelColor(5, 5), QColor(90, 0, 0));
  EXPECT_EQ(panel.pixelColor(5, 100), QColor(0, 90, 90));
  // With neither pictures nor positions the panel has no width and the blank is 0, so the place
  // moves to the right edge, 1024.
  SkinCatalogue bare(s.AppFolder() + "none\\", 2);
  const QImage none = BuildReportPanel(bare, 1024, 768, &place);
  EXPECT_EQ(none.width(), 0);
  EXPECT_EQ(place, (Point{1024, 75}));
}

TEST_F(Chrome, LayoutBackgroundsFillAndFrameTheBoxes) {
  for (int set : {1, 2}) {
    for (const char* piece : {"w", "e", "n", "s"}) {
      // Edge pieces carry their set number in red and corner pieces in green, so one pixel tells
      // both the kind of piece and the set.
      s.Picture("InputBox/" + std::string(piece) + std::to_string(set) + ".bmp", 8, 8, QColor(set, 0, 0));
    }
    for (const char* piece : {"nw", "sw", "ne", "se"}) {
      s.Picture("InputBox/" + std::string(piece) + std::to_string(set) + ".bmp", 8, 8, QColor(0, set, 0));
    }
  }
  ScreenPictures pictures;
  pictures.PrepareLayoutBackgrounds(skin, PracticeRect({0, 0, 1024, 768}, skin));
  // The practice rectangle runs from 155, 80 to 904, 703, hence 749 x 623 for each picture, the
  // plain one included.
  for (int k = 0; k < kLayoutBackgroundCount; ++k) EXPECT_EQ(pictures.Background(k).size(), QSize(749, 623));
  // An index past the last picture gives a null image.
  EXPECT_TRUE(pictures.Background(10).isNull());
  // A repaint paints its rectangle from the pieces as the whole picture has
  // it: across boxes, frame tiles and the shortcut line.
  for (int k : {0, 3, 7, kPlainBackground}) {
    const QImage whole = pictures.Background(k);
    for (const QRect& part : {QRect(3, 3, 20, 30), QRect(90, 40, 300, 45), QRect(690, 80, 50, 30),
                              QRect(0, 600, 400, 23), QRect(10, 300, 5, 5)}) {
      // The black ground shows which pixels Paint has touched.
      QImage drawn(whole.size(), QImage::Format_RGB32);
      drawn.fill(Qt::black);
      QPainter painter(&drawn);
      EXPECT_TRUE(pictures.Paint(painter, k, part));
      painter.end();
      EXPECT_EQ(drawn.copy(part), whole.copy(part)) << k << " at " << part.x() << "," << part.y();
      // The first column right of the part must stay black: Paint may not draw outside the
      // rectangle it was given.
      EXPECT_EQ(drawn.pixelColor(part.right() + 1, part.bottom()), QColor(Qt::black)) << k;
    }
  }
  const QImage type0 = pictures.Background(0);
  EXPECT_EQ(type0.pixelColor(5, 5), kMain);
  // The first box covers y 7 to 46 and the second 51 to 90, so 27 and 71 lie inside boxes and 49
  // in the gap.
  EXPECT_EQ(type0.pixelColor(100, 27), kGray);        // material row box
  EXPECT_EQ(type0.pixelColor(100, 71), kWhite);       // typed row box
  EXPECT_EQ(type0.pixelColor(100, 49), kMain);        // between the boxes
  EXPECT_EQ(type0.pixelColor(12, 7), QColor(0, 2, 0));  // corner of set 2
  EXPECT_EQ(type0.pixelColor(12, 27), QColor(2, 0, 0)); // left edge of set 2
  // Right and bottom edges are exclusive: the typed box ends at 737, 91, so its last pixel is 736,
  // 90.
  EXPECT_EQ(type0.pixelColor(736, 90), QColor(0, 1, 0)); // bottom-right corner of set 1
  const QImage plain = pictures.Background(kPlainBackground);
  EXPECT_EQ(plain.pixelColor(100, 27), kMain);
  // The shortcut line darkens some pixels at the foot.
  bool text = false;
  // Glyph shapes depend on the installed font, so any one changed pixel in the bottom 15 rows is
  // enough.
  for (int x = 5; x < 300 && !text; ++x) {
    for (int y = 623 - 15; y < 623 && !text; ++y) text = plain.pixelColor(x, y) != kMain;
  }
  EXPECT_TRUE(text);
}

TEST_F(Chrome, RadicalPicturesInListingOrder) {
  s.Picture("字根图/G.bmp", 20, 10, kGray);
  s.Picture("字根图/abc1.bmp", 30, 15, kGray);
  // An unreadable bitmap keeps its entry, with size 0 and a null picture.
  s.Picture("字根图/bad.bmp", "not a bitmap");
  s.Picture("字根图/notes.txt", "x");
  // A folder with a matching name must not be listed, and neither must the text file above.
  s.Folder().MakeFolder("Image/1024 768/字根图/folder.bmp");
  ScreenPictures pictures;
  pictures.PrepareRadicalPictures(skin);
  ASSERT_EQ(pictures.Radicals().size(), 3u);
  // The order ignores case: by byte value G would come before abc.
  EXPECT_EQ(pictures.Radicals()[0].key, "abc");
  EXPECT_EQ(pictures.Radicals()[0].width, 30);
  EXPECT_EQ(pictures.Radicals()[1].key, "bad");
  EXPECT_EQ(pictures.Radicals()[1].width, 0);
  EXPECT_TRUE(pictures.Radicals()[1].bitmap.isNull());
  EXPECT_EQ(pictures.Radicals()[2].key, "G.b");
  EXPECT_EQ(pictures.Radicals()[2].height, 10);
  pictures.PrepareRadicalPictures(skin);  // emptied first
  EXPECT_EQ(pictures.Radicals().size(), 3u);
}

}  // namespace
}  // namespace quillmoor
