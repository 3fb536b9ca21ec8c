/*
 * Loads, draws and drives the picture buttons of a page. A layer keeps three lists in step, one
 * entry per Load: the faces in panel_, the pictures in buttons_ and the keys in keys_, so one
 * index means the same button in all of them. Pointer events change the faces in panel_; Apply
 * then copies these to buttons_, asks the page to repaint the changed places and queues the
 * command, if there is one. Paint draws from buttons_ alone, so a face changed in panel_ shows
 * only after it is copied.
 */
#include "skin/skin_button.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QWidget>

#include <string>

#include "skin/skin_catalogue.h"

namespace quillmoor {

// The state must be 0 to 2, as it is not checked. The flag is set whatever the load gives, so a
// missing file is tried once and not at every repaint.
const QImage& SkinButton::Picture(size_t state) const {
  if (!read_[state]) {
    read_[state] = true;
    pictures_[state] = LoadBitmapFile(paths[state], key);
  }
  return pictures_[state];
}

int LoadSkinButton(SkinButton* button, const SkinCatalogue& skin, int group, int id, int dx, int dy) {
  ButtonFace face = button->face;
  std::array<std::string, 3> paths;
  // The row is read into copies, which is what keeps the button unchanged when the row is not
  // found.
  if (LoadButtonFace(skin, group, id, dx, dy, &face, &paths) < 0) return -1;
  // The key colour is kept across the reset below. The reset also clears the pictures and their
  // read flags; otherwise a button loaded a second time would go on showing its old pictures.
  const QRgb key = button->key;
  *button = SkinButton{};
  button->face = face;
  button->paths = std::move(paths);
  button->key = key;
  return 1;
}

void DrawSkinButton(QPainter& painter, const SkinButton& button) {
  if (button.face.visible == 0) return;
  const QImage& picture = button.Picture(static_cast<size_t>(button.face.PictureIndex()));
  const Rect& r = button.face.PictureRect();
  DrawBitmap(painter, picture, r.left, r.top, r.Width(), r.Height(), 0, 0, 0, 0, DrawMode::kTransparent);
}

namespace {

// When the pointer leaves the page (also when a dialog over it takes the
// pointer), the page sees a move to outside every button, so that no button
// stays hovered until the pointer comes back. One per page, its child.
class LeaveWatcher : public QObject {
 public:
  // The layer's constructor looks for a child of this name to see whether the page already has a
  // watcher.
  static constexpr const char* kName = "quillmoor-leave-watcher";
  explicit LeaveWatcher(QWidget* page) : QObject(page) {
    setObjectName(QString::fromLatin1(kName));
    page->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Leave && watched == parent()) {
      const QPointF outside(-1, -1);
      QMouseEvent move(QEvent::MouseMove, outside, outside, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      // sendEvent delivers before it returns, so the event may live on the stack.
      QCoreApplication::sendEvent(watched, &move);
    }
    // False lets the page handle the leave event itself as well.
    return false;
  }
};

}  // namespace

SkinButtonLayer::SkinButtonLayer(QWidget* page, CommandHandler on_command)
    : page_(page), on_command_(std::move(on_command)) {
  const QString watcher = QString::fromLatin1(LeaveWatcher::kName);
  // A page may get several layers, one after another or together; they share the first one's
  // watcher, which the page deletes as its child.
  if (page_ != nullptr && page_->findChild<QObject*>(watcher, Qt::FindDirectChildrenOnly) == nullptr) {
    new LeaveWatcher(page_);
  }
}

SkinButtonLayer::~SkinButtonLayer() {
  // A key already deleted along with the page has turned its QPointer null, and deleting null does
  // nothing.
  for (QPointer<PageKey>& key : keys_) delete key.data();
}

SkinButtonLayer::SkinButtonLayer(SkinButtonLayer&& other) noexcept
    : page_(other.page_),
      on_command_(std::move(other.on_command_)),
      panel_(std::move(other.panel_)),
      buttons_(std::move(other.buttons_)),
      keys_(std::move(other.keys_)) {
  // The keys now belong to this layer; the other's destructor must find none to delete.
  other.keys_.clear();
}

SkinButtonLayer& SkinButtonLayer::operator=(SkinButtonLayer&& other) noexcept {
  if (this == &other) return *this;
  // The old keys are children of the page and would stay on it, still active, if they were only
  // forgotten.
  for (QPointer<PageKey>& key : keys_) delete key.data();
  page_ = other.page_;
  on_command_ = std::move(other.on_command_);
  panel_ = std::move(other.panel_);
  buttons_ = std::move(other.buttons_);
  keys_ = std::move(other.keys_);
  other.keys_.clear();
  return *this;
}

// The result of LoadSkinButton is not needed: on failure the button keeps its default face and is
// appended all the same, so later buttons keep their index.
void SkinButtonLayer::Load(const SkinCatalogue& skin, int group, int id, int dx, int dy) {
  SkinButton button;
  LoadSkinButton(&button, skin, group, id, dx, dy);
  PageKey* key = nullptr;
  const std::string_view name = SkinButtonName(button.face.id);
  if (page_ != nullptr && !name.empty()) {
    key = new PageKey(page_, PageKey::Kind::kButton,
                      QString::fromUtf8(name.data(), static_cast<int>(name.size())),
                      [handler = on_command_, command = button.face.id] {
                        if (handler) handler(command);
                      });
    key->setGeometry(ToQRect(button.face.hit));
    key->setVisible(button.face.visible != 0);
  }
  panel_.Add(button.face);
  buttons_.push_back(std::move(button));
  // Null for an unnamed button, to keep the three lists the same length.
  keys_.push_back(key);
}

void SkinButtonLayer::SetVisible(int id, bool visible) {
  std::vector<ButtonFace>& faces = panel_.Faces();
  for (size_t i = 0; i < buttons_.size(); ++i) {
    // There is no early exit, as several buttons may share an id.
    if (faces[i].id != id) continue;
    faces[i].visible = visible ? 1 : 0;
    // Without this a button hidden while hovered or pressed would come back looking that way.
    if (!visible) faces[i].state = kButtonNormal;
    buttons_[i].face = faces[i];
    if (keys_[i] != nullptr) keys_[i]->setVisible(visible);
  }
}

void SkinButtonLayer::Paint(QPainter& painter) const {
  for (const SkinButton& button : buttons_) DrawSkinButton(painter, button);
}

void SkinButtonLayer::Apply(const ButtonReaction& reaction) {
  const std::vector<ButtonFace>& faces = panel_.Faces();
  // The faces are copied before the updates are requested, so the repaint finds the new states.
  for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i].face = faces[i];
  for (const Rect& r : reaction.invalidate) page_->update(ToQRect(r));
  if (reaction.command >= 0 && on_command_) {
    // Posted, as a command message would be: what it does may destroy the
    // page, so it runs outside the page's own event handling, and not at all
    // once the page is gone.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [page = QPointer<QWidget>(page_), handler = on_command_, id = reaction.command] {
          // The page is checked when the call is delivered, not when it is queued. The handler is
          // a copy and stays valid even if the layer has been replaced by then.
          if (page != nullptr) handler(id);
        },
        Qt::QueuedConnection);
  }
}

void SkinButtonLayer::MouseMove(const QPoint& p) {
  Apply(panel_.Move(ToPoint(p)));
}

void SkinButtonLayer::MousePress(const QPoint& p) {
  Apply(panel_.Press(ToPoint(p)));
}

void SkinButtonLayer::MouseRelease(const QPoint& p) {
  Apply(panel_.Release(ToPoint(p)));
}

// Needs a layer made with a page, since page_ is used unchecked here and in Apply.
void SkinButtonLayer::MouseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  switch (event->type()) {
    case QEvent::MouseMove:
      MouseMove(p);
      page_->setCursor(OverButton(p) ? Qt::PointingHandCursor : Qt::ArrowCursor);
      break;
    case QEvent::MouseButtonPress:
      if (event->button() == Qt::LeftButton) MousePress(p);
      break;
    case QEvent::MouseButtonRelease:
      if (event->button() == Qt::LeftButton) MouseRelease(p);
      break;
    default:
      break;
  }
}

}  // namespace quillmoor
