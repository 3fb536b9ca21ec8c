#include "app/qt_screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace quillmoor {

int QtScreenControl::Width() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry().width() : 0;
}

int QtScreenControl::Height() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry().height() : 0;
}

}  // namespace quillmoor
