/*
 * Opens a practice function as an exercise page with its host window, closing first whatever the
 * same OpenedPractice still holds.
 */
#include "app/practice_factory.h"

#include <QWidget>

#include "app/app_state.h"
#include "exercise/exercise_page.h"
#include "exercise/practice_host.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace quillmoor {

OpenedPractice::OpenedPractice() = default;
OpenedPractice::~OpenedPractice() = default;

void OpenedPractice::Close(AppState& app) {
  delete host;
  host = nullptr;
  // Clears the current exercise only if it is still this page, and before the page is freed, so
  // AppState keeps no dangling pointer to it.
  if (app.CurrentExercise() == page.get()) app.SetCurrentExercise(nullptr);
  page.reset();
}

int OpenPracticeFunction(AppState& app, const SkinCatalogue& skin, Prompter& prompter, PageActions& actions,
                         QWidget* main_window, const FunctionRecord& function, OpenedPractice* out) {
  out->Close(app);
  out->page = std::make_unique<ExercisePage>(PageContextOf(app), SystemClock(), SystemRandom());
  app.SetCurrentExercise(out->page.get());
  const int built = out->page->Build(function, [&](ExercisePage& page) -> ExerciseHost* {
    auto* host = new PracticeHost(page, skin, prompter, actions, main_window);
    const Rect& r = app.MainClientRect();
    // A client rectangle without width falls back to the window's own, or to 1024 by 768 without a
    // window.
    host->setGeometry(r.Width() > 0
                          ? QRect(r.left, r.top, r.Width(), r.Height())
                          : (main_window != nullptr ? main_window->rect() : QRect(0, 0, 1024, 768)));
    // Stored inside the callback, so Close can delete the host even if Build then fails.
    out->host = host;
    return host;
  });
  if (built < 0) out->Close(app);
  return built;
}

}  // namespace quillmoor
