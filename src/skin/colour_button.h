#pragma once

#include <QPushButton>

namespace quillmoor {

// A push button that shows one colour as its caption, the single character
// "█" drawn centred in that colour. The colour is a 0x00BBGGRR value (-1,
// a transparent background, is drawn as white); the caption colour is the
// only sign of the setting.
class ColourButton : public QPushButton {
  Q_OBJECT
 public:
  explicit ColourButton(QWidget* parent = nullptr);

  int Colour() const { return colour_; }
  void SetColour(int colour);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int colour_ = 0;
};

// 0x00BBGGRR to a colour and back.
QColor ColourOf(int bgr);
int BgrOf(const QColor& colour);

}  // namespace quillmoor
