#include "platform/qt_prompter.h"

#include <QApplication>
#include <QAbstractButton>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <utility>

#include "platform/dialog_look.h"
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

// A box with a short text is as narrow as its text; a window manager then
// cuts the caption "提示" off. The box keeps a width that holds it.
constexpr int kMinimumBoxWidth = 280;

}  // namespace

Prompter::Answer QtPrompter::Ask(const std::string& gbk_text, Buttons buttons) {
  const FocusReturn focus_return;
  const bool ok = buttons == Buttons::kOk;
  QMessageBox box(ok ? QMessageBox::Information : QMessageBox::Question, QStringLiteral("提示"),
                  FromGbk(gbk_text), ok ? QMessageBox::Ok : QMessageBox::Yes | QMessageBox::No, parent_);
  ApplyDialogLook(&box);
  // The program speaks Chinese in its buttons too.
  const std::pair<QMessageBox::StandardButton, const char*> texts[] = {
      {QMessageBox::Ok, "确定"}, {QMessageBox::Yes, "是(&Y)"}, {QMessageBox::No, "否(&N)"}};
  for (const auto& [which, text] : texts) {
    if (QAbstractButton* button = box.button(which)) {
      button->setText(QString::fromUtf8(text));
      button->setIcon(QIcon());
    }
  }
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(kMinimumBoxWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  const int pressed = box.exec();
  if (ok) return Answer::kOk;
  return pressed == QMessageBox::Yes ? Answer::kYes : Answer::kNo;
}

}  // namespace quillmoor
