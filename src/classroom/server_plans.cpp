// The classroom server's lesson plans: a sequence of assignments each
// learner goes through one after another, the next one following its result.
#include <QTimer>

#include "classroom/classroom_server.h"

namespace quillmoor::classroom {

bool ClassroomServer::RunPlan(const std::string& name, std::vector<AssignmentOrder> steps,
                              const std::vector<std::string>& login_ids, ActionOutcome* out,
                              std::string* error) {
  if (steps.empty()) {
    *error = "the plan has no steps";
    return false;
  }
  // Every step is checked before the first goes out.
  for (size_t i = 0; i < steps.size(); ++i) {
    if (!catalogue_.Complete(&steps[i], error)) {
      *error = "step " + std::to_string(i + 1) + ": " + *error;
      return false;
    }
  }
  auto shared = std::make_shared<const std::vector<AssignmentOrder>>(std::move(steps));
  if (!SendAssignment(shared->front(), login_ids, out, error)) return false;
  for (const std::string& login_id : out->sent) plans_[login_id] = PlanRun{name, shared, 0};
  emit roomChanged();
  return true;
}

const ClassroomServer::PlanRun* ClassroomServer::PlanOf(const std::string& login_id) const {
  auto it = plans_.find(login_id);
  return it == plans_.end() ? nullptr : &it->second;
}

void ClassroomServer::NextPlanStep(const std::string& login_id, size_t step) {
  auto it = plans_.find(login_id);
  // Ended or moved on meanwhile (another assignment, a second result).
  if (it == plans_.end() || it->second.step != step) return;
  const Learner* learner = room_.Find(login_id);
  if (step + 1 >= it->second.steps->size() || learner == nullptr ||
      learner->control != ControlState::kServerDriven) {
    plans_.erase(it);
    emit roomChanged();
    return;
  }
  ActionOutcome out;
  std::string error;
  const auto steps = it->second.steps;
  if (!SendAssignment((*steps)[step + 1], {login_id}, &out, &error) || out.sent.empty()) {
    // Gone meanwhile: the plan waits where it is for the teacher.
    if (!error.empty()) log_.Say("lesson plan " + it->second.name + ": " + error, NowMs());
    return;
  }
  it->second.step = step + 1;
  emit roomChanged();
}

}  // namespace quillmoor::classroom
