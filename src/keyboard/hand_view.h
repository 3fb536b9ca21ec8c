#pragma once

#include <QImage>
#include <QWidget>
#include <string>
#include <string_view>

#include "keyboard/hand_model.h"

namespace quillmoor {

// Lays `circle` over the finger rectangle of `target` at 60 % opacity:
// every pixel (i, j) of the rectangle's size whose circle pixel exists and
// is not the key colour becomes, per channel, the integer part of
// 0.4 x target + 0.6 x circle. Nothing outside the rectangle or the target
// changes. `target` is Format_RGB32; `circle` a keyed skin picture.
void MarkFinger(QImage& target, const QImage& circle, const Rect& finger);

// The finger guide window: a picture of two hands (or of the one hand at the
// keypad) on the pattern background, with a coloured circle over the finger
// that types the guided character (both thumbs for a space). A child of the
// practice host; owns its model and pictures.
class HandView : public QWidget, private HandModel::Surface {
 public:
  explicit HandView(HandMode mode = HandMode::kTwoHands, QWidget* parent = nullptr);
  ~HandView() override;

  void SetMode(HandMode mode) { model_.SetMode(mode); }
  // Builds the client-sized background (the pattern of
  // "Quillmoor-背景-2.bmp" with the hand picture keyed on it at (0, 0)),
  // loads "circle.bmp" and reads the finger file of the mode, all from the
  // skin folder (GBK, trailing separator). Call once the window has its size.
  void LoadHand(std::string_view skin_folder);

  // The byte whose finger is marked, 0 for none; repaints the window.
  void GuideCharacter(unsigned char byte) { model_.GuideCharacter(byte); }

  HandModel& Model() { return model_; }
  const HandModel& Model() const { return model_; }

  // The picture the window shows now.
  QImage Frame() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void RepaintAll() override;
  void BuildBackground();

  HandModel model_;
  std::string skin_folder_;
  bool loaded_ = false;
  QImage background_;
  QImage circle_;
};

}  // namespace quillmoor
