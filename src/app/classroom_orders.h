#pragma once

#include <functional>
#include <string>

#include "net/server_orders.h"

namespace quillmoor {

class AppState;
class PageSlots;
class Prompter;

// What the classroom's orders ask of the windows; the main window implements it.
class ClassroomWindow {
 public:
  virtual ~ClassroomWindow() = default;
  virtual void MaximiseMainWindow() = 0;
  // The login dialog, modal (the one that exists is shown instead), opened
  // once the order that asks for it has returned: its loop must not run
  // inside the socket's read handler, which would leave the server's replies
  // unread until it closed.
  virtual void ShowLoginDialog() = 0;
  // Ends the process at once with exit code 0, after handing what the socket
  // still holds to the system.
  virtual void EndProgram() = 0;
  // Runs an order that may change or destroy the open page: at once, or,
  // while a question or dialog holds a modal loop whose caller could find its
  // page gone, after closing those and once their loops have ended. Orders
  // run in the order they were given.
  virtual void WhenPagesMayChange(std::function<void()> order) = 0;
  // Runs an order that leaves the pages as they are (a report, a repeated
  // lock) at once, closing no question; while other orders wait it joins
  // them as WhenPagesMayChange.
  virtual void AfterWaitingOrders(std::function<void()> order) = 0;
  // Shows the teacher's message (GBK) over whatever is open, taking neither
  // the keyboard nor the page, until the learner acknowledges it; a newer
  // message replaces the one shown.
  virtual void ShowTeacherMessage(int /*number*/, const std::string& /*text*/) {}
};

// One row of the table of allowed ControlState changes: whether the change is
// made and whether the home page opens with it.
struct ControlChange {
  bool allowed = false;
  bool open_home = false;
};
// From state `from` to `to`: 0→1 and 1→0 keep the page; 0→2, 1→2, 2→0 and
// 2→1 open the home page; the same state changes nothing.
ControlChange ControlTransition(ControlState from, ControlState to);

// Makes `state` the ControlState when the table allows it, opening the home
// page where it says so.
void SetControlState(AppState& app, PageSlots& slots, ControlState state);

// A running or paused exercise is stopped quietly, which saves its score
// (and reports the result while the classroom is in use), so that nothing
// the server orders loses the learner's current run.
void SaveRunningExercise(AppState& app);

// The program's answers to the classroom server. Login reply: accepted
// (ServerLoginState 2) or refused (-1, the connection closed, then the
// message; no reconnection until the next login). Control: 2 maximises the
// main window, then SetControlState. Assignment: kept with its text, the
// window maximised, its function opened, a progress report sent. Report
// request: a progress report. Drill blocks that come with an assignment
// become the server copies the drills start from. Quit: the running
// exercise saved, the program ended. Log out: the running exercise saved, disconnected, the home page,
// the login dialog. Collect: the running exercise ended as F10 and Yes end
// it. Teacher's message: shown at once, whatever the page or dialog, until
// acknowledged. Every navigation first saves the running exercise. All but the login
// and its reply wait, in order, until pages may change; a report request and
// a control order that keeps the page close no question.
class ClassroomOrders : public ServerOrders {
 public:
  ClassroomOrders(AppState& app, PageSlots& pages, Prompter& prompter, ClassroomWindow& window)
      : app_(app), slots_(pages), prompter_(prompter), window_(window) {}

  void Connected() override;
  void LoginReply(int flag, const std::string& other_address) override;
  void Control(ControlState state) override;
  void Assignment(const AssignmentBlock& block, const std::string& text,
                  const std::optional<DrillSettingsBlocks>& drills) override;
  void ReportRequest() override;
  void Quit() override;
  void LogOut() override;
  void AcknowledgesResults() override;
  void ResultStored(const ReportRow& row) override;
  void KeyStatsRequest() override;
  void Collect() override;
  void TeacherMessage(int number, const std::string& text) override;

 private:
  AppState& app_;
  PageSlots& slots_;
  Prompter& prompter_;
  ClassroomWindow& window_;
};

// The learner has read the teacher's message `number`: the server hears so
// while the program is signed in to it.
void AcknowledgeTeacherMessage(AppState& app, int number);

// The messages of a refused login (GBK): -2 names the other client's address.
std::string LoginRefusalMessage(int flag, const std::string& other_address);

}  // namespace quillmoor
