#pragma once

#include <QFrame>

#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace quillmoor {

// The teacher's message over the main window's pages: a framed panel at the
// foot of the window (over the page buttons, never over the rows being typed)
// with the text, the time it came and a "知道了" button. It is a child of
// the main window, never a window of its own, and nothing in it takes the
// keyboard, so a run goes on being typed under it and a locked screen stays
// locked. The button hides it and tells `acknowledged` the message's number.
class TeacherMessageBox : public QFrame {
  Q_OBJECT
 public:
  TeacherMessageBox(QWidget* parent, std::function<void(int number)> acknowledged);

  // Shows the message (GBK) `number`, taking the place of the one shown.
  void ShowMessage(int number, const std::string& text);
  // Keeps the panel above pages opened after it and fitted to the window.
  void KeepOnTop();

  int Number() const { return number_; }
  QString Text() const;
  QPushButton* Button() const { return button_; }

 private:
  void Fit();

  std::function<void(int)> acknowledged_;
  QLabel* when_ = nullptr;
  QLabel* text_ = nullptr;
  QPushButton* button_ = nullptr;
  int number_ = 0;
};

}  // namespace quillmoor
