/*
 * Drives a real menu page inside a 1024 x 768 parent with synthetic mouse and key events. The
 * fixture writes a small skin and a five-node function tree, and each test opens the page on one
 * node. Requests to the main window end up as text lines in `actions.log`, while hovering and
 * opening a folder change the page itself. Since nothing carries out the logged requests, the page
 * stays open after them and a test can go on using it. Events are processed before results are
 * checked, because repaints and openings may arrive through the event queue.
 */
#include "pages/menu_page.h"

#include "platform/qt_text.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QTest>

#include "app/app_state.h"
#include "pages/recording_actions.h"
#include "skin/skin_catalogue.h"
#include "skin/test_skin.h"
#include "store/test_database.h"

namespace quillmoor {
namespace {

using Edges4 = std::array<int, 4>;

// One line of the button table: x,y,w,h three times, then the corners x,y,x+w,y+h. Button(8, 20,
// 0, 40, 20) therefore ends in 20,0,60,20.
std::string Button(int id, int x, int y, int w, int h) {
  const std::string r = std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
                        std::to_string(h) + ",";
  return "1000000," + std::to_string(id) + ",b.bmp,b.bmp,b.bmp," + r + r + r + std::to_string(x) + "," +
         std::to_string(y) + "," + std::to_string(x + w) + "," + std::to_string(y + h) + "\r\n";
}

// NAVIGATE_POS_6 is left out on purpose: SetUp appends it, and the stacking test uses this text
// without it.
const char* kPositions =
    "LEFT_BLANK,10,0\r\nBOTTOM_BLANK,0,10\r\nLOGO,20,11\r\nWND_CTRL,208,19\r\nQUIT_BUTTON_HEIGHT,0,50\r\n"
    "ACTIVE_BUTTON_1,8,6\r\nACTIVE_BUTTON_2,134,6\r\nNAVIGATE_POS_1,48,22\r\nNAVIGATE_POS_2,712,66\r\n"
    "NAVIGATE_POS_3,48,92\r\nNAVIGATE_POS_4,396,92\r\nNAVIGATE_POS_5,316,40\r\n";

// Collects the areas a widget is asked to paint.
struct PaintRecorder : QObject {
  bool eventFilter(QObject*, QEvent* event) override {
    // Regions add up until a test clears `painted`, so one check can cover several paint events.
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    // False lets the event go on to the widget, which still paints itself.
    return false;
  }
  QRegion painted;
};

// `flag` fills both Flag and MainMode, and 0 marks a folder. The ASSERT needs a void function, and
// its failure leaves only this helper, not the calling SetUp.
void AddNode(DbConnection& db, int fid, const char* name, int parent, int root, int flag) {
  ASSERT_EQ(db.Execute("INSERT INTO [SysFunctions] ([FID],[Name],[ShortName],[ParentId],[RootId],[Flag],"
                       "[MainMode],[SubMode],[Param],[Introduction]) VALUES (?,?,?,?,?,?,?,?,?,?)",
                       {fid, name, name, parent, root, flag, flag, 0, "", ""}),
            1);
}

class Menu : public ::testing::Test {
 protected:
  void SetUp() override {
    s.Picture("2/Quillmoor-菜单界面.bmp", 760, 460, QColor(240, 240, 255));
    s.Picture("Quillmoor-四按钮.bmp", 520, 50, QColor(200, 200, 200));
    s.Picture("Quillmoor-Quillmoor.bmp", 100, 40, QColor(10, 10, 10));
    s.Picture("b.bmp", 40, 20, QColor(0, 200, 0));
    std::string buttons;
    for (int id : {0, 1, 2}) buttons += Button(id, 60 * id, 0, 40, 20);
    // Id 3 gets no button, so list index and id part ways from there: index 3 holds id 4 and index
    // 7 holds id 8. The x values are 12, 138, 264 and 390.
    for (int id : {4, 5, 6, 7}) buttons += Button(id, 12 + 126 * (id - 4), 10, 40, 20);
    buttons += Button(8, 20, 0, 40, 20);
    s.Buttons(buttons);
    // The 3 makes three items fill a column, so the fourth child of node 2 opens a second column.
    s.Positions(std::string(kPositions) + "NAVIGATE_POS_6,0,3\r\n");
    skin.SetFolder(s.AppFolder(), 2);
    skin.LoadButtonImageTable();
    skin.LoadPositionTable();
    TestDatabase t;
    // The rows go in while `t` still holds the database; after Release it belongs to the
    // application state.
    AddNode(*t.db, 2, "Chinese", 0, 2, 0);
    AddNode(*t.db, 21, "Radicals", 2, 2, 1);
    AddNode(*t.db, 22, "Words", 2, 2, 0);  // a folder
    AddNode(*t.db, 23, "Articles", 2, 2, 1);
    AddNode(*t.db, 24, "Fourth", 2, 2, 1);
    AddNode(*t.db, 221, "Two", 22, 2, 1);
    app.SetDatabase(t.Release());
    FunctionRecord edited_function = app.CurrentFunction();
    edited_function.FID = kMenuPageFid;
    app.SetCurrentFunction(edited_function);
    LoginIdentity edited_login = app.Login();
    edited_login.LoginId = Gbk("张三");
    app.SetLogin(edited_login);
    // The expected coordinates in the tests are worked out from this size.
    parent.resize(1024, 768);
  }
  // The caller's pointer destroys the page at the end of the test body, before the fixture's
  // `parent` goes. A deleted child leaves its parent, so it is not deleted twice.
  std::unique_ptr<MenuPage> Open(int node) {
    auto page = std::make_unique<MenuPage>(SessionContextOf(app), skin, actions, &parent);
    page->CreateMenuPage(node);
    parent.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // Start every test from the same pointer place: a move to where the
    // pointer already is would not be delivered.
    QTest::mouseMove(page.get(), QPoint(1, 1));
    QCoreApplication::processEvents();
    return page;
  }
  static QPoint Middle(const Rect& r) { return ToQRect(r).center(); }
  // Moves first, so the item or button is already under the pointer when the press arrives. The
  // last round of events delivers an opening that was posted rather than run at once.
  void Click(MenuPage& page, QPoint p) {
    QTest::mouseMove(&page, p);
    QCoreApplication::processEvents();
    QTest::mousePress(&page, Qt::LeftButton, {}, p);
    QTest::mouseRelease(&page, Qt::LeftButton, {}, p);
    QCoreApplication::processEvents();
  }
  // `index` is the place in the button list, not the id: 7 is the back button with id 8.
  void ClickButton(MenuPage& page, int index) { Click(page, Middle(page.Buttons().Button(index).face.hit)); }
  // Tells whether the page took the key. An ignored key event travels on to the plain parent
  // widget, which ignores it too, so it comes back unaccepted.
  bool Escape(MenuPage& page) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&page, &press);
    QCoreApplication::processEvents();
    return press.isAccepted();
  }
  TestSkin s;
  SkinCatalogue skin;
  AppState app;
  RecordingActions actions;
  QWidget parent;
};

TEST_F(Menu, PicturesAndButtonsPlacedFromTheSkin) {
  auto page = Open(2);
  // Centred across: (1024 - 760) / 2 = 132, and the far edges are 132 + 760 = 892 and 166 + 460 =
  // 626.
  EXPECT_EQ(Edges(page->MenuPictureRect()), (Edges4{132, 166, 892, 626}));
  ASSERT_EQ(page->Buttons().Count(), 8);
  EXPECT_EQ(page->Buttons().Button(0).face.hit.left, 1024 - 208);
  EXPECT_EQ(page->Buttons().Button(1).face.hit.top, 19);
  EXPECT_EQ(page->Buttons().Button(3).face.id, 4);
  // The bar is 520 wide, so it starts at (1024 - 520) / 2 = 252; its top is 768 - 10 - 50 = 708.
  EXPECT_EQ(page->Buttons().Button(3).face.hit.left, 252 + 12);  // on the centred bar
  EXPECT_EQ(page->Buttons().Button(3).face.hit.top, 708 + 10);
  EXPECT_EQ(page->Buttons().Button(7).face.hit.top, 768 + 10 - 60 - 50);
  EXPECT_STREQ(page->Model().Node().ShortName, "Chinese");
  ASSERT_EQ(page->Model().Items().size(), 4u);
  // Item 3 heads the second column: left 132 + 396 = 528, top 166 + 92 = 258.
  EXPECT_EQ(Edges(page->Model().ItemRect(3)), (Edges4{132 + 396, 166 + 92, 132 + 712, 166 + 132}));
}

TEST_F(Menu, HoverRepaintsOnlyTheTwoItemsAndRecolours) {
  auto page = Open(2);
  PaintRecorder recorder;
  page->installEventFilter(&recorder);
  QTest::mouseMove(page.get(), Middle(page->Model().ItemRect(0)));
  QCoreApplication::processEvents();
  // No item was hovered before, as Open parks the pointer at (1, 1), so just one rectangle is due.
  EXPECT_EQ(recorder.painted, QRegion(ToQRect(page->Model().ItemRect(0))));
  recorder.painted = QRegion();
  QTest::mouseMove(page.get(), Middle(page->Model().ItemRect(0)) + QPoint(3, 1));  // same item
  QCoreApplication::processEvents();
  EXPECT_TRUE(recorder.painted.isEmpty());
  QTest::mouseMove(page.get(), Middle(page->Model().ItemRect(1)));
  QCoreApplication::processEvents();
  // Exactly the item left and the item entered; a full repaint would fail here.
  EXPECT_EQ(recorder.painted, QRegion(ToQRect(page->Model().ItemRect(0))) + ToQRect(page->Model().ItemRect(1)));
  EXPECT_EQ(page->Model().Hovered(), 1);
  EXPECT_EQ(page->cursor().shape(), Qt::PointingHandCursor);

  // Counts strongly red pixels in an item. The pale background has a blue of 255, so it does not
  // count.
  auto count_red = [&](int item) {
    const QImage shown = page->grab(ToQRect(page->Model().ItemRect(item))).toImage();
    int red = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        const QColor c = shown.pixelColor(x, y);
        if (c.red() > 150 && c.blue() < 100) ++red;
      }
    }
    return red;
  };
  EXPECT_GT(count_red(1), 20);
  EXPECT_EQ(count_red(0), 0);
}

TEST_F(Menu, FolderShownInPlaceAndBackGoesToItsParent) {
  auto page = Open(2);
  Click(*page, Middle(page->Model().ItemRect(1)));  // the folder "Words"
  EXPECT_TRUE(actions.log.empty());
  EXPECT_EQ(page->Model().Node().FID, 22);
  ASSERT_EQ(page->Model().Items().size(), 1u);
  EXPECT_EQ(page->Buttons().Count(), 8);
  ClickButton(*page, 7);
  // The request is only recorded, so the page still shows node 22 and its single entry can be
  // clicked next.
  EXPECT_EQ(actions.log, (std::vector<std::string>{"open 1000001/2"}));
  actions.log.clear();
  Click(*page, Middle(page->Model().ItemRect(0)));
  EXPECT_EQ(actions.log, (std::vector<std::string>{"function 221"}));
}

// Back on the menu after an exercise, the pointer is still where it was: a
// click without a move in between opens the item under it.
TEST_F(Menu, AClickWithoutAMoveOpensTheItemUnderThePointer) {
  auto page = Open(2);
  const QPoint item = Middle(page->Model().ItemRect(0));
  // Pressed directly, without Click, whose move would set the hovered item beforehand.
  QTest::mousePress(page.get(), Qt::LeftButton, {}, item);
  QTest::mouseRelease(page.get(), Qt::LeftButton, {}, item);
  QCoreApplication::processEvents();
  EXPECT_EQ(actions.log.size(), 1u);
  EXPECT_EQ(page->Model().Hovered(), 0);
}

// Without a mouse: the entries are list items by name; the arrows reach them,
// Return shows a folder in place with the focus on its first entry, and
// opens a function.
TEST_F(Menu, EntriesAreNamedAndChosenFromTheKeyboard) {
  auto page = Open(2);
  // QApplication reports a focus widget only for the active window.
  QApplication::setActiveWindow(page->window());
  page->setFocus();
  QTest::keyClick(page.get(), Qt::Key_Down);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(focus);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::ListItem);
  EXPECT_EQ(a->text(QAccessible::Name), FromGbk(page->Model().Items()[0].Name));
  QTest::keyClick(focus, Qt::Key_Down);
  // Keys go to whichever widget has the focus now, since the arrow moved it from the first entry
  // to the second.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // the folder "Words"
  QCoreApplication::processEvents();
  EXPECT_EQ(page->Model().Node().FID, 22);
  // The folder's entries have replaced the old ones, so the focus must have been handed on.
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::processEvents();  // the key's action, which posts the opening
  QCoreApplication::processEvents();
  EXPECT_EQ(actions.log, (std::vector<std::string>{"function 221"}));
}

TEST_F(Menu, TopNodeGoesBackHomeAlsoByEscape) {
  auto page = Open(2);
  ClickButton(*page, 7);
  EXPECT_TRUE(Escape(*page));
  // Node 2 has parent 0, so both ways back lead to the home page.
  EXPECT_EQ(actions.log, (std::vector<std::string>{"open 0/0", "open 0/0"}));
}

TEST_F(Menu, ClassroomModeLeavesAboutBackAndItems) {
  auto page = Open(2);
  // Set after the page was built: the page has to consult the state at each click, not keep a copy
  // from its creation.
  app.Classroom().SetControlState(ControlState::kServerDriven);
  EXPECT_FALSE(Escape(*page));  // goes on to the main window, which refuses it too
  for (int i = 0; i < 8; ++i) ClickButton(*page, i);
  Click(*page, Middle(page->Model().ItemRect(0)));
  // Of the eight buttons only index 0 (about) and index 7 (back) leave a line; the last entry
  // comes from the item.
  EXPECT_EQ(actions.log, (std::vector<std::string>{"about", "open 0/0", "function 21"}));
  actions.log.clear();
  app.Classroom().SetControlState(ControlState::kNoControl);
  for (int i = 0; i < 7; ++i) ClickButton(*page, i);
  EXPECT_EQ(actions.log, (std::vector<std::string>{"about", "minimise", "terminate", "open 1000001/1",
                                                   "open 1000001/2", "scores", "settings"}));
}

TEST_F(Menu, WithoutItemsPerColumnItemsStackInTheFirstColumn) {
  // Replaces the table loaded in SetUp, and must come before Open, which lays out the page.
  skin.SetPositionText(kPositions);
  auto page = Open(2);
  EXPECT_EQ(page->Model().ItemRect(3).left, 132 + 48);
  // Three rows of 40 below the first: 166 + 92 + 120 = 378.
  EXPECT_EQ(page->Model().ItemRect(3).top, 166 + 92 + 3 * 40);
  EXPECT_FALSE(page->grab().isNull());
}

TEST_F(Menu, UnknownNodeShowsAnEmptyMenu) {
  auto page = Open(999);
  EXPECT_EQ(page->Model().Node().FID, -1);
  EXPECT_TRUE(page->Model().Items().empty());
  // The point lies within the menu picture, yet there is no item to hit.
  Click(*page, QPoint(300, 300));
  EXPECT_TRUE(actions.log.empty());
}

}  // namespace
}  // namespace quillmoor
