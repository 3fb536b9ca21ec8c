/*
 * Draws the course menu and turns pointer and keyboard input into menu choices and page commands.
 * CreateMenuPage has to run after construction: it lays out the background and buttons for the
 * current size, then fills the model from the database. Painting copies the prepared background
 * and draws buttons, title, login name and entries over it. Mouse clicks and the entries' keys
 * meet in ChooseItem, which shows a folder in place or queues the opening of a function. Actions
 * that destroy the page are queued from the input handlers and check through a QPointer that it
 * still exists.
 */
#include "pages/menu_page.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QPointer>

#include "foundation/db_connection.h"
#include "net/classroom.h"
#include "pages/page_commands.h"
#include "platform/fonts.h"
#include "platform/gbk.h"
#include "platform/qt_text.h"
#include "platform/screen_scale.h"
#include "skin/bitmap.h"
#include "skin/chrome.h"
#include "skin/screen_layout.h"
#include "skin/skin_catalogue.h"
#include "store/catalogue.h"
#include "store/session_context.h"

namespace quillmoor {
namespace {


}  // namespace

MenuPage::MenuPage(const SessionContext& session, const SkinCatalogue& skin, PageActions& actions,
                   QWidget* parent)
    : QWidget(parent),
      session_(session),
      skin_(skin),
      actions_(actions),
      model_(MenuGeometry{}),
      buttons_(this, [this](int id) { ButtonCommand(id); }) {
  // Qt then erases nothing beneath the page, so paintEvent must cover the whole exposed area; it
  // does so by copying the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves arrive only while a button is held and hovering would not work.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  if (parent != nullptr) setGeometry(parent->rect());
}

// The order matters: BuildBackground needs root_, and LayOut installs a model with the new
// geometry but no node, so ShowNode has to come last.
void MenuPage::CreateMenuPage(int node_fid) {
  const FunctionRecord node = ReadNode(session_.database, node_fid);
  root_ = node.RootId;
  LayOut();
  ShowNode(node_fid);
}

// The page follows its parent's size: a desktop panel or a compositor may
// give the main window its final size after the page was made.
void MenuPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // built_size_ is empty until the first LayOut, so the geometry set in the constructor builds
  // nothing.
  if (!built_size_.isEmpty() && built_size_ != size()) {
    LayOut();
    PlaceItemKeys();
    update();
  }
}

void MenuPage::LayOut() {
  built_size_ = size();
  // Must precede the button loading: it sets bar_origin_, from which buttons 4 to 7 are placed.
  BuildBackground(root_);
  buttons_ = SkinButtonLayer(this, [this](int id) { ButtonCommand(id); });
  const int w = width();
  const int h = height();
  const Point ctrl = skin_.NamedPosition("WND_CTRL");
  const int blank = skin_.NamedPosition("BOTTOM_BLANK").y;
  const int sh = skin_.FramePieceSize("S").height;
  const int quit = skin_.NamedPosition("QUIT_BUTTON_HEIGHT").y;
  const int group = session_.current_function.FID;
  // Measured from the right edge: a width of 1000 and ctrl.x of 120 give an origin at x 880.
  for (int id : {0, 1, 2}) buttons_.Load(skin_, group, id, w - ctrl.x, ctrl.y);
  for (int id : {4, 5, 6, 7}) buttons_.Load(skin_, group, id, bar_origin_.x, bar_origin_.y);
  buttons_.Load(skin_, group, 8, 0, h + blank - sh - quit);
}

void MenuPage::BuildBackground(int kind) {
  const int w = width();
  const int h = height();
  const FrameSizes f = GetFrameSizes(skin_);
  const int l = skin_.NamedPosition("LEFT_BLANK").x;
  const int b = skin_.NamedPosition("BOTTOM_BLANK").y;
  // The middle area runs b pixels past the top of the bottom strip, which is drawn over it later.
  // With h 700, Nh 80, Sh 60 and b 10, v is 570: the area ends at 650 while the strip starts at
  // 640.
  const int v = h - f.Nh - f.Sh + b;
  background_ = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  background_.fill(Qt::white);
  QPainter painter(&background_);
  const QImage white = LoadBitmapFile(skin_.SkinPath(Gbk("Quillmoor-背景-1.bmp")));
  DrawStretched(painter, white, MakeRect(0, f.Nh, l, v));
  DrawStretched(painter, white, MakeRect(w - l, f.Nh, l, v));
  DrawStretched(painter, LoadBitmapFile(skin_.SkinPath(Gbk("Quillmoor-背景-2.bmp"))), MakeRect(l, f.Nh, w - 2 * l, v));
  const QImage menu = LoadBitmapFile(skin_.SkinPath(Gbk("2//Quillmoor-菜单界面.bmp")));
  // Centred between the side columns: w 1000, l 20 and a picture 800 wide give 20 + (960 - 800) /
  // 2 = 100. A picture wider than the space sticks out evenly on both sides.
  const int mx = l + (w - 2 * l - menu.width()) / 2;
  const int my = f.Nh + (v - menu.height()) / 2;
  DrawTransparent(painter, menu, mx, my);
  menu_rect_ = MakeRect(mx, my, menu.width(), menu.height());
  // Also sets logo_corner_, where paintEvent puts the login name.
  const QImage banner = BuildBanner(skin_, w, 0, &logo_corner_);
  DrawBitmap(painter, banner, 0, 0, banner.width(), banner.height(), 0, 0, 0, 0, DrawMode::kCopy);
  const QImage strip = BuildMenuBottomStrip(skin_, w, h, kind, &bar_origin_);
  DrawTransparent(painter, strip, 0, h - f.Sh);
  shading_ = LoadBitmapFile(skin_.SkinPath(Gbk("Quillmoor-背景-3.bmp")));
  model_ = MenuModel(ReadMenuGeometry(skin_, {mx, my}));
}

void MenuPage::ShowNode(int fid) {
  model_.ShowNode(session_.database, fid);
  setAccessibleName(FromGbk(model_.Node().Name));
  PlaceItemKeys();
  // Requests a repaint of the menu picture's area only; a title or entry that a skin places
  // outside it is not covered by this call.
  update(ToQRect(menu_rect_));
}

// Each entry can be reached by Tab and the arrows and is read out by its name;
// the keys follow the buttons in the focus order.
void MenuPage::PlaceItemKeys() {
  // Noted before the keys are deleted, because the keyboard focus goes with them; the new first
  // entry takes it over.
  bool had_focus = false;
  for (QPointer<PageKey>& key : item_keys_) {
    if (key != nullptr && key->HasKeyboard()) had_focus = true;
    delete key.data();
  }
  item_keys_.clear();
  const std::vector<FunctionRecord>& items = model_.Items();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    // The callback holds an index, not a FID, so the keys must be rebuilt whenever the item list
    // changes.
    auto* key = new PageKey(this, PageKey::Kind::kListItem, FromGbk(items[static_cast<size_t>(i)].Name),
                            [this, i] { ChooseItem(i); });
    key->setGeometry(ToQRect(model_.ItemRect(i)));
    key->show();
    item_keys_.push_back(key);
  }
  if (had_focus) FocusFirstItem();
}

void MenuPage::FocusFirstItem() {
  if (!item_keys_.empty() && item_keys_.front() != nullptr) {
    item_keys_.front()->setFocus(Qt::TabFocusReason);
  }
}

void MenuPage::ButtonCommand(int id) {
  RunPageCommand(MenuPageCommand(id, model_.Node(), session_.classroom.ControlState()), actions_);
}

// The application is the receiver, so the queued call still runs if the page has gone; the
// QPointer is then null and nothing opens. The same holds for a second click queued before the
// first one ran.
void MenuPage::PostOpenFunction(int fid) {
  // Opening a function destroys this page, so it runs after the click.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [page = QPointer<MenuPage>(this), fid] {
        if (page != nullptr) page->actions_.OpenPracticeFunction(fid);
      },
      Qt::QueuedConnection);
}

void MenuPage::paintEvent(QPaintEvent* event) {
  const QRect area = event->rect();
  QPainter painter(this);
  SmoothOnScaledScreen(painter);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(area, background_, area);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  buttons_.Paint(painter);

  const Rect title = MenuTitleRect(model_.Geometry());
  painter.setFont(PointFont("幼圆", 12, *this));
  painter.setPen(QColor(117, 87, 49));
  painter.drawText(ToQRect(title), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   FromGbk(model_.Node().ShortName));

  const QFont login_font = PointFont("宋体", 12, *this);
  painter.setFont(login_font);
  painter.setPen(Qt::black);
  const QFontMetrics metrics(login_font);
  // The y given to drawText is the baseline. With ascent 12 and descent 4 the height is 16, so the
  // baseline lies 4 above the corner and the text's bottom edge on it.
  painter.drawText(logo_corner_.x + 20, logo_corner_.y - metrics.height() + metrics.ascent(),
                   FromGbk(session_.login.LoginId));

  PaintItems(painter, area);
}

void MenuPage::PaintItems(QPainter& painter, const QRect& area) {
  painter.setFont(PointFont("幼圆", 12, *this, true));
  const std::vector<FunctionRecord>& items = model_.Items();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const QRect r = ToQRect(model_.ItemRect(i));
    if (!r.intersects(area)) continue;
    // Shading goes by index, not row: with 5 per column the second column starts with item 5 and
    // so with a shaded entry.
    if (i % 2 == 1) FillPattern(painter, model_.ItemRect(i), shading_);
    painter.setPen(i == model_.Hovered() ? QColor(255, 0, 0) : QColor(0, 0, 255));
    painter.drawText(r.adjusted(5, 5, -5, -5), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     FromGbk(items[static_cast<size_t>(i)].Name));
  }
}

void MenuPage::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  buttons_.MouseMove(p);
  for (const Rect& r : model_.Hover(ToPoint(p))) update(ToQRect(r));
  // Asked after both the buttons and the model have taken in the new position.
  setCursor(buttons_.OverButton(p) || model_.Hovered() >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void MenuPage::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  buttons_.MousePress(p);
  // The pointer may not have moved since the page appeared under it: the
  // item is the one under the click, not the last one a move reported.
  for (const Rect& r : model_.Hover(ToPoint(p))) update(ToQRect(r));
  // Entries act on the press, buttons on the release. This comes last because showing a folder
  // replaces the items and clears the hover.
  if (model_.Hovered() >= 0) ChooseItem(model_.Hovered());
}

void MenuPage::ChooseItem(int index) {
  const MenuModel::Choice choice = model_.Choose(index);
  if (choice.open_fid >= 0) {
    PostOpenFunction(choice.open_fid);
  } else if (choice.folder_fid >= 0) {
    ShowNode(choice.folder_fid);
  }
}

void MenuPage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) buttons_.MouseRelease(event->position().toPoint());
}

void MenuPage::keyPressEvent(QKeyEvent* event) {
  // If Escape may not run back, it falls through to ignore() below and is passed to the parent.
  // Otherwise command 8 is queued, since it destroys the page; ButtonCommand reads the control
  // state again when it runs.
  if (event->key() == Qt::Key_Escape && MenuEscapeRunsBack(session_.classroom.ControlState())) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [page = QPointer<MenuPage>(this)] {
          if (page != nullptr) page->ButtonCommand(8);
        },
        Qt::QueuedConnection);
    return;
  }
  // The arrows lead from the page itself to its first entry.
  const int key = event->key();
  if (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Left || key == Qt::Key_Right) {
    FocusFirstItem();
    return;
  }
  event->ignore();
}

}  // namespace quillmoor
