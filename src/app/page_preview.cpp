// page_preview: shows the home page and the course menu page of a program
// folder in a 1024x768 window, with the navigation between them, for looking
// at the skin (scripts/screenshots.sh) and timing the first picture.
//
//   page_preview --folder DIR [--menu NODE] [--open FOLDER_FID] [--hover INDEX] [--timing]
//   page_preview --folder DIR --backgrounds OUT_DIR
//
// --menu opens the menu page of NODE instead of the home page, --open then
// shows the folder FOLDER_FID in place, --hover moves the pointer over item
// INDEX. --timing prints the milliseconds from the start of main to the first
// painted home page with the whole skin loaded (tables, radical pictures and
// layout backgrounds), and the wall clock then, and quits. --backgrounds
// writes the ten layout backgrounds as background-K.png and quits.
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "foundation/db_connection.h"
#include "pages/home_page.h"
#include "pages/menu_page.h"
#include "pages/page_commands.h"
#include "platform/fonts.h"
#include "platform/gbk.h"
#include "skin/screen_layout.h"
#include "skin/screen_pictures.h"
#include "skin/skin_catalogue.h"
#include "store/catalogue.h"

namespace quillmoor {
namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The main window's part: one page at a time, replaced on navigation.
class PreviewWindow : public QWidget, public PageActions {
 public:
  PreviewWindow(AppState& app, const SkinCatalogue& skin) : app_(app), skin_(skin) {
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_NoSystemBackground);
  }

  void ShowAboutBox() override { std::fprintf(stderr, "about box\n"); }
  void MinimiseMainWindow() override { showMinimized(); }
  void TerminateNow() override { QApplication::quit(); }
  void Navigate(NavigationTarget target) override {
    app_.SetCurrentFunction(ReadPageNode(*app_.Database(), target.fid));
    if (target.fid == kMenuPageFid) {
      OpenMenu(target.kind);
    } else {
      OpenHome();
    }
  }
  void OpenPracticeFunction(int fid) override {
    const FunctionRecord f = ReadNode(*app_.Database(), fid);
    std::fprintf(stderr, "practice function %d %s\n", fid, GbkToUtf8(f.Name).c_str());
  }
  void ShowScoreViewer() override { std::fprintf(stderr, "score viewer\n"); }
  void ShowSettingsDialog() override { std::fprintf(stderr, "settings dialog\n"); }

  QWidget* OpenHome() {
    page_.reset();
    app_.SetCurrentFunction(ReadPageNode(*app_.Database(), kHomePageFid));
    page_ = std::make_unique<HomePage>(SessionContextOf(app_), skin_, *this, this);
    page_->show();
    return page_.get();
  }
  MenuPage* OpenMenu(int node) {
    page_.reset();
    app_.SetCurrentFunction(ReadPageNode(*app_.Database(), kMenuPageFid));
    auto menu = std::make_unique<MenuPage>(SessionContextOf(app_), skin_, *this, this);
    menu->CreateMenuPage(node);
    MenuPage* result = menu.get();
    page_ = std::move(menu);
    page_->show();
    page_->setFocus();
    return result;
  }

 private:
  AppState& app_;
  const SkinCatalogue& skin_;
  std::unique_ptr<QWidget> page_;
};

// Reports the first paint of the page, once the paint has finished.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(Clock::time_point start) : start_(start) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QTimer::singleShot(0, [this] {
        const auto epoch = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        std::printf("home page painted %.1f ms after start (wall clock %lld us)\n", MsSince(start_),
                    static_cast<long long>(epoch.count()));
        std::fflush(stdout);
        QApplication::quit();
      });
    }
    return false;
  }

 private:
  Clock::time_point start_;
  bool seen_ = false;
};

int IntArg(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
  }
  return fallback;
}

}  // namespace
}  // namespace quillmoor

int main(int argc, char** argv) {
  using namespace quillmoor;
  const auto start = Clock::now();
  std::string folder;
  bool timing = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) folder = argv[i + 1];
    if (std::strcmp(argv[i], "--timing") == 0) timing = true;
  }
  if (folder.empty()) {
    std::fprintf(stderr, "page_preview: --folder DIR (a program folder) is required\n");
    return 2;
  }
  if (folder.back() != '/') folder += '/';
  QApplication qt(argc, argv);
  InstallFontSubstitutes();

  AppState app;
  app.SetAppFolder(Utf8ToGbk(folder));
  app.SetSkinMode(2);
  app.LoadSettings();
  app.SetDatabase(std::make_unique<DbConnection>());
  app.Database()->Open(app.UserSettings().ConnectionString);
  SkinCatalogue skin(app.AppFolder(), app.SkinMode());
  skin.LoadButtonImageTable();
  skin.LoadPositionTable();
  ProgramScreenPictures().PrepareRadicalPictures(skin);

  PreviewWindow window(app, skin);
  window.setGeometry(0, 0, 1024, 768);
  window.show();
  app.SetMainClientRect(Rect{0, 0, window.width(), window.height()});
  ProgramScreenPictures().PrepareLayoutBackgrounds(skin, PracticeRect(app.MainClientRect(), skin));
  if (timing) std::printf("skin loaded %.1f ms after start\n", MsSince(start));
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--backgrounds") != 0) continue;
    for (int k = 0; k < kLayoutBackgroundCount; ++k) {
      ProgramScreenPictures().Background(k).save(QString("%1/background-%2.png").arg(argv[i + 1]).arg(k));
    }
    return 0;
  }

  const int menu = IntArg(argc, argv, "--menu", -1);
  FirstPaint first_paint(start);
  if (menu < 0) {
    QWidget* home = window.OpenHome();
    if (timing) home->installEventFilter(&first_paint);
  } else {
    MenuPage* page = window.OpenMenu(menu);
    const int open = IntArg(argc, argv, "--open", -1);
    if (open >= 0) page->ShowNode(open);
    const int hover = IntArg(argc, argv, "--hover", -1);
    if (hover >= 0) {
      const QPoint p = ToQRect(page->Model().ItemRect(hover)).center();
      QCursor::setPos(window.mapToGlobal(p));
      QTimer::singleShot(100, page, [page, p] {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(page->mapToGlobal(p)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(page, &move);
      });
    }
  }
  return qt.exec();
}
