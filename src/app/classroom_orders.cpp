#include "app/classroom_orders.h"

#include "app/app_state.h"
#include "app/page_dispatch.h"
#include "exercise/exercise_page.h"
#include "foundation/db_connection.h"
#include "net/protocol.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "store/catalogue.h"
#include "store/navigation.h"

namespace quillmoor {
namespace {

void OpenHome(AppState& app, PageSlots& slots) {
  SaveRunningExercise(app);
  OpenFunction(app, slots, ReadPageNode(*app.Database(), kHomePageFid), 0);
}

}  // namespace

ControlChange ControlTransition(ControlState from, ControlState to) {
  if (from == to) return {};
  // Only the change between 0 and 1 leaves the page as it is.
  return {true, from == ControlState::kServerDriven || to == ControlState::kServerDriven};
}

void SetControlState(AppState& app, PageSlots& slots, ControlState state) {
  const ControlChange change = ControlTransition(app.Classroom().ControlState(), state);
  if (!change.allowed) return;
  // Saved under the state it ran in: a release (2 to 0) would otherwise stop
  // it with the classroom no longer in use, and its result never reported.
  if (change.open_home) SaveRunningExercise(app);
  app.Classroom().SetControlState(state);
  if (change.open_home) OpenHome(app, slots);
}

void SaveRunningExercise(AppState& app) {
  ExercisePage* page = app.CurrentExercise();
  if (page == nullptr) return;
  if (page->State() == ExerciseState::kRunning || page->State() == ExerciseState::kPaused) page->Stop(true);
}

std::string LoginRefusalMessage(int flag, const std::string& other_address) {
  if (flag == kLoginNameInUse) {
    return Gbk("IP为") + other_address + Gbk("的用户已经使用该ID登录，与服务器的连接断开");
  }
  return Gbk("登录服务器失败,请更换用户名重新登录");
}

void ClassroomOrders::Connected() {
  ClassroomState& room = app_.Classroom();
  room.Socket().Send(kCmdLogin, LoginRequest(app_.Login().LoginCode, app_.Login().LoginId));
  room.SetServerLoginState(1);
}

void ClassroomOrders::LoginReply(int flag, const std::string& other_address) {
  ClassroomState& room = app_.Classroom();
  if (flag >= 0) {
    room.SetServerLoginState(2);
    return;
  }
  // The learner reads why first; the connection closes once the message is
  // answered. Meanwhile nothing reconnects (-1), and what the server sends is
  // held by the receiving loop this reply came from and dropped with the
  // connection.
  room.SetServerLoginState(-1);
  prompter_.Ask(LoginRefusalMessage(flag, other_address), Prompter::Buttons::kOk);
  room.Disconnect();
}

void ClassroomOrders::Control(ControlState state) {
  auto order = [this, state] {
    if (state == ControlState::kServerDriven) window_.MaximiseMainWindow();
    SetControlState(app_, slots_, state);
  };
  // A repeated lock or a change between free and monitored practice keeps
  // the page, so it needs no question closed.
  if (ControlTransition(app_.Classroom().ControlState(), state).open_home) {
    window_.WhenPagesMayChange(order);
  } else {
    window_.AfterWaitingOrders(order);
  }
}

void ClassroomOrders::Assignment(const AssignmentBlock& block, const std::string& text,
                                 const std::optional<DrillSettingsBlocks>& drills) {
  window_.WhenPagesMayChange([this, assignment = DecodeAssignment(block), text, drills] {
    app_.Classroom().SetAssignment(assignment, text);
    // The drills the page makes under the server start from these.
    if (drills) app_.SetServerDrillSettings(*drills);
    window_.MaximiseMainWindow();
    SaveRunningExercise(app_);
    OpenFunction(app_, slots_, ReadNode(*app_.Database(), assignment.FID), 0);
    SendProgressReport(app_);
  });
}

void ClassroomOrders::ReportRequest() {
  window_.AfterWaitingOrders([this] { SendProgressReport(app_); });
}

void ClassroomOrders::KeyStatsRequest() {
  window_.AfterWaitingOrders([this] { SendKeyStats(app_); });
}

void ClassroomOrders::Quit() {
  window_.WhenPagesMayChange([this] {
    SaveRunningExercise(app_);
    window_.EndProgram();
  });
}

void ClassroomOrders::Collect() {
  window_.WhenPagesMayChange([this] {
    if (ExercisePage* page = app_.CurrentExercise()) page->Collect();
  });
}

void ClassroomOrders::TeacherMessage(int number, const std::string& text) {
  // Neither pages nor the run change, so it waits for no question.
  window_.ShowTeacherMessage(number, text);
}

void AcknowledgeTeacherMessage(AppState& app, int number) {
  ClassroomState& room = app.Classroom();
  if (room.ServerLoginState() == 2) room.Socket().Send(kCmdMessageRead, MessageRead(number));
}

void ClassroomOrders::LogOut() {
  window_.WhenPagesMayChange([this] {
    SaveRunningExercise(app_);  // its result report still reaches the server
    app_.Classroom().Disconnect();
    OpenHome(app_, slots_);
    window_.ShowLoginDialog();
  });
}

void ClassroomOrders::AcknowledgesResults() {
  if (app_.Classroom().ServerLoginState() == 2) app_.Classroom().ResendResults();
}

void ClassroomOrders::ResultStored(const ReportRow& row) { app_.Classroom().ResultStored(row); }

}  // namespace quillmoor
