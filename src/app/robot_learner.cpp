// robot_learner: the learner program with a robot at the keyboard, for the
// classroom's fault tests (src/classroom/classroom_chaos_test.py,
// scripts/classroom-chaos.sh). The real main window, pages, exercise page and
// TCP socket on a small program folder of its own; the robot logs in and types
// whatever exercise is open. Not a program a learner runs.
//
//   robot_learner --folder DIR --server HOST:PORT --code CODE --name NAME
//                 [--tick-ms MS] [--key-ms MS]
//
// DIR is made and keeps the learner's database (scores in ScoreInfo).
// --tick-ms adds supervision ticks at that period (the program's own come every
// 5 s), so a test can run the connection's schedule faster; --key-ms is the
// time between two keys (default 100). Prints "ready" once the window is up.
// Ends on SIGTERM like the program, saving the running exercise.
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/qt_screen.h"
#include "app/test_prompter.h"
#include "app/ui_test_fixture.h"
#include "exercise/exercise_page.h"
#include "net/classroom.h"
#include "net/server_address.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/gbk.h"
#include "records/login.h"
#include "typing/input_area.h"

namespace quillmoor {
namespace {

struct Options {
  std::string folder, host, code, name;
  int port = 0;
  int tick_ms = 0;
  int key_ms = 100;
};

bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const char* value = argv[i + 1];
    if (key == "--folder") {
      o->folder = value;
    } else if (key == "--server") {
      if (!ParseServerAddress(value, &o->host, &o->port)) return false;
    } else if (key == "--code") {
      o->code = value;
    } else if (key == "--name") {
      o->name = value;
    } else if (key == "--tick-ms") {
      o->tick_ms = std::atoi(value);
    } else if (key == "--key-ms") {
      o->key_ms = std::atoi(value);
    } else {
      return false;
    }
  }
  return !o->folder.empty() && o->port > 0 && !o->code.empty() && !o->name.empty();
}

// Mostly the right key, now and then a wrong one, so that no two runs are
// alike.
void PressNextKey(ExercisePage& page, std::mt19937& random) {
  const ByteString& text = page.MaterialText();
  const ReportRow now = page.CurrentReport();
  const int at = now.correct + now.wrong;
  if (text.Length() == 0) return;
  char key = text.Data()[at % text.Length()];
  if (random() % 8 == 0) key = key == 'x' ? 'y' : 'x';
  page.Area().KeyInput(static_cast<unsigned char>(key));
}

}  // namespace
}  // namespace quillmoor

int main(int argc, char** argv) {
  using namespace quillmoor;
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr,
                 "robot_learner: --folder DIR --server HOST:PORT --code CODE --name NAME [--tick-ms MS] "
                 "[--key-ms MS]\n");
    return 2;
  }
  QApplication qt(argc, argv);
  InstallFontSubstitutes();
  std::filesystem::create_directories(options.folder);
  if (options.folder.back() != '/') options.folder += '/';
  // The small catalogue of the window tests: FID 12 is an English article.
  MakeProgramFolderAt(options.folder, "ConnectMode=1\nServerIP=" + options.host +
                                          "\nServerPort=" + std::to_string(options.port) + "\n");
  AppState app;
  app.SetAppFolder(Utf8ToGbk(options.folder));
  QtScreenControl screen;
  ScriptedPrompter prompter;
  if (!app.Init(screen, prompter)) {
    std::fprintf(stderr, "robot_learner: the program folder %s does not open\n", options.folder.c_str());
    return 1;
  }
  MainWindow window(app, prompter);
  window.SetDiscoveryPort(0);
  LoginCanceller cancel_startup_login;
  // Once the window's own loop runs (the start-up login cancelled), the robot
  // logs in as the login dialog's 登录 does.
  QTimer::singleShot(0, &window, [&] {
    SubmitLogin(SessionContextOf(app), SystemClock(), prompter, options.code, Utf8ToGbk(options.name));
    std::printf("ready\n");
    std::fflush(stdout);
  });
  QTimer ticks;
  if (options.tick_ms > 0) {
    QObject::connect(&ticks, &QTimer::timeout, &window, &MainWindow::SupervisionTick);
    ticks.start(options.tick_ms);
  }
  std::mt19937 random(static_cast<unsigned>(std::hash<std::string>()(options.code)));
  QTimer keys;
  QObject::connect(&keys, &QTimer::timeout, [&] {
    ExercisePage* page = app.CurrentExercise();
    QWidget* modal = QApplication::activeModalWidget();
    if (page == nullptr || (modal != nullptr && modal != &window)) return;  // a question is open
    if (page->State() == ExerciseState::kIdle || page->State() == ExerciseState::kRunning)
      PressNextKey(*page, random);
  });
  keys.start(options.key_ms);
  return window.Run();
}
