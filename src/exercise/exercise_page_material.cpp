// Where an exercise's material comes from and how it reaches the input area.
#include "exercise/adaptive_lesson.h"
#include "exercise/exercise_page.h"
#include "exercise/material.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "store/login_identity.h"
#include "store/settings.h"
#include "store/user_store.h"
#include "wubi/code_table.h"
#include "wubi/code_table_loader.h"

namespace quillmoor {

void ExercisePage::LoadMaterial() {
  if (context_.classroom.ControlState() == ControlState::kServerDriven) {
    ApplyMaterialText(context_.classroom.ServerText());
    return;
  }
  if (config_.material_mode == MaterialMode::kGenerate) {
    ApplyMaterialText(material_source_.Generate(config_.shuffle_setting && shuffle_, random_));
  } else if (config_.material_mode == MaterialMode::kAdaptive ||
             config_.material_mode == MaterialMode::kAdaptive2) {
    // Made afresh at every start, from every run stored so far.
    lesson_ = LessonForLearner(context_.database, context_.login.LoginId, config_, context_.app_folder,
                               TargetsOf(context_.settings), random_,
                               config_.ime == InputMethodKind::kWubi ? CodeTables() : nullptr);
    ApplyMaterialText(lesson_.Material);
    if (host_ != nullptr) host_->ShowFocus(FocusLine(lesson_));
  } else if (config_.material_mode == MaterialMode::kGenerate2) {
    ApplyMaterialText(
        material_source_.Resume(context_.database, context_.login.LoginId, function_.FID, &start_offset_));
  } else {
    // Material chosen in a dialog: a restart shows the article it had afresh
    // (rather than leaving the old run's typed text in place), then offers
    // the choice again.
    if (!material_.IsEmpty()) ApplyMaterialText(std::string(material_.View()));
    OpenCourseSelection();
  }
}

void ExercisePage::ApplyMaterialText(const std::string& text) {
  // Practice on the material before is a run of its own: it is kept, and
  // what is typed now never overwrites it.
  if (state_ == ExerciseState::kRunning || state_ == ExerciseState::kPaused) {
    if (!has_drill_) UpdateTime();
    Stop(true);
  }
  StartNewRun();
  material_ = ByteString(text);
  const ByteString cells = session_.Rules().radicals ? material_ : EncodeCells(material_);
  area_.ResetArea();

  Arrangement how;
  how.article = config_.material_mode == MaterialMode::kArticle || config_.material_mode == MaterialMode::kBrowse;
  how.practice_seconds = settings_.ExerciseTime;
  how.repeat = settings_.RepeatMode != 0;
  how.random_start = settings_.RandomMode != 0;
  SeedFromClock(random_, clock_);
  area_.SetMaterial(ArrangeCells(cells, how, random_));
  area_.ReplayTyped(ByteString());
  if (host_ != nullptr) host_->FocusInputArea();

  // 文章循环 decides from now on whether the end of the material stops a run.
  KeystrokeRules rules = session_.Rules();
  rules.repeat = settings_.RepeatMode != 0;
  session_.SetRules(rules);
  session_.Reset();
  // The character count goes in before the counters are published, so that
  // the panel shows the progress from the start.
  session_.Stats().MaterialChars = CellCount(area_.Material());
  PublishStats();
  state_ = ExerciseState::kIdle;
  area_.SetAccepting(true);
  UpdateKeyboardHint();
  if (config_.analysis) AnalyseMaterialCells();
  if (host_ != nullptr) host_->DestroyCourseDialog();
}

const CodeTable* ExercisePage::CodeTables() const {
  return context_.code_tables != nullptr ? &context_.code_tables->Wait() : nullptr;
}

void ExercisePage::AnalyseMaterialCells() {
  const CodeTable* tables = CodeTables();
  if (tables == nullptr) return;
  const MaterialAnalysis a = tables->AnalyseMaterial(area_.Material().View());
  analysis_ = {a.total, a.chinese, a.code1, a.code2, a.code3, a.code4};
  if (host_ != nullptr) host_->Redraw();
}

void ExercisePage::SaveReadingPosition() {
  // The stored position counts bytes of the file, the typed characters count
  // cells: a Chinese character is two bytes of the file.
  const int typed_cells = Stats().Correct + Stats().Wrong;
  const int pos = start_offset_ + CellsToBytes(area_.Material(), typed_cells);
  StorePosition(context_.database, context_.login.LoginId, function_.FID, pos);
}

}  // namespace quillmoor
