#pragma once

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "skin/bitmap.h"
#include "skin/button_panel.h"
#include "skin/page_key.h"

class QMouseEvent;
class QPainter;
class QWidget;

namespace quillmoor {

class SkinCatalogue;

// A three-state picture button of the skin: its face (state, rectangles, id,
// visibility) and the pictures of its normal, hover and pressed states, which
// it owns. A state's picture is read from its file the first time the button
// is drawn in that state (most buttons are never hovered or pressed).
struct SkinButton {
  ButtonFace face;
  std::array<std::string, 3> paths;  // program paths (GBK)
  QRgb key = kKeyColour;

  // The picture of state i (0 normal, 1 hover, 2 pressed), read now if it
  // has not been; null when its file cannot be loaded.
  const QImage& Picture(size_t state) const;

 private:
  mutable std::array<QImage, 3> pictures_;
  mutable std::array<bool, 3> read_{};
};

// Fills *button with the row of `id` in `group` (or the default group),
// rectangles moved by (dx, dy), its pictures to be read from the skin folder
// (a picture that cannot be loaded stays null). 1, or -1 with the button
// unchanged.
int LoadSkinButton(SkinButton* button, const SkinCatalogue& skin, int group, int id, int dx, int dy);

// When visible, draws the picture of the button's state into that state's
// rectangle, key colour transparent; a null picture draws nothing.
void DrawSkinButton(QPainter& painter, const SkinButton& button);

inline QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
inline Point ToPoint(const QPoint& p) { return {p.x(), p.y()}; }

// The skin buttons of one page in the page's fixed order, with the pointer
// behaviour every page shares: hover and press states, repainting only the
// hit rectangles whose state changes, and a command posted to the page (queued, so the command may replace the page)
// when the left button is released over the button it was pressed on.
// The layer belongs to its page and must not outlive it.
class SkinButtonLayer {
 public:
  using CommandHandler = std::function<void(int id)>;

  SkinButtonLayer(QWidget* page, CommandHandler on_command);
  ~SkinButtonLayer();
  SkinButtonLayer(SkinButtonLayer&& other) noexcept;
  SkinButtonLayer& operator=(SkinButtonLayer&& other) noexcept;
  SkinButtonLayer(const SkinButtonLayer&) = delete;
  SkinButtonLayer& operator=(const SkinButtonLayer&) = delete;

  // Appends button `id` (see LoadSkinButton); a button that is not in the skin
  // keeps its place with id -1 and no pictures, so it is never hit or drawn.
  // A named button (SkinButtonName) also gets a PageKey over its place, for
  // the keyboard and screen readers; it is shown and hidden with the button.
  void Load(const SkinCatalogue& skin, int group, int id, int dx, int dy);

  // Shows or hides every button with this id (a hidden one is neither drawn
  // nor hit); the page repaints.
  void SetVisible(int id, bool visible);

  // Draws every button in order over the page background.
  void Paint(QPainter& painter) const;

  // Pointer events of the page, in page coordinates.
  void MouseMove(const QPoint& p);
  void MousePress(const QPoint& p);
  void MouseRelease(const QPoint& p);
  // A mouse move, press or release of the page as the three calls above
  // take it, with the hand cursor over a shown button; other events and
  // buttons are left alone.
  void MouseEvent(QMouseEvent* event);
  // True when p is over a button's hit rectangle (the page shows the hand
  // cursor there).
  bool OverButton(const QPoint& p) const { return panel_.ButtonAt(ToPoint(p)) >= 0; }

  int Count() const { return static_cast<int>(buttons_.size()); }
  const SkinButton& Button(int index) const { return buttons_[static_cast<size_t>(index)]; }
  // The button's key, null for an unnamed or missing one.
  PageKey* Key(int index) const { return keys_[static_cast<size_t>(index)]; }

 private:
  void Apply(const ButtonReaction& reaction);

  QWidget* page_;
  CommandHandler on_command_;
  ButtonPanel panel_;  // the faces; buttons_ holds the pictures in the same order
  std::vector<SkinButton> buttons_;
  std::vector<QPointer<PageKey>> keys_;  // children of the page, deleted with the layer
};

}  // namespace quillmoor
