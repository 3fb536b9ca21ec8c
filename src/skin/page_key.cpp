/*
 * Gives what a page paints itself a keyboard focus and a presence for screen readers. Constructing
 * either widget installs a factory, through which Qt builds the matching accessible object on
 * demand; that object reads its state back from the widget. Keys and the screen reader's press
 * action both end in Activate, which queues the stored action for the event loop.
 */
#include "skin/page_key.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>

namespace quillmoor {
namespace {

// The accessible side of a PageKey: its role, its name and a press action.
class PageKeyAccessible : public QAccessibleWidget {
 public:
  explicit PageKeyAccessible(PageKey* key)
      : QAccessibleWidget(
            key, key->KeyKind() == PageKey::Kind::kButton ? QAccessible::Button : QAccessible::ListItem,
            key->accessibleName()) {}
  // Press is the one action offered; doAction ignores other names.
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (action == pressAction()) static_cast<PageKey*>(widget())->Activate();
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = true;
    // isVisible is also false while a parent is hidden, so keys of a hidden page are reported as
    // invisible.
    s.invisible = !widget()->isVisible();
    return s;
  }
};

// A figure: a label whose value is the figure.
class PageFigureAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit PageFigureAccessible(PageFigure* figure)
      : QAccessibleWidget(figure, QAccessible::StaticText, figure->accessibleName()) {}
  QString text(QAccessible::Text t) const override {
    // The figure is also the description, for a client that reads texts but not the value
    // interface.
    if (t == QAccessible::Value || t == QAccessible::Description) {
      return static_cast<PageFigure*>(widget())->Value();
    }
    return QAccessibleWidget::text(t);
  }
  // Qt finds the value interface only through this call. The cast to the second base must come
  // before the conversion to void*, because it may change the address.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QVariant currentValue() const override { return static_cast<PageFigure*>(widget())->Value(); }
  // A figure is read-only, so a client's attempt to set it does nothing; the invalid variants
  // below mean it has no range.
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return {}; }
  QVariant minimumValue() const override { return {}; }
  QVariant minimumStepSize() const override { return {}; }
};

// Compares with the meta-object's name, which includes the namespace. A null result leaves other
// classes to Qt's other factories.
QAccessibleInterface* MakePageKeyAccessible(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(PageKey::staticMetaObject.className())) {
    return new PageKeyAccessible(static_cast<PageKey*>(object));
  }
  if (class_name == QLatin1String(PageFigure::staticMetaObject.className())) {
    return new PageFigureAccessible(static_cast<PageFigure*>(object));
  }
  return nullptr;
}

void InstallAccessibleFactory() {
  // The static initialiser runs on the first call only, so the factory is installed once however
  // many widgets are made.
  static const bool installed = [] {
    QAccessible::installFactory(MakePageKeyAccessible);
    return true;
  }();
  (void)installed;
}

}  // namespace

PageKey::PageKey(QWidget* page, Kind kind, const QString& name, std::function<void()> activate)
    : QWidget(page), kind_(kind), activate_(std::move(activate)) {
  InstallAccessibleFactory();
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::TabFocus);
  setAccessibleName(name);
  setToolTip(name);
}

void PageKey::Activate() {
  if (!activate_) return;
  // The call is queued on the application object, so deleting the key does not cancel it; the
  // QPointer turns null and the call returns.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [key = QPointer<PageKey>(this)] {
        if (key == nullptr || !key->activate_) return;
        // The action may delete this key (a menu shows another folder).
        const std::function<void()> action = key->activate_;
        // Runs the local copy, since destroying the key would destroy activate_ in the middle of
        // its own call.
        action();
      },
      Qt::QueuedConnection);
}

// Not hasFocus(): without a window manager the window gets the keys while Qt
// may hold no window active, and the mark must show where the keys go.
bool PageKey::HasKeyboard() const { return window()->focusWidget() == this; }

void PageKey::paintEvent(QPaintEvent*) {
  if (!HasKeyboard()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(QColor(0xE0, 0x8A, 0x1E), 2.0);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // The 2 pixel pen is centred on the outline; the inset of 1 keeps its outer half inside the
  // widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

void PageKey::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: Activate(); return;
    case Qt::Key_Left:
    // The arrows follow the tab order, not the places on the page, so Up does the same as Left.
    case Qt::Key_Up: focusPreviousChild(); return;
    case Qt::Key_Right:
    case Qt::Key_Down: focusNextChild(); return;
    // The base class ignores keys it has no use for, which passes them on to the page.
    default: QWidget::keyPressEvent(event);
  }
}

void PageKey::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // The focus mark is drawn only while the key has the keyboard, so both focus handlers ask for a
  // repaint.
  update();
  QAccessibleEvent focus(this, QAccessible::Focus);
  QAccessible::updateAccessibility(&focus);
}

void PageKey::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

PageFigure::PageFigure(QWidget* page, const QString& name) : QWidget(page) {
  InstallAccessibleFactory();
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(name);
  // A child created after its parent is on screen stays hidden until it is shown.
  show();
}

void PageFigure::SetValue(const QString& value) {
  // Setting the same figure again raises no event, so it is not announced twice.
  if (value == value_) return;
  // Stored before the event goes out, so a client that asks back gets the new figure.
  value_ = value;
  QAccessibleValueChangeEvent changed(this, value_);
  QAccessible::updateAccessibility(&changed);
}

}  // namespace quillmoor
