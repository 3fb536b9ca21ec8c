#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/qt_screen.h"
#include "app/test_prompter.h"
#include "foundation/db_connection.h"
#include "platform/fake_clock.h"
#include "platform/gbk.h"
#include "platform/temp_folder.h"
#include "records/login_dialog.h"
#include "store/schema.h"

namespace quillmoor {

// A program folder for window tests: set.ini naming q.db, and q.db with the
// schema and a small catalogue (home page, two course families, a folder and
// practice functions).
// `folder` is a UTF-8 path ending in '/'.
inline void MakeProgramFolderAt(const std::string& folder, const std::string& ini_extra = "") {
  std::ofstream(folder + "set.ini", std::ios::binary) << "[QUILLMOOR]\nDBName=q.db\n" + ini_extra;
  const std::string db_path = Utf8ToGbk(folder + "q.db");
  CreateDatabaseFile(db_path);
  DbConnection db;
  db.Open("Provider=SQLite;Data Source=" + db_path);
  CreateSchema(db);
  struct Node {
    int fid;
    const char* name;
    const char* short_name;
    int parent;
    int flag;
    int main_mode;
  } nodes[] = {
      {0, "首页", "首页", 0, 0, 0},         {1, "英文练习", "英文", 0, 0, 0},
      {2, "中文练习", "中文", 0, 0, 0},     {11, "指法练习", "指法", 1, 0, 0},
      {12, "英文文章", "文章", 1, 1, 1},    {13, "服务器练习", "服务器", 1, 1, 2},
      {111, "基本键位", "基本", 11, 1, 1},
  };
  for (const Node& n : nodes) {
    db.Execute("INSERT INTO [SysFunctions] ([FID],[Name],[ShortName],[ParentId],[RootId],[Flag],[MainMode]) "
               "VALUES (?,?,?,?,?,?,?)",
               {n.fid, Gbk(n.name), Gbk(n.short_name), n.parent, 1, n.flag, n.main_mode});
  }
}

inline void MakeProgramFolder(const TempFolder& folder, const std::string& ini_extra = "") {
  MakeProgramFolderAt(folder.Path(), ini_extra);
}

// Runs `action` on the first visible top-level widget of type T once the
// event loop gets to it (for modal dialogs, which block the test's thread).
template <typename T>
void WhenShown(std::function<void(T*)> action) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, action] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* t = qobject_cast<T*>(w); t != nullptr && t->isVisible()) {
        poll->stop();
        poll->deleteLater();
        action(t);
        return;
      }
    }
  });
  poll->start();
}

// While it lives, every login dialog that shows is cancelled at once, so that
// the start-up login (modal) does not block a window test.
class LoginCanceller {
 public:
  LoginCanceller() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [] {
      if (LoginDialog* d = LoginDialog::Current(); d != nullptr && d->isVisible()) d->reject();
    });
    timer_.start();
  }

 private:
  QTimer timer_;
};

// The whole program as a window test runs it: the application state on a
// program folder and its main window, initialised with the start-up login
// cancelled, the window's terminations counted instead of ending the process.
struct TestProgram {
  // The state on the folder (UTF-8) and the window, not yet initialised.
  // False when the state does not initialise.
  bool Prepare(const std::string& folder) {
    app.SetAppFolder(Utf8ToGbk(folder));
    if (!app.Init(screen, prompter)) return false;
    window = std::make_unique<MainWindow>(app, prompter);
    window->SetDiscoveryPort(0);  // any free port: tests run side by side
    window->SetTerminate([this] { ++terminations; });
    return true;
  }
  // Prepare, then the window's initialisation.
  bool Open(const std::string& folder) {
    if (!Prepare(folder)) return false;
    window->Initialise();
    return true;
  }

  // A test that wants to see the login dialog resets it.
  std::unique_ptr<LoginCanceller> login_canceller = std::make_unique<LoginCanceller>();
  AppState app;
  QtScreenControl screen;
  ScriptedPrompter prompter;
  FakeClock clock;
  std::unique_ptr<MainWindow> window;
  int terminations = 0;
};

inline void ProcessEvents() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace quillmoor
