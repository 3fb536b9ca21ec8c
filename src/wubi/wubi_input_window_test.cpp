/*
 * Tests the strip as a real widget: its place and picture, its buttons under simulated mouse
 * events, its text and its handling of focus. The fixture loads the skin and a table with one
 * code, \"khk\", then shows the strip inside a parent widget. Tests read the result from the input
 * method's modes, from the button layer's visible flags, or by comparing a grabbed picture with
 * the bare background. The environment variable QUILLMOOR_FOLDER must name a folder holding the
 * skin.
 */
#include "wubi/wubi_input_window.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "platform/gbk.h"
#include "platform/temp_folder.h"
#include "skin/skin_catalogue.h"
#include "wubi/code_table.h"
#include "wubi/table_packet.h"
#include "wubi/wubi_input.h"

namespace quillmoor {
namespace {

// The strip in a stand-in input area, over the build's skin and a small
// input table.
class WubiInputWindowTest : public ::testing::Test {
 protected:
  WubiInputWindowTest() {
    InstallFontSubstitutes();
    std::string folder = Utf8ToGbk(std::getenv("QUILLMOOR_FOLDER"));
    if (!folder.empty() && folder.back() != '/') folder += '/';
    // The folder is completed with its slash first, and the skin's tables are loaded before
    // Placement and Prepare look up positions and buttons in them.
    skin_.SetFolder(folder, 2);
    skin_.LoadButtonImageTable();
    skin_.LoadPositionTable();
    temp_.Write("material/mb.dat",
                TablePacket({{"khk", Gbk("中")}, {"khk", Gbk("咖")}, {"khk", Gbk("史")}}, "Code", "Text"));
    table_.Load(temp_.Path());
    area_.setFocusPolicy(Qt::StrongFocus);
    area_.resize(749, 400);
    window_ = new WubiInputWindow([this] { return &table_; }, &area_);
    // The geometry comes before Prepare, which composes the background for the size the strip has
    // then.
    window_->setGeometry(WubiInputWindow::Placement(skin_, area_.size()));
    window_->Prepare(skin_, 111);
    area_.show();
    // Only a widget in the active window can hold the keyboard focus, which the focus test relies
    // on.
    QApplication::setActiveWindow(&area_);
    QApplication::processEvents();
  }

  // The centre of the shown button `id`'s hit rectangle.
  QPoint On(int id) const {
    for (int i = 0; i < window_->Buttons().Count(); ++i) {
      const ButtonFace& f = window_->Buttons().Button(i).face;
      // Visibility is not checked, so a test can also aim at a hidden button such as 1003.
      if (f.id == id) return QPoint((f.hit.left + f.hit.right) / 2, (f.hit.top + f.hit.bottom) / 2);
    }
    ADD_FAILURE() << "no button " << id;
    return {};
  }
  std::vector<int> Shown() const {
    std::vector<int> ids;
    for (int i = 0; i < window_->Buttons().Count(); ++i) {
      const ButtonFace& f = window_->Buttons().Button(i).face;
      if (f.visible != 0) ids.push_back(f.id);
    }
    return ids;
  }
  void Click(int id) {
    QTest::mouseClick(window_, Qt::LeftButton, {}, On(id));
    QApplication::processEvents();  // the command is posted
  }
  // Pixels of the strip between x0 and x1 turned near white over a darker
  // background (the text is white, its edges smoothed).
  int WhiteIn(int x0, int x1) const {
    // Grabbing runs paintEvent, so the picture shows the current state even when no events were
    // processed since the last key.
    const QImage shot = window_->grab().toImage();
    const QImage& bg = window_->Background();
    int n = 0;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = x0; x < x1 && x < shot.width(); ++x) {
        // Pixels already bright in the background do not count: gray 90 turned 255 adds one, gray
        // 220 turned 255 adds nothing.
        n += qGray(shot.pixel(x, y)) > 200 && qGray(bg.pixel(x, y)) <= 200;
      }
    }
    return n;
  }

  WubiInput& Ime() { return window_->Ime(); }

  SkinCatalogue skin_;
  TempFolder temp_;
  CodeTable table_;
  // Owns the strip as its child and is declared after the table, so both widgets are destroyed
  // before the table they look up in.
  QWidget area_;
  WubiInputWindow* window_ = nullptr;
};

TEST_F(WubiInputWindowTest, StandsAboveTheAreaBottomWithTheCornerPicture) {
  const Point pos = skin_.NamedPosition("INPUT_POS");
  const Point size = skin_.NamedPosition("INPUT_SIZE");
  EXPECT_EQ(window_->geometry(), QRect(pos.x, 400 - pos.y, size.x, size.y));
  const QImage corner = QImage(QString::fromUtf8(std::getenv("QUILLMOOR_FOLDER")) +
                               "/Image/1024 768/Input/skin1.bmp");
  ASSERT_FALSE(corner.isNull());
  const QImage& bg = window_->Background();
  const QPoint probe(corner.width() / 2, corner.height() / 2);
  // The picture sits flush right: in a strip 600 wide, a corner 100 wide starts at 500, and its
  // centre column 50 is compared with column 550.
  EXPECT_EQ(bg.pixel(bg.width() - corner.width() + probe.x(), probe.y()), corner.pixel(probe));
  EXPECT_EQ(Shown(), (std::vector<int>{1001, 1004, 1006}));
}

TEST_F(WubiInputWindowTest, ButtonsSwitchAndTheHiddenPartnerIsNotHit) {
  Click(kImeEnglish);
  EXPECT_EQ(Ime().Chinese(), 0);
  EXPECT_EQ(Shown(), (std::vector<int>{1002, 1004, 1006}));
  Click(kImeChinese);  // same place: now 1002 answers
  EXPECT_EQ(Ime().Chinese(), 1);
  Click(kImeFullOn);
  Click(kImePunctOff);
  EXPECT_EQ(Shown(), (std::vector<int>{1001, 1005, 1007}));
  EXPECT_EQ(Ime().FullWidth(), 1);
  EXPECT_EQ(Ime().ChinesePunct(), 0);

  QTest::mouseMove(window_, On(kImeFullOff));
  EXPECT_EQ(window_->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseMove(window_, On(kImeSoftKeyboard));  // never shown
  EXPECT_EQ(window_->cursor().shape(), Qt::ArrowCursor);
  QTest::mouseClick(window_, Qt::LeftButton, {}, On(kImeSoftKeyboard));
  QApplication::processEvents();
  EXPECT_EQ(Shown(), (std::vector<int>{1001, 1005, 1007}));
}

TEST_F(WubiInputWindowTest, DrawsTheCodeAndCandidatesInWhite) {
  const int code_x = skin_.NamedPosition("INPUT_POS_1").x;
  const int line_x = skin_.NamedPosition("INPUT_POS_2").x;
  // Counting zero before any key shows that the white pixels found later come from the text.
  EXPECT_EQ(WhiteIn(code_x, line_x), 0);
  EXPECT_EQ(WhiteIn(line_x, line_x + 300), 0);
  // The keys go directly to the input method, so this test does not depend on the focus.
  for (char k : std::string("khk")) Ime().TranslateKey(static_cast<unsigned char>(k));
  QApplication::processEvents();
  EXPECT_GT(WhiteIn(code_x, line_x), 20);
  EXPECT_GT(WhiteIn(line_x, line_x + 300), 60);
  // Space takes the first of the three candidates and clears the code, which empties the line
  // again.
  Ime().TranslateKey(' ');
  EXPECT_EQ(WhiteIn(line_x, line_x + 300), 0);
}

TEST_F(WubiInputWindowTest, GivesTheFocusBackToItsParent) {
  window_->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), &area_);
  EXPECT_EQ(window_->focusPolicy(), Qt::NoFocus);
}

}  // namespace
}  // namespace quillmoor
