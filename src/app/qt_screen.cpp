#include "app/qt_screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace quillmoor {
namespace {

// The screen's size in device pixels: a desktop that scales by 150 % shows a
// 1920 x 1080 screen to the program as 1280 x 720 of its own pixels.
QSize DeviceSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const QSize logical = screen->geometry().size();
  const double ratio = screen->devicePixelRatio();
  return {static_cast<int>(std::lround(logical.width() * ratio)),
          static_cast<int>(std::lround(logical.height() * ratio))};
}

}  // namespace

int QtScreenControl::Width() const { return DeviceSize().width(); }

int QtScreenControl::Height() const { return DeviceSize().height(); }

double QtScreenControl::Scale() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

}  // namespace quillmoor
