// bare_qt_window: the floor of a Qt Widgets program's start-up on this
// machine, a white window filling the screen and nothing else. Launched and
// timed like the program itself (scripts/measure-x11.sh), so both are measured
// in the same run under the same load.
//
//   bare_qt_window [--startup-timing]
//
// --startup-timing prints the milliseconds from the start of main to the
// application made and to the window's first picture on the screen (stderr),
// in the program's own format, then ends.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

using SteadyClock = std::chrono::steady_clock;

void Step(SteadyClock::time_point start, const char* step) {
  std::fprintf(stderr, "%8.1f ms  %s\n",
               std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count(), step);
}

class FirstExpose : public QObject {
 public:
  FirstExpose(SteadyClock::time_point start, QWidget* window) : start_(start), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && watched == window_->windowHandle() && !done_) {
      done_ = true;
      QTimer::singleShot(0, [this] {
        Step(start_, "window shown");
        std::fflush(stderr);
        std::_Exit(0);
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  SteadyClock::time_point start_;
  QWidget* window_;
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const auto start = SteadyClock::now();
  const bool timing = argc > 1 && std::strcmp(argv[1], "--startup-timing") == 0;
  QApplication app(argc, argv);
  if (timing) Step(start, "application");
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare"));
  window.setAutoFillBackground(true);
  window.setPalette(QPalette(Qt::white));
  FirstExpose watch(start, &window);
  if (timing) app.installEventFilter(&watch);
  window.showMaximized();
  return app.exec();
}
