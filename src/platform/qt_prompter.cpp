#include "platform/qt_prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include "platform/qt_text.h"

namespace quillmoor {

namespace {

// Without a window manager the keyboard stays nowhere once a box closes: the
// window and the widget that had it before the question get it back.
class FocusReturn {
 public:
  FocusReturn() : window_(QApplication::activeWindow()), widget_(QApplication::focusWidget()) {}
  ~FocusReturn() {
    if (window_ != nullptr && window_->isVisible()) window_->activateWindow();
    if (widget_ != nullptr && widget_->isVisible()) widget_->setFocus(Qt::OtherFocusReason);
  }

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> widget_;
};

}  // namespace

Prompter::Answer QtPrompter::Ask(const std::string& gbk_text, Buttons buttons) {
  const FocusReturn focus_return;
  const QString caption = QStringLiteral("提示");
  const QString text = FromGbk(gbk_text);
  if (buttons == Buttons::kOk) {
    QMessageBox::information(parent_, caption, text, QMessageBox::Ok);
    return Answer::kOk;
  }
  auto pressed = QMessageBox::question(parent_, caption, text,
                                       QMessageBox::Yes | QMessageBox::No);
  return pressed == QMessageBox::Yes ? Answer::kYes : Answer::kNo;
}

}  // namespace quillmoor
