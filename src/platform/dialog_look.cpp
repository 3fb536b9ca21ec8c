#include "platform/dialog_look.h"

#include <QColor>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace quillmoor {

namespace {

// The colours of the skin's palette (content/skin/palette.txt).
const QColor kPage(0xee, 0xf2, 0xf5), kWhite(0xff, 0xff, 0xff), kInk(0x2b, 0x3a, 0x42),
    kInkSoft(0x5f, 0x70, 0x7a), kAccent(0x2e, 0x7d, 0x7a), kAccentSoft(0xd3, 0xeb, 0xe8),
    kMaterial(0xf2, 0xf4, 0xf6), kLine(0xc9, 0xd2, 0xd9);

// The strip that carries the title of a dialog drawn inside its owner.
constexpr int kTitleStrip = 28;

// A dialog as a part of its owner's window (KeepOnOwner). Lives as the
// dialog's child and watches the dialog and the window.
class InsideOwner : public QObject {
 public:
  InsideOwner(QDialog* dialog, QWidget* owner)
      : QObject(dialog), dialog_(dialog), owner_(owner), window_(owner->window()) {
    dialog->setParent(window_, Qt::SubWindow);
    dialog->setContentsMargins(1, kTitleStrip, 1, 1);
    dialog->installEventFilter(this);
    window_->installEventFilter(this);
    // The owner's windows went with it; so does the dialog.
    if (owner != window_) connect(owner, &QObject::destroyed, dialog, [dialog] { delete dialog; });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_) {
      if (event->type() == QEvent::Resize && dialog_->isVisible()) Place();
      return false;
    }
    if (watched != dialog_) return false;
    switch (event->type()) {
      case QEvent::Show: Shown(); break;
      case QEvent::Hide: Hidden(); break;
      case QEvent::Resize: Place(); break;
      case QEvent::WindowTitleChange: dialog_->update(0, 0, dialog_->width(), kTitleStrip); break;
      case QEvent::Paint: DrawFrame(); break;
      default: break;
    }
    return false;
  }

 private:
  void Shown() {
    if (!dialog_->testAttribute(Qt::WA_Resized)) dialog_->adjustSize();
    // Placed before the dialog's own show handling, which would otherwise
    // place it by screen coordinates.
    Place();
    if (dialog_->isModal()) {
      if (shield_ == nullptr) {
        shield_ = new QWidget(window_);
        shield_->setAttribute(Qt::WA_NoMousePropagation);
      }
      shield_->setGeometry(window_->rect());
      shield_->show();
      shield_->raise();
    }
    dialog_->raise();
    QWidget* focus = window_->focusWidget();
    if (focus != nullptr && focus != dialog_ && !dialog_->isAncestorOf(focus)) had_keyboard_ = focus;
    // Once the dialog's own show handling is done with the focus.
    QTimer::singleShot(0, this, [this] { TakeKeyboard(); });
  }

  void Hidden() {
    if (shield_ != nullptr) shield_->hide();
    QWidget* focus = window_->focusWidget();
    const bool keyboard_here = focus == nullptr || focus == dialog_ || dialog_->isAncestorOf(focus);
    if (keyboard_here && had_keyboard_ != nullptr && had_keyboard_->isVisible()) {
      had_keyboard_->setFocus(Qt::OtherFocusReason);
    }
    had_keyboard_ = nullptr;
  }

  // The widget that last had the keyboard in the dialog, else the first that
  // takes Tab, as a window that becomes active gives it.
  void TakeKeyboard() {
    if (!dialog_->isVisible()) return;
    QWidget* target = dialog_->focusWidget();
    if (target == nullptr || !dialog_->isAncestorOf(target) || !target->isVisible()) {
      target = nullptr;
      for (QWidget* w = dialog_->nextInFocusChain(); target == nullptr && w != dialog_;
           w = w->nextInFocusChain()) {
        if (dialog_->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() &&
            w->isEnabled()) {
          target = w;
        }
      }
    }
    window_->activateWindow();
    (target != nullptr ? target : dialog_.data())->setFocus(Qt::ActiveWindowFocusReason);
  }

  // Centred on the owner, kept inside the window.
  void Place() {
    const QRect area = window_->rect();
    QRect around = area;
    if (owner_ != nullptr && owner_ != window_ && owner_->isVisible() && window_->isAncestorOf(owner_)) {
      around = QRect(owner_->mapTo(window_.data(), QPoint(0, 0)), owner_->size());
    }
    QRect placed(QPoint(0, 0), dialog_->size());
    placed.moveCenter(around.center());
    const int x = std::clamp(placed.x(), 0, std::max(0, area.width() - placed.width()));
    const int y = std::clamp(placed.y(), 0, std::max(0, area.height() - placed.height()));
    if (dialog_->pos() != QPoint(x, y)) dialog_->move(x, y);
    if (shield_ != nullptr && shield_->isVisible()) shield_->setGeometry(area);
  }

  // Runs before the dialog paints its own parts over the background.
  void DrawFrame() {
    QPainter painter(dialog_);
    const QRect strip(0, 0, dialog_->width(), kTitleStrip);
    painter.fillRect(strip, kAccent);
    QFont font = DialogFont();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kWhite);
    painter.drawText(strip.adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, dialog_->windowTitle());
    painter.setPen(kAccent);
    painter.drawRect(dialog_->rect().adjusted(0, 0, -1, -1));
  }

  QPointer<QDialog> dialog_;
  QPointer<QWidget> owner_;
  QPointer<QWidget> window_;
  QPointer<QWidget> shield_;
  QPointer<QWidget> had_keyboard_;
};

}  // namespace

QFont DialogFont() {
  QFont font;
  font.setFamilies({QStringLiteral("黑体"), QStringLiteral("WenQuanYi Zen Hei")});
  font.setPixelSize(14);
  font.setWeight(QFont::Normal);
  return font;
}

void ApplyDialogLook(QWidget* dialog) {
  QPalette palette = dialog->palette();
  palette.setColor(QPalette::Window, kPage);
  palette.setColor(QPalette::WindowText, kInk);
  palette.setColor(QPalette::Base, kWhite);
  palette.setColor(QPalette::AlternateBase, kMaterial);
  palette.setColor(QPalette::Text, kInk);
  palette.setColor(QPalette::PlaceholderText, kInkSoft);
  palette.setColor(QPalette::Button, kAccentSoft);
  palette.setColor(QPalette::ButtonText, kInk);
  palette.setColor(QPalette::Highlight, kAccent);
  palette.setColor(QPalette::HighlightedText, kWhite);
  palette.setColor(QPalette::Mid, kLine);
  palette.setColor(QPalette::Disabled, QPalette::Text, kInkSoft);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, kInkSoft);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, kInkSoft);
  dialog->setPalette(palette);
  dialog->setAutoFillBackground(true);
  dialog->setFont(DialogFont());
  if (auto* box = qobject_cast<QDialog*>(dialog)) KeepOnOwner(box);
}

bool DialogsInsideOwner() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void KeepOnOwner(QDialog* dialog) {
  if (!DialogsInsideOwner() || !dialog->isWindow() || dialog->parentWidget() == nullptr) return;
  new InsideOwner(dialog, dialog->parentWidget());
}

}  // namespace quillmoor
