#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <vector>

#include "foundation/geometry.h"
#include "pages/menu_model.h"
#include "skin/page_key.h"
#include "skin/skin_button.h"
#include "store/session_context.h"

namespace quillmoor {

class PageActions;
class SkinCatalogue;

// The course menu page: the short name of one catalogue node as a title and
// its children as underlined entries in up to two columns over the menu
// picture, inside the skin chrome (banner with the login name, bottom strip
// with the four-button bar, side columns), with eight skin buttons (about,
// minimise, exit, the two course families, scores, settings, back). A folder
// entry is shown in place; a practice function, the buttons and Escape (back)
// go to `actions` (see MenuPageCommand). Fills its parent; owns its pictures.
class MenuPage : public QWidget {
  Q_OBJECT
 public:
  MenuPage(const SessionContext& session, const SkinCatalogue& skin, PageActions& actions, QWidget* parent);

  // Builds the background from the node's root, loads the buttons (group: the
  // FID of CurrentFunction) and shows the node.
  void CreateMenuPage(int node_fid);
  // Makes catalogue entry `fid` the node and its children the entries.
  void ShowNode(int fid);

  // A button's command (what a click posts), subject to the ControlState
  // restriction; 4, 5 and 8 destroy the page.
  void ButtonCommand(int id);
  // What a click on entry `index` does: a folder is shown in place, a practice
  // function is opened after the current event (which destroys the page).
  void ChooseItem(int index);

  const MenuModel& Model() const { return model_; }
  const SkinButtonLayer& Buttons() const { return buttons_; }
  Rect MenuPictureRect() const { return menu_rect_; }
  const QImage& Background() const { return background_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Background and buttons for the page's current size.
  void LayOut();
  void BuildBackground(int kind);
  void PostOpenFunction(int fid);
  void PaintItems(QPainter& painter, const QRect& area);
  void PlaceItemKeys();
  void FocusFirstItem();

  SessionContext session_;
  const SkinCatalogue& skin_;
  PageActions& actions_;
  QImage background_;
  QImage shading_;
  Rect menu_rect_;
  Point logo_corner_;
  Point bar_origin_;
  MenuModel model_;
  SkinButtonLayer buttons_;
  int root_ = 0;  // the listed node's RootId: the highlight of the bar
  QSize built_size_;
  std::vector<QPointer<PageKey>> item_keys_;  // one per entry, children of the page
};

}  // namespace quillmoor
