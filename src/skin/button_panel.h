#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/geometry.h"

namespace quillmoor {

class SkinCatalogue;

// Button states.
inline constexpr int kButtonNormal = 0;
inline constexpr int kButtonHover = 1;
inline constexpr int kButtonPressed = 2;

// The part of a skin button that is not pictures: its state, where each of its
// three pictures is drawn (normal, hover, pressed), where the pointer acts on
// it, its id (the command it sends) and whether it is drawn.
struct ButtonFace {
  int state = kButtonNormal;
  Rect hit;
  std::array<Rect, 3> rects;
  int id = -1;
  int visible = 1;

  // The picture of the current state: hover for 1, pressed for 2, else normal.
  int PictureIndex() const { return state == kButtonHover || state == kButtonPressed ? state : 0; }
  const Rect& PictureRect() const { return rects[static_cast<size_t>(PictureIndex())]; }
};

// What a skin button is called where a person reads or hears it (a screen
// reader, a tool tip), by its command id (UTF-8); empty for an id that names
// no command of the pages.
std::string_view SkinButtonName(int id);

// Looks up button `id` of `group` (or of the default group, see
// SkinCatalogue::FindButton), moves its rectangles by (dx, dy) and fills *face
// and, when given, the three picture paths (skin folder + file name, GBK).
// 1 on success; -1 leaves both unchanged.
int LoadButtonFace(const SkinCatalogue& skin, int group, int id, int dx, int dy, ButtonFace* face,
                   std::array<std::string, 3>* picture_paths);

// What a pointer event asks of the page: the hit rectangles to repaint (with
// the background erased), and the command to post to itself (-1: none).
struct ButtonReaction {
  std::vector<Rect> invalidate;
  int command = -1;
};

// The hover and press behaviour shared by every page that holds skin buttons.
// Owns the faces in the page's fixed order; the page holds the pictures.
class ButtonPanel {
 public:
  std::vector<ButtonFace>& Faces() { return faces_; }
  const std::vector<ButtonFace>& Faces() const { return faces_; }
  void Add(const ButtonFace& face) { faces_.push_back(face); }
  // The index of the pressed button, -1 none.
  int Pressed() const { return pressed_; }

  // A hidden button (visible 0) is never hit: buttons that take turns in one
  // place (a switch and its partner) do not catch each other's clicks.

  // Pointer moved: outside its hit rectangle a button is normal; inside it is
  // pressed when it is the pressed one, else hovered.
  ButtonReaction Move(Point p);
  // Left button down (the page captures the pointer): the button under it
  // becomes the pressed one.
  ButtonReaction Press(Point p);
  // Left button up (capture released): the button under it hovers, and its
  // command is posted when it is the pressed one. The pressed one is forgotten.
  ButtonReaction Release(Point p);

  // The first shown button whose hit rectangle holds p, or -1 (for the hand
  // cursor).
  int ButtonAt(Point p) const;

 private:
  std::vector<ButtonFace> faces_;
  int pressed_ = -1;
};

}  // namespace quillmoor
