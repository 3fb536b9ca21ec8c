#pragma once

#include <QDialog>
#include <QEvent>
#include <QTimer>

#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "app/classroom_orders.h"
#include "app/end_requests.h"
#include "app/page_dispatch.h"
#include "app/practice_factory.h"
#include "net/discovery_listener.h"
#include "net/tcp_transport.h"
#include "pages/page_commands.h"
#include "store/function_record.h"

namespace quillmoor {

class AppState;
class HomePage;
class MenuPage;
class PracticeHost;
class Prompter;
class TeacherMessageBox;

// The server-found notice the discovery listener posts to the main window.
inline constexpr QEvent::Type kServerFoundEvent = static_cast<QEvent::Type>(0x802B);

// The full-screen window of the program: a frameless window over the screen's
// available area that holds exactly one page at a time in one of its three
// slots (home page, practice host, menu page), runs the supervision timer and
// owns the discovery listener. Closing ends its modal loop unless the
// classroom server drives practice (kServerDriven), which also refuses
// minimising. Enter and Escape never end it: a learner backing out of a drill
// with Escape stops on the home page, which leaves only by its exit button.
//
// Registers itself in the AppState for its lifetime; stops the listener before
// it goes. Holds the classroom connection's real socket and answers the
// server's orders for its lifetime.
class MainWindow : public QDialog, public PageSlots, public PageActions, public ClassroomWindow {
  Q_OBJECT
 public:
  // The one that exists, or null.
  static MainWindow* Current() { return current_; }

  using StepHook = std::function<void(std::string_view step)>;

  MainWindow(AppState& app, Prompter& prompter, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The window's initialisation: icon and title, shown over the available
  // area, MainClientRect, the screen pictures, the home page, the login
  // dialog, the discovery listener and the supervision timer, in this order.
  // `hook` hears the name of each step once it is done.
  void Initialise(const StepHook& hook = nullptr);
  // Initialise, then the modal loop; returns when the window closes.
  int Run(const StepHook& hook = nullptr);

  // The UDP port the listener binds while ConnectMode is kAnnounced (the discovery
  // port unless a test says 0).
  void SetDiscoveryPort(int port) { discovery_port_ = port; }
  // What the exit buttons and the server's quit order do (immediate
  // termination unless a test says otherwise).
  void SetTerminate(std::function<void()> terminate) { terminate_ = std::move(terminate); }

  // ClassroomWindow.
  void MaximiseMainWindow() override;
  void ShowLoginDialog() override;
  void EndProgram() override;
  // SIGTERM or the session manager's quit: the running exercise is saved (and
  // its result reported), then the program ends, locked or not.
  void EndOnRequest();
  void WhenPagesMayChange(std::function<void()> order) override;
  void AfterWaitingOrders(std::function<void()> order) override;
  void ShowTeacherMessage(int number, const std::string& text) override;
  // The teacher's message panel, null until a message came.
  TeacherMessageBox* MessageBox() const { return message_box_; }
  TcpTransport& ClassroomTransport() { return transport_; }

  // An entry of the menu page's list: a folder is shown in place, a practice
  // function is opened.
  // PageActions: what the home page and the menu page ask for.
  void ShowAboutBox() override;
  void MinimiseMainWindow() override;
  void TerminateNow() override;
  void Navigate(NavigationTarget target) override;
  void OpenPracticeFunction(int fid) override;
  void ShowScoreViewer() override;
  void ShowSettingsDialog() override;
  // Timer 8.
  void SupervisionTick();

  // PageSlots.
  void OpenHomePage(const FunctionRecord& node) override;
  void OpenMenuPage(int kind) override;
  int OpenPractice(const FunctionRecord& function) override;
  void CloseHomePage() override;
  void ClosePracticeHost() override;
  void CloseMenuPage() override;
  void CloseExercise() override;

  HomePage* ActiveHomePage() const { return home_page_; }
  PracticeHost* ActivePracticeHost() const { return practice_.host; }
  MenuPage* ActiveMenuPage() const { return menu_page_; }
  const QTimer& SupervisionTimer() const { return supervision_timer_; }
  const DiscoveryListener& Discovery() const { return discovery_; }
  // The node the menu page lists.
  const FunctionRecord& MenuNode() const;

 public slots:
  void accept() override;
  void reject() override;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static MainWindow* current_;
  QRect PageRect() const;
  // Pages may change when no event loop runs above the window's own, except
  // the login dialog's.
  bool PagesMayChange() const;
  void RunPendingOrders();
  void Open(NavigationTarget target);
  void FollowWindowSize(QSize size);
  void RefitPractice();
  void FollowConnectMode();

  AppState& app_;
  Prompter& prompter_;
  HomePage* home_page_ = nullptr;
  OpenedPractice practice_;  // the exercise page and its practice host
  MenuPage* menu_page_ = nullptr;
  TeacherMessageBox* message_box_ = nullptr;
  QTimer supervision_timer_;
  DiscoveryListener discovery_;
  int discovery_port_ = kDiscoveryPort;
  std::function<void()> terminate_;
  TcpTransport transport_;
  ClassroomOrders orders_;
  EndRequests end_requests_;
  std::deque<std::function<void()>> pending_orders_;
  int base_loop_level_ = 0;  // event loops running below the window's own
  QTimer order_retry_;
};

}  // namespace quillmoor
