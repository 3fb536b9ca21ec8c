/*
 * Fills button faces from the skin catalogue and runs their hover and press states. Pointer
 * handlers change the faces and return what the page must repaint; only a release can also carry a
 * command. The index of the pressed button links them: a press sets it, moves read it, and a
 * release compares it and then clears it, so a command needs both ends of a click on one button.
 */
#include "skin/button_panel.h"

#include <iterator>

#include "skin/skin_catalogue.h"

namespace quillmoor {

std::string_view SkinButtonName(int id) {
  // The id is the index, so the empty entry holds place 3 and keeps 英文打字 at id 4.
  static constexpr std::string_view kNames[] = {"关于",     "最小化",   "退出",     "",
                                                "英文打字", "中文打字", "成绩查询", "系统设置",
                                                "返回",     "课程选择", "练习设置"};
  return id >= 0 && id < static_cast<int>(std::size(kNames)) ? kNames[id] : std::string_view();
}

int LoadButtonFace(const SkinCatalogue& skin, int group, int id, int dx, int dy, ButtonFace* face,
                   std::array<std::string, 3>* picture_paths) {
  ButtonImageRow row;
  // Returning before the first write is what leaves the caller's face and paths unchanged on
  // failure.
  if (skin.FindButton(group, id, &row) < 0) return -1;
  face->id = id;
  for (size_t i = 0; i < 3; ++i) {
    face->rects[i] = Offset(row.rects[i], dx, dy);
    if (picture_paths != nullptr) (*picture_paths)[i] = skin.SkinPath(row.pictures[i]);
  }
  face->hit = Offset(row.hit, dx, dy);
  return 1;
}

int ButtonPanel::ButtonAt(Point p) const {
  // Faces are tried in the order they were added, so where two visible ones overlap the earlier
  // wins.
  for (size_t i = 0; i < faces_.size(); ++i) {
    if (faces_[i].visible != 0 && Contains(faces_[i].hit, p)) return static_cast<int>(i);
  }
  return -1;
}

ButtonReaction ButtonPanel::Move(Point p) {
  ButtonReaction reaction;
  for (size_t i = 0; i < faces_.size(); ++i) {
    ButtonFace& face = faces_[i];
    int state = kButtonNormal;
    // A hidden face falls back to normal; if it was hovered when it was hidden, the next move
    // reports its rectangle once.
    if (face.visible != 0 && Contains(face.hit, p)) {
      state = static_cast<int>(i) == pressed_ ? kButtonPressed : kButtonHover;
    }
    if (state != face.state) {
      face.state = state;
      reaction.invalidate.push_back(face.hit);
    }
  }
  return reaction;
}

ButtonReaction ButtonPanel::Press(Point p) {
  ButtonReaction reaction;
  // A press on empty ground stores -1, which no button's index equals, so sliding onto a button
  // and releasing there sends nothing.
  pressed_ = ButtonAt(p);
  if (pressed_ >= 0) {
    ButtonFace& face = faces_[static_cast<size_t>(pressed_)];
    face.state = kButtonPressed;
    reaction.invalidate.push_back(face.hit);
  }
  return reaction;
}

ButtonReaction ButtonPanel::Release(Point p) {
  ButtonReaction reaction;
  const int under = ButtonAt(p);
  if (under >= 0) {
    ButtonFace& face = faces_[static_cast<size_t>(under)];
    face.state = kButtonHover;
    reaction.invalidate.push_back(face.hit);
    // Must be compared before the reset below, which also runs when the release falls outside all
    // buttons.
    if (under == pressed_) reaction.command = face.id;
  }
  pressed_ = -1;
  return reaction;
}

}  // namespace quillmoor
