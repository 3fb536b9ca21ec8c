#include "exercise/drill_page_adapter.h"

#include <QMetaObject>
#include <QPointer>

#include "exercise/exercise_page.h"
#include "exercise/practice_host.h"

namespace quillmoor {

void DrillPageAdapter::OnTyped(uint16_t code, int32_t delta) { page_.OnTyped(code, delta); }

void DrillPageAdapter::Restart() { page_.Restart(); }

void DrillPageAdapter::TogglePause() { page_.TogglePause(); }

void DrillPageAdapter::Stop(bool quiet) { page_.Stop(quiet); }

void DrillPageAdapter::PublishStats(const ExerciseStats& stats) { page_.ReceiveDrillStats(stats); }

void DrillPageAdapter::FlipKeyboard() { page_.FlipKeyboard(); }

// Leaving destroys the host and the drill: it runs once the key is handled.
void DrillPageAdapter::LeaveExercise() {
  QPointer<PracticeHost> host(&host_);
  QMetaObject::invokeMethod(
      &host_, [host] { if (host) host->RunCommand(PracticeHost::kLeaveCommand); }, Qt::QueuedConnection);
}

bool DrillPageAdapter::ServerDriven() const {
  return page_.Context().classroom.ControlState() == ControlState::kServerDriven;
}

void DrillPageAdapter::OpenSettings() { page_.OpenSettings(); }

std::string DrillPageAdapter::MaterialText() const { return std::string(page_.MaterialText().View()); }

// The page's ExerciseTime is the server's while the server drives the run.
int DrillPageAdapter::TimeLimitSeconds() const { return page_.Settings().ExerciseTime; }

int DrillPageAdapter::AssignedSeconds() const { return ServerDriven() ? page_.Settings().ExerciseTime : 0; }

}  // namespace quillmoor
