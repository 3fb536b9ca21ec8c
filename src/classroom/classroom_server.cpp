#include "classroom/classroom_server.h"

#include <sys/resource.h>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QUdpSocket>

#include <algorithm>

#include "app/user_folder.h"
#include "classroom/pg_engine.h"
#include "exercise/figures.h"
#include "exercise/key_analysis.h"
#include "foundation/data_set.h"
#include "net/protocol.h"
#include "platform/app_folder.h"
#include "platform/clock.h"
#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

std::string InDataFolder(const std::string& data_dir, const char* name) {
  return data_dir.empty() ? name : data_dir + "/" + name;
}

// The report of a run that is running or paused.
bool RunGoingOn(const ReportRow& row) { return row.state == 1 || row.state == 2; }

// Events of the learners' connections handled per turn of the event loop, so
// that the teacher's page has its turn between them.
constexpr size_t kLinkEventsPerTurn = 256;

// Whether `later` can be the run of `earlier` further on: a run's time only
// grows, and a fresh run starts again from nothing.
bool SameRunLater(const ReportRow& earlier, const ReportRow& later) {
  return later.fid == earlier.fid && later.total_time >= earlier.total_time;
}

}  // namespace

long RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return limit.rlim_cur == RLIM_INFINITY ? -1 : static_cast<long>(limit.rlim_cur);
}

ClassroomServer::ClassroomServer(ServeOptions options, ServerTimings timings)
    : options_(std::move(options)),
      timings_(timings),
      room_(&roster_, timings.reports),
      saved_(InDataFolder(options_.data_dir, "teacher-plans.json")),
      seats_(InDataFolder(options_.data_dir, "seating.json")) {
  clock_.start();
}

ClassroomServer::~ClassroomServer() { Stop(); }

bool ClassroomServer::Start(std::string* error) {
  if (!options_.roster.empty() && !roster_.Load(options_.roster, error)) return false;
  std::unique_ptr<SqlEngine> engine = OpenSqlEngine(options_.database, options_.data_dir, error);
  LessonPlace place;
  if (!options_.room.empty()) place.room = Utf8ToGbk(options_.room);
  place.class_name = Utf8ToGbk(options_.class_name);
  if (engine == nullptr ||
      !store_.Open(std::move(engine), options_.data_dir, place, options_.new_lesson, SystemClock().NowText(), error)) {
    return false;
  }
  if (!store_.Joined()) {
    log_.Say("the " + store_.Engine()->Describe() + " cannot be reached: lesson " +
                 std::to_string(store_.LessonNumber()) +
                 " is held here; it and its results are written to it once it answers",
             NowMs());
  }
  for (const Learner& learner : store_.LoadLearners()) room_.Restore(learner);
  for (KeptDocument* kept : {&saved_, &seats_}) {
    std::string note;
    kept->Load(&note);
    if (!note.empty()) log_.Say(note, NowMs());
  }
  // LessonResults has those that wait for the database too. A learner
  // whose latest is a run cut off may still go on with it.
  std::set<std::string> seen;
  for (const ResultRecord& r : store_.LessonResults()) {
    if (r.Interrupted()) {
      const CutOff cut{r.key, ReportRow{r.state, r.fid, r.correct, r.wrong, r.backspace, r.time_ms}};
      if (seen.count(r.login_id) == 0) {
        cut_off_[r.login_id] = cut;
      } else {
        cut_off_earlier_[r.login_id].push_back(cut);
      }
    }
    seen.insert(r.login_id);
    if (!r.Interrupted())
      stored_results_[r.login_id].insert({r.fid, r.correct, r.wrong, r.backspace, r.time_ms});
  }
  // Without a catalogue the server still runs; assignments then bring their text.
  catalogue_.Open(options_.folder.empty() ? ShippedFolder(ExecutableFolder()) : options_.folder, &catalogue_problem_);

  if (!links_.Listen(options_.listen, options_.port, kListenBacklog, error)) return false;
  link_events_ = new QSocketNotifier(links_.EventFd(), QSocketNotifier::Read, this);
  connect(link_events_, &QSocketNotifier::activated, this, &ClassroomServer::TakeLinkEvents);

  auto every = [this](QTimer& timer, int ms, auto slot) {
    timer.setInterval(ms);
    connect(&timer, &QTimer::timeout, this, slot);
    timer.start();
  };
  every(heartbeat_timer_, timings_.heartbeat_ms, [this] { SendToAll(kCmdHeartbeat, false); });
  every(report_timer_, options_.report_interval_ms, [this] { SendToAll(kCmdReportRequest, true); });
  every(silence_timer_, std::min(1000, timings_.silence_ms), &ClassroomServer::CloseSilent);
  every(save_timer_, timings_.save_ms, &ClassroomServer::SaveProgress);
  // Results that wait for the database are tried again on this beat.
  every(flush_timer_, timings_.flush_ms, [this] { FlushResults(); });
  if (!options_.announce.empty()) {
    announcer_ = new QUdpSocket(this);
    every(announce_timer_, timings_.announce_ms, &ClassroomServer::Announce);
    Announce();
  }
  return true;
}

void ClassroomServer::Stop() {
  SaveProgress();
  // Closing calls OnClosed, which edits links_: close from a copy. The
  // learners' runs go on in their programs and report to the next start.
  stopping_ = true;
  const std::set<ConnectionId> open = open_;
  for (ConnectionId id : open) Close(id);
  if (link_events_ != nullptr) link_events_->setEnabled(false);
  links_.Stop();
}

int ClassroomServer::LearnerPort() const { return links_.Port(); }

void ClassroomServer::TakeLinkEvents() {
  for (LinkEvent& event : links_.TakeEvents(kLinkEventsPerTurn)) {
    switch (event.kind) {
      case LinkEvent::Kind::kConnected:
        open_.insert(event.id);
        room_.Connected(event.id, std::move(event.text), NowMs());
        break;
      case LinkEvent::Kind::kPacket:
        // What a connection sent before the server closed it is not handled.
        if (IsOpen(event.id)) OnPacket(event.id, event.command, event.set);
        break;
      case LinkEvent::Kind::kClosed:
        if (!IsOpen(event.id)) break;
        if (!event.text.empty()) {
          const std::string* address = room_.AddressOf(event.id);
          log_.Say("closed the connection of " + (address ? *address : std::string("a learner")) + ": " +
                       event.text,
                   NowMs());
        }
        open_.erase(event.id);
        OnClosed(event.id);
        break;
      case LinkEvent::Kind::kAcceptFailed:
        log_.Say("cannot take a learner's connection now: " + event.text, NowMs());
        break;
    }
  }
}

void ClassroomServer::SendTo(ConnectionId id, int command, const DataSet& set) {
  if (IsOpen(id)) links_.Send(id, command, set);
}

void ClassroomServer::Close(ConnectionId id) {
  if (open_.erase(id) == 0) return;
  links_.Close(id);
  OnClosed(id);
}

void ClassroomServer::OnClosed(ConnectionId id) {
  Learner* learner = room_.LearnerOn(id);
  // A run cut off by the connection is kept as it was last reported, marked
  // by its state (running or paused, never stopped) as interrupted.
  // Cut off again after it went on, it is still one row.
  if (!stopping_ && learner != nullptr && learner->has_report && RunGoingOn(learner->report)) {
    const ReportRow& row = learner->report;
    auto earlier = cut_off_.find(learner->login_id);
    const bool again = earlier != cut_off_.end() && SameRunLater(earlier->second.row, row);
    std::string key = again ? earlier->second.key : std::string();
    store_.SaveResult(learner->login_id, row, SystemClock().NowText(), &key, learner->login_code);
    ++result_reports_;
    auto it = assigned_.find(learner->login_id);
    if (it != assigned_.end() && it->second.fid == row.fid)
      it->second.done_ms += row.total_time - (again ? earlier->second.row.total_time : 0);
    cut_off_[learner->login_id] = CutOff{key, row};
    learner->report.state = 0;
    unsaved_.insert(learner->login_id);
  }
  room_.Disconnected(id);
  if (learner != nullptr) emit roomChanged();
}

void ClassroomServer::OnPacket(ConnectionId id, int command, const DataSet& set) {
  room_.Heard(id, NowMs());
  if (command == kCmdLogin) {
    OnLogin(id, set);
  } else if (command == kCmdProgressReport || command == kCmdResultReport || command == kCmdResultResent) {
    OnReport(id, command, set);
  } else if (command == kCmdKeyStatsReport) {
    OnKeyStats(id, set);
  } else if (int number = 0; command == kCmdMessageRead && ReadMessageRead(set, &number)) {
    const Learner* learner = room_.LearnerOn(id);
    if (learner != nullptr && messages_.Read(learner->login_id, number, SystemClock().NowText()))
      emit roomChanged();
  }
}

void ClassroomServer::OnKeyStats(ConnectionId id, const DataSet& set) {
  const Learner* learner = room_.LearnerOn(id);
  int score_id = -1, fid = 0;
  std::vector<KeyStatRow> rows;
  if (learner == nullptr || !ReadKeyStatsMessage(set, &score_id, &fid, &rows) || rows.empty()) return;
  auto& runs = key_stats_[learner->login_id];
  // A learner's program numbers its runs; a bounded number is kept.
  constexpr size_t kRunsKept = 500;
  if (runs.size() >= kRunsKept && runs.find(score_id) == runs.end()) runs.erase(runs.begin());
  std::vector<UnitStats>& units = runs[score_id];
  units.clear();
  for (const KeyStatRow& row : rows) units.push_back(UnitOfRow(row));
  ++key_stats_reports_;
  emit roomChanged();
}

std::vector<UnitStats> ClassroomServer::KeyStatsOf(const std::string& login_id) const {
  std::vector<UnitStats> all;
  for (const auto& [who, runs] : key_stats_) {
    if (!login_id.empty() && who != login_id) continue;
    for (const auto& [run, units] : runs) all.insert(all.end(), units.begin(), units.end());
  }
  return all;
}

int ClassroomServer::KeyStatsRuns(const std::string& login_id) const {
  int count = 0;
  for (const auto& [who, runs] : key_stats_) {
    if (login_id.empty() || who == login_id) count += static_cast<int>(runs.size());
  }
  return count;
}

void ClassroomServer::OnLogin(ConnectionId id, const DataSet& set) {
  if (!IsOpen(id)) return;
  std::string code, name;
  // A request without its two cells reads as an empty name, which is refused.
  ReadLoginRequest(set, &code, &name);
  const bool first_time = room_.Find(name) == nullptr;
  const LoginOutcome outcome = room_.Login(id, code, name);
  const std::string* address = room_.AddressOf(id);
  const std::string now = SystemClock().NowText();
  // An accepted login fits the limits; a refused one is kept only as far.
  const LoginRecord login{ClippedLoginText(code, kMaxLoginCodeChars),
                          ClippedLoginText(name, kMaxLoginNameChars), address ? *address : std::string(), now,
                          outcome.flag};
  store_.RecordLogin(login.login_code, login.login_id, login.address, outcome.flag, now);
  SendTo(id, kCmdLogin, LoginReply(outcome.flag, outcome.other_address));
  LogAttendance(login, first_time);
  if (outcome.flag < 0) {
    emit roomChanged();  // the teacher sees the refusal
    return;
  }
  // This server acknowledges every result it stores (a packet other
  // programs ignore), so the learner's program sends again what it lost.
  SendTo(id, kCmdResultStored, DataSet());
  if (outcome.replaced != 0) Close(outcome.replaced);
  Learner* learner = room_.LearnerOn(id);
  unsaved_.insert(learner->login_id);
  // A learner back after a lost connection or a server restart is put into
  // the state the teacher ordered for it.
  if (learner->control != ControlState::kNoControl) SendTo(id, kCmdControl, ControlMessage(learner->control));
  auto assigned = assigned_.find(learner->login_id);
  if (assigned != assigned_.end() && !assigned->second.finished) assigned->second.resume = true;
  const TeacherNote* note = messages_.NoteOf(learner->login_id);
  if (note != nullptr && !note->Read())
    SendTo(id, kCmdTeacherMessage, TeacherMessage(note->number, note->text));
  SendTo(id, kCmdReportRequest, DataSet());
  emit roomChanged();
}

void ClassroomServer::OnReport(ConnectionId id, int command, const DataSet& set) {
  Learner* learner = room_.LearnerOn(id);
  if (learner == nullptr) return;
  ReportRow row;
  if (!ReadReportRow(set, &row)) return;
  const bool result = command == kCmdResultReport || command == kCmdResultResent;
  const std::string who = GbkToUtf8(learner->login_id) + " (" + learner->address + ")";
  if (!room_.TakeReport(id, result, NowMs())) {
    log_.Say("reports of " + who + " come faster than the learner's program sends them; dropped", NowMs());
    return;
  }
  const std::string now = SystemClock().NowText();
  if (const char* why = ImplausibleReport(row)) {
    // Neither the room nor the results show it.
    if (result) {
      store_.SetAside(learner->login_id, row, now, why);
      AcknowledgeResult(id, row);
    }
    log_.Say(std::string(result ? "a result" : "a report") + " of " + who + " cannot be true (" + why + ")" +
                 (result ? "; kept in implausible-results, not among the results" : "; not shown"),
             NowMs());
    return;
  }
  // A result sent again after a login is an earlier run: the room goes on
  // showing what the learner does now, and that run's statistics are not the
  // ones the learner holds.
  if (command != kCmdResultResent) {
    learner->report = row;
    learner->has_report = true;
    learner->report_at = now;
    // The run's keystroke statistics are asked for with each of its results.
    if (result) SendTo(id, kCmdKeyStatsRequest, DataSet());
  }
  unsaved_.insert(learner->login_id);
  const ResultFigures figures{row.fid, row.correct, row.wrong, row.backspace, row.total_time};
  // Two runs may end with the same figures; a result sent again whose first
  // copy arrived is kept once.
  if (result && !stored_results_[learner->login_id].insert(figures).second && command == kCmdResultResent) {
    AcknowledgeResult(id, row);
    emit roomChanged();
    return;
  }
  // The run a lost connection cut off: this result ends it, or it goes on,
  // or another run shows it is over (it then stays as it was cut off).
  std::string key;
  if (auto cut = cut_off_.find(learner->login_id); cut != cut_off_.end()) {
    const bool same_run = SameRunLater(cut->second.row, row);
    if (result && same_run) {
      key = cut->second.key;
      cut_off_.erase(cut);
    } else if (result || (RunGoingOn(row) && !same_run)) {
      SetCutOffAside(learner->login_id);
    }
  }
  // A result sent again may end a cut-off run another run followed.
  if (key.empty() && command == kCmdResultResent) {
    std::vector<CutOff>& earlier = cut_off_earlier_[learner->login_id];
    auto match = std::find_if(earlier.begin(), earlier.end(),
                              [&row](const CutOff& c) { return SameRunLater(c.row, row); });
    if (match != earlier.end()) {
      key = match->key;
      earlier.erase(match);
    }
  }
  auto assigned = assigned_.find(learner->login_id);
  if (assigned != assigned_.end()) {
    if (result && row.fid == assigned->second.fid) {
      assigned->second.finished = true;
      if (auto plan = plans_.find(learner->login_id); plan != plans_.end()) {
        QTimer::singleShot(
            timings_.plan_pause_ms, this,
            [this, who = learner->login_id, step = plan->second.step] { NextPlanStep(who, step); });
      }
    }
    if (assigned->second.resume) ResumeAssignment(*learner);
  }
  if (result) {
    const int saved = store_.SaveResult(learner->login_id, row, now, &key, learner->login_code);
    if (saved < 0) {
      log_.Say("成绩无法写入磁盘: neither the database nor " + options_.data_dir +
                   "/pending-results takes results; held in memory only until the disk has room: " +
                   std::to_string(store_.Unsaved()) + " (free some now)",
               NowMs());
    } else if (saved == 0 && !results_waiting_) {
      log_.Say(
          "results wait in pending-results: the " + store_.Engine()->Describe() + " does not take them now",
          NowMs());
    }
    results_waiting_ = saved < 1;
    ++result_reports_;
    SaveProgress();
    AcknowledgeResult(id, row);
  }
  emit roomChanged();
}

void ClassroomServer::FlushResults() {
  if (!store_.Joined()) {
    store_.Flush();
    if (!store_.Joined()) return;
    log_.Say("the " + store_.Engine()->Describe() + " answers: lesson " +
                 std::to_string(store_.LessonNumber()) + " of " + GbkToUtf8(store_.Place().room) +
                 " is in it now",
             NowMs());
    SaveProgress();
  }
  if (store_.LoginsWaiting() && store_.Waiting() == 0) store_.Flush();
  if (store_.Waiting() == 0) return;
  const size_t unsaved = store_.Unsaved();
  const size_t waiting = store_.Waiting();
  store_.Flush();
  if (store_.Waiting() == 0) {
    log_.Say("the " + std::to_string(waiting) + " results that waited are stored", NowMs());
    results_waiting_ = false;
  } else if (unsaved > 0 && store_.Unsaved() == 0) {
    log_.Say("the " + std::to_string(unsaved) + " results held in memory are in pending-results now",
             NowMs());
  }
}

void ClassroomServer::AcknowledgeResult(ConnectionId id, const ReportRow& row) {
  SendTo(id, kCmdResultStored, ReportMessage(row));
}

void ClassroomServer::SendToAll(int command, bool logged_in_only) {
  const DataSet empty;
  for (ConnectionId id : open_) {
    if (!logged_in_only || room_.LearnerOn(id) != nullptr) links_.Send(id, command, empty);
  }
}

void ClassroomServer::CloseSilent() {
  for (ConnectionId id : room_.Silent(NowMs(), timings_.silence_ms)) Close(id);
}

void ClassroomServer::SaveProgress() {
  if (unsaved_.empty()) return;
  std::vector<const Learner*> learners;
  for (const std::string& name : unsaved_) {
    if (const Learner* l = room_.Find(name)) learners.push_back(l);
  }
  if (store_.SaveProgress(learners) == 1) unsaved_.clear();
}

void ClassroomServer::Announce() {
  const QByteArray datagram = QByteArray("quillmoor-classroom ") + QByteArray::number(LearnerPort());
  for (const std::string& address : options_.announce) {
    announcer_->writeDatagram(datagram, QHostAddress(QString::fromStdString(address)),
                             static_cast<quint16>(timings_.announce_port));
  }
}

void ClassroomServer::SendControlTo(Learner& learner, ControlState state) {
  learner.control = state;
  unsaved_.insert(learner.login_id);
  SendTo(learner.connection, kCmdControl, ControlMessage(state));
}

// The first report after a learner signed in again: a learner no longer in
// the run of its assignment (a restarted program) gets the assignment back
// with the time that is left; one still in it (a connection that came back)
// goes on.
void ClassroomServer::ResumeAssignment(Learner& learner) {
  Assigned& a = assigned_[learner.login_id];
  a.resume = false;
  if (a.finished || learner.control != ControlState::kServerDriven || a.order == nullptr) return;
  if (RunGoingOn(learner.report) && learner.report.fid == a.fid) return;
  if (!IsOpen(learner.connection)) return;
  SetCutOffAside(learner.login_id);  // a fresh run of it begins
  Assignment block = a.order->block;
  if (block.exercise.ExerciseTime > 0) {
    const int64_t left_ms = int64_t{block.exercise.ExerciseTime} * 1000 - a.done_ms;
    if (left_ms < 1000) {
      a.finished = true;
      return;
    }
    block.exercise.ExerciseTime = static_cast<int>(left_ms / 1000);
  }
  SendTo(learner.connection, kCmdAssignment, AssignmentMessage(block, a.order->text, &a.order->drills));
}

void ClassroomServer::SetCutOffAside(const std::string& login_id) {
  auto cut = cut_off_.find(login_id);
  if (cut == cut_off_.end()) return;
  std::vector<CutOff>& earlier = cut_off_earlier_[login_id];
  constexpr size_t kKept = 8;
  if (earlier.size() >= kKept) earlier.erase(earlier.begin());
  earlier.push_back(cut->second);
  cut_off_.erase(cut);
}

void ClassroomServer::CollectIfRunning(const Learner& learner) {
  if (!learner.has_report || !RunGoingOn(learner.report)) return;
  SendTo(learner.connection, kCmdCollect, DataSet());
}

int ClassroomServer::RunsInProgress(const std::vector<std::string>& login_ids) {
  std::vector<std::string> unknown;
  int runs = 0;
  for (const Learner* learner : room_.Select(login_ids, &unknown)) {
    if (learner->has_report && RunGoingOn(learner->report)) ++runs;
  }
  return runs;
}

ActionOutcome ClassroomServer::Collect(const std::vector<std::string>& login_ids) {
  ActionOutcome out;
  const DataSet empty;
  for (Learner* learner : room_.SelectKnown(login_ids, &out.unknown)) {
    SendTo(learner->connection, kCmdCollect, empty);
    (IsOpen(learner->connection) ? out.sent : out.gone).push_back(learner->login_id);
  }
  return out;
}

ActionOutcome ClassroomServer::SendControl(ControlState state, const std::vector<std::string>& login_ids) {
  ActionOutcome out;
  for (Learner* learner : room_.SelectKnown(login_ids, &out.unknown)) {
    // Leaving the locked state ends the run on the learner's program, and
    // the lesson plan it was going through.
    if (state != ControlState::kServerDriven) plans_.erase(learner->login_id);
    if (learner->control == ControlState::kServerDriven && state != ControlState::kServerDriven)
      CollectIfRunning(*learner);
    SendControlTo(*learner, state);
    (learner->connection != 0 ? out.sent : out.gone).push_back(learner->login_id);
  }
  emit roomChanged();
  return out;
}

ActionOutcome ClassroomServer::SendOrder(int command, const std::vector<std::string>& login_ids, bool release) {
  ActionOutcome out;
  const DataSet empty;
  for (Learner* learner : room_.SelectKnown(login_ids, &out.unknown)) {
    // A learner logged out or sent home is no longer under the teacher's control.
    if (release) {
      CollectIfRunning(*learner);
      plans_.erase(learner->login_id);
      learner->control = ControlState::kNoControl;
      unsaved_.insert(learner->login_id);
    }
    SendTo(learner->connection, command, empty);
    (IsOpen(learner->connection) ? out.sent : out.gone).push_back(learner->login_id);
  }
  if (release) emit roomChanged();
  return out;
}

ActionOutcome ClassroomServer::SendLogout(const std::vector<std::string>& login_ids) {
  return SendOrder(kCmdLogOut, login_ids, true);
}

ActionOutcome ClassroomServer::SendQuit(const std::vector<std::string>& login_ids) {
  return SendOrder(kCmdQuit, login_ids, true);
}

ActionOutcome ClassroomServer::SendMessage(const std::string& text,
                                           const std::vector<std::string>& login_ids) {
  ActionOutcome out;
  std::vector<std::string> chosen;
  for (const Learner* learner : room_.SelectKnown(login_ids, &out.unknown))
    chosen.push_back(learner->login_id);
  if (chosen.empty()) return out;
  const int number = messages_.Post(text, chosen, SystemClock().NowText());
  const DataSet packet = TeacherMessage(number, text);
  for (const std::string& login_id : chosen) {
    const ConnectionId connection = room_.Find(login_id)->connection;
    SendTo(connection, kCmdTeacherMessage, packet);
    (IsOpen(connection) ? out.sent : out.gone).push_back(login_id);
  }
  log_.Say("message " + std::to_string(number) + " to " + std::to_string(chosen.size()) +
               " learners: " + GbkToUtf8(text),
           NowMs());
  emit roomChanged();
  return out;
}

bool ClassroomServer::Assign(AssignmentOrder order, const std::vector<std::string>& login_ids,
                             ActionOutcome* out, std::string* error) {
  if (!SendAssignment(std::move(order), login_ids, out, error)) return false;
  for (const std::string& login_id : out->sent) plans_.erase(login_id);
  return true;
}

bool ClassroomServer::SendAssignment(AssignmentOrder order, const std::vector<std::string>& login_ids,
                                     ActionOutcome* out, std::string* error) {
  if (!catalogue_.Complete(&order, error)) return false;
  order.text = WithCrLfBreaks(order.text);
  const DataSet packet = AssignmentMessage(order.block, order.text, &order.drills);
  const Assigned assigned{order.block.FID, MaterialCells(order),
                          std::make_shared<const AssignmentOrder>(order)};
  for (Learner* learner : room_.SelectKnown(login_ids, &out->unknown)) {
    if (!IsOpen(learner->connection)) {
      out->gone.push_back(learner->login_id);
      continue;
    }
    // The learner's program takes the order's parameters and text only while
    // it is locked; unlocked it would open the function with its own.
    if (learner->control != ControlState::kServerDriven) SendControlTo(*learner, ControlState::kServerDriven);
    SendTo(learner->connection, kCmdAssignment, packet);
    assigned_[learner->login_id] = assigned;
    out->sent.push_back(learner->login_id);
  }
  emit roomChanged();
  return true;
}

void ClassroomServer::LogAttendance(const LoginRecord& login, bool first_time) {
  const std::string who = GbkToUtf8(login.login_id) + " (" +
                          (login.login_code.empty() ? "" : GbkToUtf8(login.login_code) + ", ") +
                          login.address + ")";
  if (login.flag < 0) {
    log_.Say("sign-in refused: " + who + ": " + RefusalReason(login, roster_), NowMs());
  } else if (first_time && SecondsBetween(store_.LessonStarted(), login.at) > 60LL * options_.late_minutes) {
    log_.Say("late: " + who + " signed in at " + login.at, NowMs());
  }
}

Attendance ClassroomServer::TakeAttendance() {
  return classroom::TakeAttendance(store_.LessonLogins(), roster_, store_.LessonStarted(),
                                   options_.late_minutes);
}

double ClassroomServer::ProgressOf(const Learner& learner) const {
  auto it = assigned_.find(learner.login_id);
  if (it == assigned_.end() || it->second.cells <= 0 || !learner.has_report || learner.report.fid != it->second.fid) {
    return -1;
  }
  return ProgressPercent(learner.report.correct, learner.report.wrong, it->second.cells);
}

}  // namespace quillmoor::classroom
