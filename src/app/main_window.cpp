#include "app/main_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QResizeEvent>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include "app/about_box.h"
#include "app/app_state.h"
#include "app/settings_dialog.h"
#include "app/supervision.h"
#include "app/teacher_message_box.h"
#include "app/termination.h"
#include "app/ui_steps.h"
#include "exercise/exercise_page.h"
#include "exercise/practice_host.h"
#include "net/classroom.h"
#include "pages/home_page.h"
#include "pages/menu_page.h"
#include "platform/gbk.h"
#include "platform/memory.h"
#include "records/login_dialog.h"
#include "skin/screen_layout.h"
#include "skin/screen_pictures.h"
#include "skin/skin_catalogue.h"
#include "store/catalogue.h"

namespace quillmoor {

MainWindow* MainWindow::current_ = nullptr;
MainWindow::MainWindow(AppState& app, Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint),
      app_(app),
      prompter_(prompter),
      terminate_([] { quillmoor::TerminateNow(); }),
      transport_(app.Classroom().Socket()),
      orders_(app, *this, prompter, *this),
      end_requests_([this] { EndOnRequest(); }) {
  current_ = this;
  base_loop_level_ = QThread::currentThread()->loopLevel();
  order_retry_.setSingleShot(true);
  order_retry_.setInterval(10);
  connect(&order_retry_, &QTimer::timeout, this, &MainWindow::RunPendingOrders);
  app_.Classroom().Socket().SetTransport(&transport_);
  app_.Classroom().Socket().SetOrders(&orders_);
  supervision_timer_.setInterval(kSupervisionPeriodMs);
  connect(&supervision_timer_, &QTimer::timeout, this, &MainWindow::SupervisionTick);
  setAttribute(Qt::WA_NoSystemBackground);  // the pages paint everything
}

MainWindow::~MainWindow() {
  supervision_timer_.stop();
  discovery_.Stop();
  CloseAllPages(*this);
  ClientSocket& socket = app_.Classroom().Socket();
  if (socket.Transport() == &transport_) {
    socket.Close();
    socket.SetTransport(nullptr);
  }
  socket.SetOrders(nullptr);
  if (current_ == this) current_ = nullptr;
}

void MainWindow::MaximiseMainWindow() {
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
  show();
  raise();
}

void MainWindow::ShowLoginDialog() {
  QTimer::singleShot(0, this, [this] { quillmoor::ShowLoginDialog(app_, this); });
}

void MainWindow::EndProgram() {
  transport_.Flush();
  terminate_();
}

void MainWindow::EndOnRequest() {
  SaveRunningExercise(app_);
  EndProgram();
}

void MainWindow::ShowTeacherMessage(int number, const std::string& text) {
  if (message_box_ == nullptr) {
    message_box_ = new TeacherMessageBox(this, [this](int read) { AcknowledgeTeacherMessage(app_, read); });
  }
  message_box_->ShowMessage(number, text);
}

bool MainWindow::PagesMayChange() const {
  const int level = QThread::currentThread()->loopLevel();
  if (level <= base_loop_level_) return true;
  return level == base_loop_level_ + 1 && qobject_cast<LoginDialog*>(QApplication::activeModalWidget()) != nullptr;
}

void MainWindow::WhenPagesMayChange(std::function<void()> order) {
  pending_orders_.push_back(std::move(order));
  if (pending_orders_.size() == 1) RunPendingOrders();
}

void MainWindow::AfterWaitingOrders(std::function<void()> order) {
  if (pending_orders_.empty()) {
    order();
  } else {
    WhenPagesMayChange(std::move(order));
  }
}

void MainWindow::RunPendingOrders() {
  while (!pending_orders_.empty()) {
    if (!PagesMayChange()) {
      // A question or dialog over a page is open: the server's order closes
      // it (as its No or Cancel) and runs once its loop has returned.
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog != nullptr && dialog != this && dialog->isVisible() && qobject_cast<LoginDialog*>(w) == nullptr &&
            dialog->windowModality() != Qt::NonModal) {
          dialog->reject();
        }
      }
      order_retry_.start();
      return;
    }
    std::function<void()> order = std::move(pending_orders_.front());
    pending_orders_.pop_front();
    order();
  }
}

namespace {

// Once the page that opened has been drawn and the one it replaced deleted,
// the pictures both composed are freed: their pages go back to the system,
// and so do the font pages its text was drawn from.
void ReturnFreeMemorySoon() {
  constexpr int kAfterPageMs = 500;
  QTimer::singleShot(kAfterPageMs, [] {
    ReturnFreeMemory();
    ReleaseFontPages();
  });
}

// Shows the window and handles its first expose at once (for at most 200 ms),
// which paints it: its picture is on the screen before anything that comes
// after it in the start-up is made.
void ShowPainted(QWidget* window) {
  window->show();
  QElapsedTimer waited;
  waited.start();
  while (window->windowHandle() != nullptr && !window->windowHandle()->isExposed() && waited.elapsed() < 200) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

}  // namespace

void MainWindow::Initialise(const StepHook& hook) {
  auto done = [&hook](std::string_view step) {
    if (hook) hook(step);
  };
  setWindowTitle(QStringLiteral("Quillmoor"));
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen != nullptr) setGeometry(screen->availableGeometry());
  setWindowState(Qt::WindowMaximized);
  // The window's size is known before it is shown, so the home page is built
  // first and painted in the window's first expose: the window never stands
  // empty on the screen.
  app_.SetMainClientRect(Rect{0, 0, width(), height()});
  done("client rect");
  PrepareScreenPictures(app_);
  done("screen pictures");
  OpenFunction(app_, *this, ReadPageNode(*app_.Database(), kHomePageFid), 0);
  done("home page");
  ShowPainted(this);
  FollowWindowSize(this->size());
  done("shown");
  // The code tables are read by the pages that need them (exercise_page.cpp).
  // The window shows without its icon first, since the learner sees the icon
  // only in the task bar.
  setWindowIcon(AppIcon(GbkToUtf8(app_.AppFolder())));
  done("icon");
  quillmoor::ShowLoginDialog(app_, this);
  done("login dialog");
  FollowConnectMode();
  done("discovery listener");
  supervision_timer_.start();
  done("supervision timer");
}

int MainWindow::Run(const StepHook& hook) {
  Initialise(hook);
  ++base_loop_level_;  // the window's own modal loop
  const int result = exec();
  --base_loop_level_;
  return result;
}

void MainWindow::accept() {}  // Enter does nothing

void MainWindow::reject() {
  if (app_.Classroom().ControlState() == ControlState::kServerDriven) return;
  QDialog::reject();
}

// The dialog's Escape would reject it, ending the program under the learner's
// fingers; the pages and the practice host act on Escape themselves.
void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == kServerFoundEvent) {
    app_.Classroom().Connect();
    FollowConnectMode();
    return true;
  }
  return QDialog::event(event);
}

void MainWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) &&
      app_.Classroom().ControlState() == ControlState::kServerDriven) {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
  }
}

// The desktop decides the window's size: a panel, a compositor that
// configures the window after it is shown, a screen that changes. Pages opened
// later are laid out for what the window has now; the open page follows.
void MainWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FollowWindowSize(event->size());
}

// A Wayland compositor may size the window in the middle of its showing,
// where Qt sends no resize event: the window's size is looked at again once
// it shows.
void MainWindow::FollowWindowSize(QSize size) {
  const QRect area(QPoint(0, 0), size);
  const Rect& client = app_.MainClientRect();
  const bool changed = client.Width() > 0 && (client.Width() != area.width() || client.Height() != area.height());
  if (changed) {
    app_.SetMainClientRect(Rect{0, 0, area.width(), area.height()});
    // An open input area keeps its own copies of the pictures it shows.
    ProgramScreenPictures().PrepareLayoutBackgrounds(ProgramSkin(), PracticeRect(app_.MainClientRect(), ProgramSkin()));
  }
  if (home_page_ != nullptr) home_page_->setGeometry(area);
  if (menu_page_ != nullptr) menu_page_->setGeometry(area);
  if (changed && practice_.host != nullptr) RefitPractice();
  if (message_box_ != nullptr) message_box_->KeepOnTop();
}

// An exercise's rows, keyboard and drill are made for the window's size, so a
// practice that has not begun is opened again for the new one; a run in
// progress, or one the classroom server drives, keeps what it typed and has
// its frame, rows and keyboard guide placed for the new size.
void MainWindow::RefitPractice() {
  ExercisePage* page = practice_.page.get();
  if (page == nullptr) return;
  if (app_.Classroom().ControlState() == ControlState::kServerDriven ||
      page->State() != ExerciseState::kIdle) {
    practice_.host->setGeometry(PageRect());
    return;
  }
  QMetaObject::invokeMethod(
      this,
      [this, fid = app_.CurrentFunction().FID] {
        if (practice_.host == nullptr || practice_.page == nullptr || app_.CurrentFunction().FID != fid ||
            practice_.page->State() != ExerciseState::kIdle || !PagesMayChange()) {
          return;
        }
        OpenFunction(app_, *this, app_.CurrentFunction(), 0);
      },
      Qt::QueuedConnection);
}

void MainWindow::SupervisionTick() {
  SupervisionStep(app_);
  FollowConnectMode();
}

// Only ConnectMode::kAnnounced uses what the listener hears (an announced server), so
// the UDP port is bound only in that mode: it starts when the settings choose
// it and stops once a server was taken (mode 1) or another mode is set.
void MainWindow::FollowConnectMode() {
  const bool wanted = app_.Classroom().ConnectMode() == ConnectMode::kAnnounced;
  if (wanted && !discovery_.IsListening()) {
    discovery_.Stop();
    discovery_.Start(
        app_.Classroom(), [this] { QCoreApplication::postEvent(this, new QEvent(kServerFoundEvent)); },
        discovery_port_);
  } else if (!wanted && discovery_.IsListening()) {
    discovery_.Stop();
  }
}

void MainWindow::ShowAboutBox() {
  AboutBox box(windowIcon(), this);
  box.exec();
}

void MainWindow::Open(NavigationTarget target) { OpenTarget(app_, *this, target); }

QRect MainWindow::PageRect() const {
  const Rect& r = app_.MainClientRect();
  return r.Width() > 0 ? QRect(r.left, r.top, r.Width(), r.Height()) : rect();
}

void MainWindow::OpenHomePage(const FunctionRecord&) {
  home_page_ = new HomePage(SessionContextOf(app_), ProgramSkin(), *this, this);
  home_page_->setGeometry(PageRect());
  home_page_->show();
  home_page_->setFocus();
  if (message_box_ != nullptr) message_box_->KeepOnTop();
  ReturnFreeMemorySoon();
}

void MainWindow::OpenMenuPage(int kind) {
  menu_page_ = new MenuPage(SessionContextOf(app_), ProgramSkin(), *this, this);
  menu_page_->setGeometry(PageRect());
  menu_page_->CreateMenuPage(kind);
  menu_page_->show();
  menu_page_->setFocus();
  if (message_box_ != nullptr) message_box_->KeepOnTop();
  ReturnFreeMemorySoon();
}

const FunctionRecord& MainWindow::MenuNode() const {
  static const FunctionRecord kNone;
  return menu_page_ != nullptr ? menu_page_->Model().Node() : kNone;
}

void MainWindow::MinimiseMainWindow() { showMinimized(); }
void MainWindow::TerminateNow() { terminate_(); }
void MainWindow::Navigate(NavigationTarget target) { Open(target); }
void MainWindow::OpenPracticeFunction(int fid) {
  OpenFunction(app_, *this, ReadNode(*app_.Database(), fid), 0);
}
void MainWindow::ShowScoreViewer() { quillmoor::ShowScoreViewer(app_, this); }
void MainWindow::ShowSettingsDialog() { LaunchSettingsDialog(app_, prompter_, this); }

int MainWindow::OpenPractice(const FunctionRecord& function) {
  const int result =
      quillmoor::OpenPracticeFunction(app_, ProgramSkin(), prompter_, *this, this, function, &practice_);
  if (message_box_ != nullptr) message_box_->KeepOnTop();
  ReturnFreeMemorySoon();
  return result;
}

void MainWindow::CloseHomePage() {
  delete home_page_;
  home_page_ = nullptr;
}

void MainWindow::ClosePracticeHost() {
  delete practice_.host;
  practice_.host = nullptr;
}

void MainWindow::CloseMenuPage() {
  delete menu_page_;
  menu_page_ = nullptr;
}

void MainWindow::CloseExercise() { practice_.Close(app_); }

}  // namespace quillmoor
