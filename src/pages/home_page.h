#pragma once

#include <QImage>
#include <QWidget>

#include "foundation/geometry.h"
#include "skin/skin_button.h"
#include "store/session_context.h"

namespace quillmoor {

class PageActions;
class SkinCatalogue;

// The first screen: the home picture centred on a white page and the seven
// skin buttons placed from the picture's top-left (about, minimise, exit, the
// two course families, scores, settings). Fills its parent. Button commands
// go to `actions` (see HomePageCommand); while the server drives only the
// about box works. Enter and Escape do nothing. Owns its pictures.
class HomePage : public QWidget {
  Q_OBJECT
 public:
  // The buttons come from the skin group of CurrentFunction (0 for this page).
  HomePage(const SessionContext& session, const SkinCatalogue& skin, PageActions& actions, QWidget* parent);

  // A button's command (what a click posts): carried out at once, subject to
  // the ControlState restriction. Commands 4 and 5 destroy the page.
  void ButtonCommand(int id);

  // Top-left of the home picture: the origin of every button.
  Point PictureOrigin() const { return origin_; }
  const SkinButtonLayer& Buttons() const { return buttons_; }
  // The page's background as painted: white with the picture at its origin.
  QImage Background() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Build();
  void PaintBackground(QPainter& painter, const QRect& dirty) const;

  SessionContext session_;
  const SkinCatalogue& skin_;
  PageActions& actions_;
  // Only the picture is kept (the page around it is white): a page-sized
  // composite would hold a screenful of pixels for the program's whole life.
  QImage picture_;
  QSize built_size_;
  Point origin_;
  SkinButtonLayer buttons_;
};

}  // namespace quillmoor
