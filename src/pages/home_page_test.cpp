#include "pages/home_page.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

#include "app/app_state.h"
#include "pages/recording_actions.h"
#include "skin/skin_catalogue.h"
#include "skin/test_skin.h"

namespace quillmoor {
namespace {

using Edges4 = std::array<int, 4>;

// A button of group `group` with every picture at (x, y) relative to the
// origin, w x h, and the same hit rectangle.
std::string Button(int group, int id, int x, int y, int w, int h) {
  const std::string r = std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
                        std::to_string(h) + ",";
  return std::to_string(group) + "," + std::to_string(id) + ",b.bmp,b.bmp,b.bmp," + r + r + r +
         std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(x + w) + "," +
         std::to_string(y + h) + "\r\n";
}

class Home : public ::testing::Test {
 protected:
  void SetUp() override {
    // The picture: blue with a key-coloured top-left corner.
    s.Picture("1/Quillmoor-空白.bmp",
              BmpBytes(600, 400, [](int x, int y) { return x < 5 && y < 5 ? QColor(255, 0, 0) : QColor(0, 0, 200); }));
    s.Picture("b.bmp", 40, 20, QColor(0, 200, 0));
    std::string buttons;
    for (int id : {0, 1, 2, 4, 5, 6, 7}) buttons += Button(0, id, 10 + 60 * id, 10, 40, 20);
    buttons += Button(1000000, 0, 0, 0, 5, 5);
    s.Buttons(buttons);
    skin.SetFolder(s.AppFolder(), 2);
    skin.LoadButtonImageTable();
    FunctionRecord edited_function = app.CurrentFunction();
    edited_function.FID = 0;
    app.SetCurrentFunction(edited_function);
    parent.resize(1000, 700);
  }
  std::unique_ptr<HomePage> Open() {
    auto page = std::make_unique<HomePage>(SessionContextOf(app), skin, actions, &parent);
    parent.show();
    QTest::mouseMove(page.get(), QPoint(1, 1));  // a move to where the pointer is would be dropped
    QCoreApplication::processEvents();
    return page;
  }
  // Clicks the middle of button `id` and lets the posted command run.
  void Click(HomePage& page, int id) {
    const QPoint p(210 + 60 * id + 20, 160 + 10);
    QTest::mouseMove(&page, p);
    QTest::mousePress(&page, Qt::LeftButton, {}, p);
    QTest::mouseRelease(&page, Qt::LeftButton, {}, p);
    QCoreApplication::processEvents();
  }
  TestSkin s;
  SkinCatalogue skin;
  AppState app;
  RecordingActions actions;
  QWidget parent;
};

TEST_F(Home, PictureCentredAndButtonsPlacedFromIt) {
  auto page = Open();
  EXPECT_EQ(page->geometry(), QRect(0, 0, 1000, 700));
  EXPECT_EQ(page->PictureOrigin(), (Point{200, 150}));
  ASSERT_EQ(page->Buttons().Count(), 7);
  EXPECT_EQ(Edges(page->Buttons().Button(0).face.rects[0]), (Edges4{210, 160, 250, 180}));
  EXPECT_EQ(page->Buttons().Button(6).face.id, 7);
  const QImage& bg = page->Background();
  EXPECT_EQ(bg.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_EQ(bg.pixelColor(201, 151), QColor(Qt::white));  // key colour of the picture
  EXPECT_EQ(bg.pixelColor(300, 300), QColor(0, 0, 200));
  const QImage shown = page->grab().toImage();
  EXPECT_EQ(shown.pixelColor(215, 165), QColor(0, 200, 0));  // a button over the picture
}

// The page lets its picture go once drawn: a repaint of a button comes from
// the piece kept beneath it, any other reads the picture again, and both give
// what the page drew first (the buttons' left halves are key-coloured, so the
// background shows through them).
TEST_F(Home, RepaintsFromPiecesAndFromThePictureMatchTheFirstPaint) {
  s.Picture("1/Quillmoor-空白.bmp",
            BmpBytes(600, 400, [](int x, int y) { return QColor(x % 200, y % 200, 100); }));
  s.Picture("b.bmp",
            BmpBytes(40, 20, [](int x, int) { return x < 20 ? QColor(255, 0, 0) : QColor(0, 200, 0); }));
  auto page = Open();
  const QImage first = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QTest::mouseMove(page.get(), QPoint(230, 170));
  QCoreApplication::processEvents();
  for (const QRect& part : {QRect(210, 160, 40, 20), QRect(212, 163, 10, 10), QRect(195, 145, 130, 60)}) {
    QImage drawn(part.size(), QImage::Format_RGB32);
    drawn.fill(Qt::black);
    page->render(&drawn, QPoint(), QRegion(part));
    EXPECT_EQ(drawn, first.copy(part))
        << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
  }
}

TEST_F(Home, MissingPictureLeavesAWhitePageWithButtonsFromTheMiddle) {
  TestSkin empty;
  empty.Buttons(Button(1000000, 0, 10, 10, 40, 20));
  SkinCatalogue bare(empty.AppFolder(), 2);
  bare.LoadButtonImageTable();
  HomePage page(SessionContextOf(app), bare, actions, &parent);  // group 0 has no rows: the default set
  EXPECT_EQ(page.PictureOrigin(), (Point{500, 350}));
  EXPECT_EQ(page.Background().pixelColor(500, 350), QColor(Qt::white));
  ASSERT_EQ(page.Buttons().Count(), 7);
  EXPECT_EQ(page.Buttons().Button(0).face.hit.left, 510);
  EXPECT_EQ(page.Buttons().Button(1).face.id, -1);
}

TEST_F(Home, CommandOnlyWhenReleasedOverThePressedButton) {
  auto page = Open();
  const QPoint on(230, 170);
  QTest::mouseMove(page.get(), on);
  QTest::mousePress(page.get(), Qt::LeftButton, {}, on);
  EXPECT_EQ(page->Buttons().Button(0).face.state, kButtonPressed);
  QTest::mouseMove(page.get(), QPoint(100, 100));
  QTest::mouseRelease(page.get(), Qt::LeftButton, {}, QPoint(100, 100));
  QCoreApplication::processEvents();
  EXPECT_TRUE(actions.log.empty());
  EXPECT_EQ(page->Buttons().Button(0).face.state, kButtonNormal);
  Click(*page, 0);
  EXPECT_EQ(actions.log, (std::vector<std::string>{"about"}));
}

// A dialog opened by a button takes the pointer without a move over the page:
// the page's leave puts the button back to normal.
TEST_F(Home, LeavingThePageEndsTheHover) {
  auto page = Open();
  QTest::mouseMove(page.get(), QPoint(230, 170));
  ASSERT_EQ(page->Buttons().Button(0).face.state, kButtonHover);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(page.get(), &leave);
  EXPECT_EQ(page->Buttons().Button(0).face.state, kButtonNormal);
}

TEST_F(Home, EveryButtonAndTheClassroomRestriction) {
  auto page = Open();
  for (int id : {0, 1, 2, 4, 5, 6, 7}) Click(*page, id);
  EXPECT_EQ(actions.log, (std::vector<std::string>{"about", "minimise", "terminate", "open 1000001/1",
                                                   "open 1000001/2", "scores", "settings"}));
  actions.log.clear();
  app.Classroom().SetControlState(ControlState::kServerDriven);
  for (int id : {0, 1, 2, 4, 5, 6, 7}) Click(*page, id);
  EXPECT_EQ(actions.log, (std::vector<std::string>{"about"}));
}

TEST_F(Home, EnterAndEscapeDoNothing) {
  auto page = Open();
  for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(page.get(), &press);
    EXPECT_TRUE(press.isAccepted()) << key;  // kept from the main window
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(actions.log.empty());
}

// Without a mouse: the seven buttons are named for screen readers, and the
// arrows, Tab and Return reach and run them (a course family's menu opens).
TEST_F(Home, ButtonsAreNamedAndRunFromTheKeyboard) {
  auto page = Open();
  parent.activateWindow();
  QApplication::setActiveWindow(&parent);
  page->setFocus();
  QStringList names;
  for (int i = 0; i < page->Buttons().Count(); ++i) {
    PageKey* key = page->Buttons().Key(i);
    ASSERT_NE(key, nullptr) << i;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(key);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    names << a->text(QAccessible::Name);
  }
  EXPECT_EQ(names, (QStringList{"关于", "最小化", "退出", "英文打字", "中文打字", "成绩查询", "系统设置"}));

  QTest::keyClick(page.get(), Qt::Key_Down);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("英文打字"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("中文打字"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(actions.log, (std::vector<std::string>{"open 1000001/2"}));
}

}  // namespace
}  // namespace quillmoor
