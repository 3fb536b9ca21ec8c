// quillmoor: the typing-practice program. Runs from its program folder (the
// executable's folder), where it finds set.ini and the database.
//
//   quillmoor [--folder DIR] [--startup-timing] [--classroom HOST:PORT]
//   quillmoor --help | --version
//
// --folder runs from the program folder DIR as it is. Without it the program
// runs from its own folder, or, installed, from the user's (user_folder.h).
// --startup-timing prints the milliseconds from the start of main to the end
// of each start-up step and to the main window's and the login dialog's first
// pictures on the screen (stderr), then ends the program once that first
// screen is up.
// --classroom connects to the classroom server at HOST:PORT after the login,
// whatever set.ini says (for a teacher trying out a room; not saved).
#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/qt_screen.h"
#include "app/startup_check.h"
#include "app/termination.h"
#include "net/server_address.h"
#include "platform/fonts.h"
#include "platform/gbk.h"
#include "platform/qt_prompter.h"
#include "records/login_dialog.h"

namespace quillmoor {
namespace {

// The application state lives for the whole process; the main window and
// everything it holds are gone before it is destroyed.
AppState g_app;

using SteadyClock = std::chrono::steady_clock;

class StartupTiming : public QObject {
 public:
  explicit StartupTiming(SteadyClock::time_point start) : start_(start) {}

  double Elapsed(SteadyClock::time_point at = SteadyClock::now()) const {
    return std::chrono::duration<double, std::milli>(at - start_).count();
  }
  void Step(std::string_view step) {
    std::fprintf(stderr, "%8.1f ms  %.*s\n", Elapsed(), static_cast<int>(step.size()), step.data());
  }
  // Watches every window of the program (installed on the application): the
  // first expose of the main window and then of the login dialog is when
  // each has been painted and flushed to the screen.
  void Watch(QWidget* main_window) { main_window_ = main_window; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = qobject_cast<QWindow*>(watched);
    if (event->type() == QEvent::Expose && window != nullptr && window->isExposed() &&
        main_window_ != nullptr) {
      const bool is_main = window == main_window_->windowHandle();
      const QWidget* login = LoginDialog::Current();
      const bool is_login = login != nullptr && window == login->windowHandle();
      if (is_main && !main_reported_) {
        main_reported_ = true;
        QTimer::singleShot(0, this, [this] { Step("main window shown"); });
      } else if (is_login && !login_reported_) {
        login_reported_ = true;
        QTimer::singleShot(0, this, [this] { Finish(); });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // The first screen is up: the program ends.
  void Finish() {
    Step("login dialog shown");
    std::fflush(stderr);
    TerminateNow();
  }

  SteadyClock::time_point start_;
  QWidget* main_window_ = nullptr;
  bool main_reported_ = false;
  bool login_reported_ = false;
};

// Answered before Qt starts, so that they work without a display.
constexpr char kUsage[] =
    "Usage: quillmoor [--folder DIR] [--classroom HOST:PORT] [--startup-timing]\n"
    "       quillmoor --help | --version\n"
    "\n"
    "Typing practice and typing tests: sign in, pick a course and type.\n"
    "\n"
    "  --folder DIR           run from the program folder DIR as it is\n"
    "  --classroom HOST:PORT  connect to the classroom server at HOST:PORT after the\n"
    "                         login, whatever set.ini says (not saved)\n"
    "  --startup-timing       print the time of each start-up step and end once the\n"
    "                         first screen is up\n"
    "  --help                 show this text\n"
    "  --version              show the version\n"
    "\n"
    "Installed, each user gets a program folder of their own in\n"
    "~/.local/share/quillmoor/; a school's defaults are in /etc/quillmoor/set.ini.\n";

// A desktop scale that leaves the screen less than 1024 x 768 of the
// program's pixels, on a screen that has more device pixels than that (1080p
// at 150 %, 1440p at 200 %), is lowered just enough: the program starts once
// more at the fitted scale, which Qt takes only before it starts.
void FitDesktopScale(char** argv) {
  constexpr const char* kFitted = "QUILLMOOR_SCALE_FITTED";
  if (std::getenv(kFitted) != nullptr) return;
  QtScreenControl screen;
  const double scale = screen.Scale();
  const double fitted = FittedScale(screen.Width(), screen.Height(), scale);
  if (fitted >= scale) return;
  const char* asked = std::getenv("QT_SCALE_FACTOR");
  const double factor = (asked != nullptr && std::atof(asked) > 0 ? std::atof(asked) : 1.0) * fitted / scale;
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", factor);
  setenv("QT_SCALE_FACTOR", text, 1);
  setenv(kFitted, "1", 1);
  std::fprintf(stderr, "quillmoor: the desktop scale %.3g leaves less than 1024x768; drawing at %.4g\n",
               scale, fitted);
  execv("/proc/self/exe", argv);
  // Not started again: go on at the desktop's scale.
}

}  // namespace
}  // namespace quillmoor

int main(int argc, char** argv) {
  using namespace quillmoor;
  const auto start = SteadyClock::now();
  bool timing = false;
  const char* classroom = nullptr;
  const char* folder = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("quillmoor %s\n", QUILLMOOR_VERSION);
      return 0;
    }
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--startup-timing") == 0) {
      timing = true;
    } else if (std::strcmp(argv[i], "--classroom") == 0) {
      classroom = i + 1 < argc ? argv[++i] : "";
    } else if (std::strncmp(argv[i], "--classroom=", 12) == 0) {
      classroom = argv[i] + 12;
    } else if (std::strcmp(argv[i], "--folder") == 0) {
      folder = i + 1 < argc ? argv[++i] : "";
    } else if (std::strncmp(argv[i], "--folder=", 9) == 0) {
      folder = argv[i] + 9;
    }
  }
  std::string server_host;
  int server_port = 0;
  if (classroom != nullptr && !ParseServerAddress(classroom, &server_host, &server_port)) {
    std::fprintf(stderr, "quillmoor: --classroom wants HOST:PORT (a port from 1 to 65535), not \"%s\"\n",
                 classroom);
    return 2;
  }
  if (folder != nullptr) {
    std::error_code ec;
    std::string path = folder[0] != '\0' ? std::filesystem::absolute(folder, ec).string() : "";
    if (path.empty()) {
      std::fprintf(stderr, "quillmoor: --folder wants a folder\n");
      return 2;
    }
    if (path.back() != '/') path += '/';
    g_app.SetAppFolder(Utf8ToGbk(path));
  }
  // Qt takes its own options out of argv; a start at another scale repeats
  // the command line as it was given.
  std::vector<char*> given(argv, argv + argc);
  given.push_back(nullptr);
  QApplication qt(argc, argv);
  FitDesktopScale(given.data());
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
  if (!ReportStartupProblem(g_app, prompter)) TerminateFailed();
  if (classroom != nullptr) g_app.Classroom().SetServer(ConnectMode::kFixedServer, server_host, server_port);
  prompter.SetParent(&window);
  if (timing) {
    timer.Watch(&window);
    qt.installEventFilter(&timer);
  }
  window.Run(hook);
  return 0;
}
