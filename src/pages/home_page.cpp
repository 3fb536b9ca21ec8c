/*
 * Shows a background bitmap centred on white under a layer of skin buttons, whose clicks become
 * page commands. Build loads the picture and the buttons for the current size. The first paint
 * draws from the full picture, then cuts out the pieces behind the buttons and lets the picture
 * go. Later repaints that fall inside a piece use that copy; an area outside them loads the file
 * again. Origin, buttons and pieces all depend on the page size, so a new size needs a new Build.
 */
#include "pages/home_page.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

#include "net/classroom.h"
#include "pages/page_commands.h"
#include "platform/gbk.h"
#include "platform/screen_scale.h"
#include "skin/bitmap.h"
#include "skin/skin_catalogue.h"
#include "store/session_context.h"

namespace quillmoor {

HomePage::HomePage(const SessionContext& session, const SkinCatalogue& skin, PageActions& actions,
                   QWidget* parent)
    : QWidget(parent), session_(session), skin_(skin), actions_(actions), buttons_(this, [this](int id) {
        ButtonCommand(id);
      }) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // the background bitmap covers everything
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(QStringLiteral("首页"));
  if (parent != nullptr) setGeometry(parent->rect());
  Build();
}

void HomePage::Build() {
  picture_ = LoadPicture();
  pieces_.clear();
  pieces_cut_ = false;
  built_size_ = size();
  // A picture 800 wide starts at 100 on a page 1000 wide, and at -100 on a page 600 wide, losing
  // the same on both sides.
  origin_ = {(width() - picture_.width()) / 2, (height() - picture_.height()) / 2};
  // A new layer, so that a rebuild does not add to the old buttons. Loading them needs the origin_
  // set above.
  buttons_ = SkinButtonLayer(this, [this](int id) { ButtonCommand(id); });
  for (int id : {0, 1, 2, 4, 5, 6, 7})
    buttons_.Load(skin_, session_.current_function.FID, id, origin_.x, origin_.y);
}

QImage HomePage::LoadPicture() const { return LoadBitmapFile(skin_.SkinPath(Gbk("1\\Quillmoor-空白.bmp"))); }

void HomePage::ButtonCommand(int id) {
  // The control state is read at the click, not when the page was built.
  RunPageCommand(HomePageCommand(id, session_.classroom.ControlState()), actions_);
}

void HomePage::PaintBackground(QPainter& painter, const QRect& dirty, const QImage& picture, Point origin) {
  painter.fillRect(dirty, Qt::white);
  painter.save();
  painter.setClipRect(dirty);
  DrawTransparent(painter, picture, origin.x, origin.y);
  painter.restore();
}

// Every place a button is drawn or repainted in, whatever its state.
void HomePage::CutPieces(const QImage& picture) {
  pieces_.clear();
  pieces_cut_ = true;
  for (int i = 0; i < buttons_.Count(); ++i) {
    const ButtonFace& face = buttons_.Button(i).face;
    QRect place = ToQRect(face.hit);
    for (const Rect& r : face.rects) place |= ToQRect(r);
    place &= rect();
    // A button wholly outside the page has no background to keep.
    if (place.isEmpty()) continue;
    Piece piece{place, QImage(place.size(), QImage::Format_RGB32)};
    QPainter p(&piece.pixels);
    // Shifts page coordinates so that the top left corner of place lands on pixel (0,0) of the
    // piece, which lets PaintBackground work unchanged.
    p.translate(-place.topLeft());
    PaintBackground(p, place, picture, origin_);
    // Ended before the move below, because a painter must not be active on an image that is moved
    // away.
    p.end();
    pieces_.push_back(std::move(piece));
  }
}

QImage HomePage::Background() const {
  QImage composed(size(), QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&composed);
  // Once paintEvent has let the picture go, it is loaded for this call alone and not kept.
  PaintBackground(painter, rect(), picture_.isNull() ? LoadPicture() : picture_, origin_);
  return composed;
}

void HomePage::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  SmoothOnScaledScreen(painter);
  for (const QRect& dirty : event->region()) {
    const auto piece =
        std::find_if(pieces_.begin(), pieces_.end(), [&](const Piece& p) { return p.rect.contains(dirty); });
    if (piece != pieces_.end()) {
      // With a piece at (300, 200), a dirty area at (310, 205) is read from (10, 5) of its pixels.
      painter.drawImage(dirty, piece->pixels, dirty.translated(-piece->rect.topLeft()));
      continue;
    }
    if (picture_.isNull()) picture_ = LoadPicture();
    PaintBackground(painter, dirty, picture_, origin_);
  }
  buttons_.Paint(painter);
  // Done once for each Build, after the first paint and while the full picture is usually still at
  // hand.
  if (!pieces_cut_) CutPieces(picture_.isNull() ? LoadPicture() : picture_);
  picture_ = QImage();
}

void HomePage::mouseMoveEvent(QMouseEvent* event) { buttons_.MouseEvent(event); }
void HomePage::mousePressEvent(QMouseEvent* event) { buttons_.MouseEvent(event); }
void HomePage::mouseReleaseEvent(QMouseEvent* event) { buttons_.MouseEvent(event); }

void HomePage::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Returning without the base class leaves the event accepted, so it does not go on to the parent
  // widget.
  if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) return;  // consumed
  // The arrows lead from the page itself to the first course.
  if (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Left || key == Qt::Key_Right) {
    for (int i = 0; i < buttons_.Count(); ++i) {
      // If button 4 has no key widget, the arrow goes on to the base class below.
      if (buttons_.Button(i).face.id == 4 && buttons_.Key(i) != nullptr) {
        buttons_.Key(i)->setFocus(Qt::TabFocusReason);
        return;
      }
    }
  }
  QWidget::keyPressEvent(event);
}

// The page follows its parent's size: a page made before the main window got
// its final size would otherwise keep a background of the old size.
void HomePage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A resize event for the size already built would otherwise load everything again.
  if (built_size_ != size()) Build();
}

}  // namespace quillmoor
