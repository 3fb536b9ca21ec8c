#include "app/main_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

#include "app/about_box.h"
#include "app/app_state.h"
#include "app/placeholder_page.h"
#include "app/settings_dialog.h"
#include "app/supervision.h"
#include "app/termination.h"
#include "app/ui_steps.h"
#include "net/classroom.h"
#include "platform/gbk.h"
#include "store/catalogue.h"

namespace quillmoor {
namespace {

QString NodeTitle(const FunctionRecord& node) {
  if (node.Name[0] != '\0') return QString::fromStdString(GbkToUtf8(node.Name));
  if (node.ShortName[0] != '\0') return QString::fromStdString(GbkToUtf8(node.ShortName));
  if (node.FID == kHomePageFid) return QStringLiteral("Quillmoor");
  return QStringLiteral("%1").arg(node.FID);
}

QString ShortTitle(const FunctionRecord& node, const QString& fallback) {
  if (node.FID == kNoFunction) return fallback;
  if (node.ShortName[0] != '\0') return QString::fromStdString(GbkToUtf8(node.ShortName));
  return NodeTitle(node);
}

}  // namespace

MainWindow::MainWindow(AppState& app, Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), app_(app), prompter_(prompter),
      terminate_([] { TerminateNow(); }) {
  app_.main_window = this;
  supervision_timer_.setInterval(kSupervisionPeriodMs);
  connect(&supervision_timer_, &QTimer::timeout, this, &MainWindow::SupervisionTick);
  setAttribute(Qt::WA_NoSystemBackground);  // the pages paint everything
}

MainWindow::~MainWindow() {
  supervision_timer_.stop();
  discovery_.Stop();
  CloseAllPages(*this);
  if (app_.main_window == this) app_.main_window = nullptr;
}

void MainWindow::Initialise(const StepHook& hook) {
  auto done = [&hook](std::string_view step) {
    if (hook) hook(step);
  };
  setWindowIcon(AppIcon());
  done("icon");
  setWindowTitle(QStringLiteral("Quillmoor"));
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen != nullptr) setGeometry(screen->availableGeometry());
  setWindowState(Qt::WindowMaximized);
  show();
  done("shown");
  app_.MainClientRect = Rect{0, 0, width(), height()};
  done("client rect");
  PrepareScreenPictures(app_);
  done("screen pictures");
  OpenFunction(app_, *this, ReadPageNode(*app_.Database(), kHomePageFid), 0);
  done("home page");
  ShowLoginDialog(app_, this);
  done("login dialog");
  discovery_.Start(app_, [this] { QCoreApplication::postEvent(this, new QEvent(kServerFoundEvent)); },
                   discovery_port_);
  done("discovery listener");
  supervision_timer_.start();
  done("supervision timer");
}

int MainWindow::Run(const StepHook& hook) {
  Initialise(hook);
  return exec();
}

void MainWindow::accept() {}  // Enter does nothing

void MainWindow::reject() {
  if (app_.ControlState == kServerDriven) return;
  QDialog::reject();
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == kServerFoundEvent) {
    ConnectToServer(app_);
    return true;
  }
  return QDialog::event(event);
}

void MainWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) &&
      app_.ControlState == kServerDriven) {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
  }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const QRect area(QPoint(0, 0), event->size());
  if (home_page_ != nullptr) home_page_->setGeometry(area);
  if (practice_host_ != nullptr) practice_host_->setGeometry(area);
}

void MainWindow::SupervisionTick() { SupervisionStep(app_); }

void MainWindow::ShowAboutBox() {
  AboutBox box(this);
  box.exec();
}

void MainWindow::Open(NavigationTarget target) { OpenTarget(app_, *this, target); }

void MainWindow::OnPageCommand(int command) {
  if (command == 8) {
    if (practice_host_ != nullptr) {
      LeaveExercise();
    } else if (menu_page_ != nullptr) {
      Open(MenuBackTarget(menu_node_));
    }
    return;
  }
  if (!HomeButtonAllowed(command, app_.ControlState)) return;
  switch (command) {
    case 0:
      ShowAboutBox();
      break;
    case 1:
      showMinimized();
      break;
    case 2:
      terminate_();
      break;
    case 4:
    case 5:
      Open(HomeButtonTarget(command));
      break;
    case 6:
      ShowScoreViewer(app_, this);
      break;
    case 7:
      LaunchSettingsDialog(app_, prompter_, this);
      break;
    default:
      break;
  }
}

void MainWindow::LeaveExercise() {
  // Pausing the run while the question is open, and stopping it on Yes, are
  // the exercise page's; the placeholder host has no run.
  if (!ConfirmLeaveExercise(app_, prompter_)) return;
  Open(ExerciseExitTarget(app_.CurrentFunction));
}

void MainWindow::OnMenuEntry(int index) {
  if (index < 0 || index >= static_cast<int>(menu_items_.size())) return;
  const FunctionRecord item = menu_items_[static_cast<size_t>(index)];
  if (item.Flag == 0) {
    ShowMenuNode(item.FID);
  } else {
    OpenFunction(app_, *this, ReadNode(*app_.Database(), item.FID), 0);
  }
}

PlaceholderPage* MainWindow::MakePage(const QString& title, bool with_home_commands) {
  auto* page = new PlaceholderPage(title, this);
  if (with_home_commands) {
    const FunctionRecord english = ReadNode(*app_.Database(), 1);
    const FunctionRecord chinese = ReadNode(*app_.Database(), 2);
    page->AddCommand(4, ShortTitle(english, QStringLiteral("课程一")));
    page->AddCommand(5, ShortTitle(chinese, QStringLiteral("课程二")));
    page->AddCommand(6, QStringLiteral("成绩查看"));
    page->AddCommand(7, QStringLiteral("系统设置"));
    page->AddCommand(0, QStringLiteral("关于"));
    page->AddCommand(1, QStringLiteral("最小化"));
    page->AddCommand(2, QStringLiteral("退出"));
  }
  connect(page, &PlaceholderPage::commandPressed, this, &MainWindow::OnPageCommand, Qt::QueuedConnection);
  connect(page, &PlaceholderPage::entryChosen, this, &MainWindow::OnMenuEntry, Qt::QueuedConnection);
  const Rect& r = app_.MainClientRect;
  page->setGeometry(r.Width() > 0 ? QRect(r.left, r.top, r.Width(), r.Height()) : rect());
  return page;
}

void MainWindow::OpenHomePage(const FunctionRecord& node) {
  home_page_ = MakePage(NodeTitle(node), true);
  home_page_->show();
}

void MainWindow::OpenMenuPage(int kind) {
  menu_page_ = MakePage(QString(), true);
  menu_page_->AddCommand(8, QStringLiteral("返回"));
  ShowMenuNode(kind);
  menu_page_->show();
  menu_page_->setFocus();
}

void MainWindow::ShowMenuNode(int fid) {
  menu_node_ = ReadNode(*app_.Database(), fid);
  menu_items_.clear();
  ReadChildren(*app_.Database(), fid, &menu_items_);
  std::vector<QString> entries;
  for (const FunctionRecord& item : menu_items_) entries.push_back(NodeTitle(item));
  menu_page_->ShowEntries(ShortTitle(menu_node_, QString()), entries);
}

int MainWindow::OpenPractice(const FunctionRecord& function) {
  practice_host_ = MakePage(NodeTitle(function), false);
  practice_host_->AddCommand(8, QStringLiteral("退出"));
  practice_host_->show();
  return 1;
}

void MainWindow::CloseHomePage() {
  delete home_page_;
  home_page_ = nullptr;
}

void MainWindow::ClosePracticeHost() {
  delete practice_host_;
  practice_host_ = nullptr;
}

void MainWindow::CloseMenuPage() {
  delete menu_page_;
  menu_page_ = nullptr;
  menu_items_.clear();
}

// The exercise page itself comes with the exercise subsystem; until then no
// practice function has one.
void MainWindow::CloseExercise() { app_.CurrentExercise = nullptr; }

}  // namespace quillmoor
