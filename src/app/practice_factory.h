#pragma once

#include <memory>

#include "store/function_record.h"

class QWidget;

namespace quillmoor {

class AppState;
class ExercisePage;
class PageActions;
class PracticeHost;
class Prompter;
class SkinCatalogue;

// An open practice function: its exercise page and the host window it had
// made. The host is a child of the main window; Close destroys the host
// first, then the page.
struct OpenedPractice {
  OpenedPractice();
  // Close must have run before (the host would otherwise outlive its page).
  ~OpenedPractice();

  std::unique_ptr<ExercisePage> page;
  PracticeHost* host = nullptr;

  // Destroys the host, then the page, and forgets the page in AppState.
  void Close(AppState& app);
};

// What the main window's practice slot does to open a practice function:
// creates the exercise page and builds it with a PracticeHost over the
// main window's client area; the page becomes app.CurrentExercise(). Returns
// Build's result; on failure nothing is left open.
int OpenPracticeFunction(AppState& app, const SkinCatalogue& skin, Prompter& prompter, PageActions& actions,
                         QWidget* main_window, const FunctionRecord& function, OpenedPractice* out);

}  // namespace quillmoor
