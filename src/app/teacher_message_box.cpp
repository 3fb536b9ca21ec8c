/*
 * Builds the panel once, hidden, and refills the same labels for each message. ShowMessage stores
 * the number and text, then fits, shows and raises the panel; KeepOnTop repeats the fit and the
 * raise while it is not hidden. The parent must not be null, since the panel's place is worked out
 * from the parent's size.
 */
#include "app/teacher_message_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/dialog_look.h"
#include "platform/gbk.h"

namespace quillmoor {
namespace {

constexpr int kWidth = 560;
constexpr int kBottomGap = 8;

}  // namespace

TeacherMessageBox::TeacherMessageBox(QWidget* parent, std::function<void(int)> acknowledged)
    : QFrame(parent), acknowledged_(std::move(acknowledged)) {
  setObjectName("teacherMessage");
  ApplyDialogLook(this);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  setStyleSheet(
      "#teacherMessage { background: #fffbe6; border: 3px solid #c8102e; border-radius: 8px; }"
      "#teacherMessage QLabel { background: transparent; }");

  auto* caption = new QLabel(QString::fromUtf8("老师的消息"), this);
  QFont bold = DialogFont();
  bold.setBold(true);
  bold.setPixelSize(16);
  caption->setFont(bold);
  when_ = new QLabel(this);
  text_ = new QLabel(this);
  text_->setWordWrap(true);
  QFont large = DialogFont();
  large.setPixelSize(26);
  text_->setFont(large);
  button_ = new QPushButton(QString::fromUtf8("知道了"), this);
  button_->setFocusPolicy(Qt::NoFocus);  // the typed row keeps the keyboard
  button_->setMinimumWidth(110);

  auto* head = new QHBoxLayout;
  head->addWidget(caption);
  head->addStretch();
  head->addWidget(when_);
  auto* foot = new QHBoxLayout;
  foot->addStretch();
  foot->addWidget(button_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 12, 18, 14);
  layout->setSpacing(10);
  layout->addLayout(head);
  layout->addWidget(text_);
  layout->addLayout(foot);

  // Hides before calling back, so a callback that shows another message leaves that one visible.
  // The number is read at the click and so belongs to the message shown last.
  connect(button_, &QPushButton::clicked, this, [this] {
    hide();
    if (acknowledged_) acknowledged_(number_);
  });
  hide();
}

void TeacherMessageBox::ShowMessage(int number, const std::string& text) {
  number_ = number;
  text_->setText(QString::fromStdString(GbkToUtf8(text)));
  when_->setText(QTime::currentTime().toString("HH:mm"));
  Fit();
  show();
  raise();
}

QString TeacherMessageBox::Text() const { return text_->text(); }

void TeacherMessageBox::KeepOnTop() {
  if (isHidden()) return;
  Fit();
  raise();
}

// Centres the panel at the foot of the parent. A window 1000 wide gives width 560 at x 220; one
// 500 wide gives 460 at x 20. The wrapped text makes the height depend on the width, so the layout
// is asked first and the size hint serves when it has no answer.
void TeacherMessageBox::Fit() {
  const QWidget* window = parentWidget();
  const int width = std::min(kWidth, std::max(200, window->width() - 40));
  const int height =
      layout()->heightForWidth(width) > 0 ? layout()->heightForWidth(width) : sizeHint().height();
  setGeometry((window->width() - width) / 2, std::max(0, window->height() - height - kBottomGap), width,
              height);
}

}  // namespace quillmoor
