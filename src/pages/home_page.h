#pragma once

#include <QImage>
#include <QWidget>

#include <vector>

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
  // The background beneath a button, as painted.
  struct Piece {
    QRect rect;
    QImage pixels;
  };

  void Build();
  QImage LoadPicture() const;
  static void PaintBackground(QPainter& painter, const QRect& dirty, const QImage& picture, Point origin);
  void CutPieces(const QImage& picture);

  SessionContext session_;
  const SkinCatalogue& skin_;
  PageActions& actions_;
  // The picture is read for a repaint and let go after it (the window keeps
  // what was drawn): hovering and pressing repaint only the buttons, whose
  // backgrounds are kept as pieces, so a page that stays open holds a few
  // buttons' pixels instead of the 800x540 picture.
  QImage picture_;
  std::vector<Piece> pieces_;
  bool pieces_cut_ = false;
  QSize built_size_;
  Point origin_;
  SkinButtonLayer buttons_;
};

}  // namespace quillmoor
