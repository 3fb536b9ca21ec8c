// quillmoor: the typing-practice program. Runs from its program folder (the
// executable's folder), where it finds set.ini and the database.
//
//   quillmoor [--startup-timing]
//
// --startup-timing prints the milliseconds from the start of main to the end
// of each start-up step and to the main window's first picture on the screen
// (stderr), then ends the program.
#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/qt_screen.h"
#include "app/startup_check.h"
#include "app/termination.h"
#include "platform/qt_prompter.h"
#include "skin/fonts.h"

namespace quillmoor {
namespace {

// The application state lives for the whole process; the main window and
// everything it holds are gone before it is destroyed.
AppState g_app;

using SteadyClock = std::chrono::steady_clock;

class StartupTiming : public QObject {
 public:
  explicit StartupTiming(SteadyClock::time_point start) : start_(start) {}

  double Elapsed() const {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start_).count();
  }
  void Step(std::string_view step) {
    std::fprintf(stderr, "%8.1f ms  %.*s\n", Elapsed(), static_cast<int>(step.size()), step.data());
  }
  // Reports once the window's first expose has been handled, which is when
  // its pages have been painted and flushed to the screen.
  void WatchFirstPicture(QWidget* window) {
    window_ = window;
    if (window->windowHandle() != nullptr) window->windowHandle()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && !reported_ && window_->windowHandle()->isExposed()) {
      reported_ = true;
      QTimer::singleShot(0, this, [this] {
        std::fprintf(stderr, "%8.1f ms  main window shown\n", Elapsed());
        window_->close();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  SteadyClock::time_point start_;
  QWidget* window_ = nullptr;
  bool reported_ = false;
};

}  // namespace
}  // namespace quillmoor

int main(int argc, char** argv) {
  using namespace quillmoor;
  const auto start = SteadyClock::now();
  bool timing = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--startup-timing") == 0) timing = true;
  }
  QApplication qt(argc, argv);
  InstallFontSubstitutes();
  // Qt's own texts (message box buttons, the colour chooser) in Chinese, when
  // the translations are installed.
  QTranslator qt_texts;
  if (qt_texts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    qt.installTranslator(&qt_texts);
  }
  StartupTiming timer(start);
  AppState::StepHook hook;
  if (timing) hook = [&timer](std::string_view step) { timer.Step(step); };
  if (timing) timer.Step("application");

  QtPrompter prompter;
  MainWindow window(g_app, prompter);
  QtScreenControl screen;
  if (!g_app.Init(screen, prompter, hook)) TerminateNow();
  // A program folder that leaves the pages empty is said, and the program ends.
  if (!ReportStartupProblem(g_app, prompter)) TerminateNow();
  prompter.SetParent(&window);
  if (timing) {
    window.winId();  // the native window exists before it is shown, so its expose can be watched
    timer.WatchFirstPicture(&window);
  }
  window.Run(hook);
  return 0;
}
