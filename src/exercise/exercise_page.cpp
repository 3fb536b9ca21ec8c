#include "exercise/exercise_page.h"

#include "app/app_state.h"
#include "foundation/db_connection.h"
#include "net/client_socket.h"
#include "platform/clock.h"
#include "store/score_store.h"
#include "typing/scroll_view.h"

namespace quillmoor {
namespace {

constexpr int kSaveEveryTicks = 5;  // every 2.5 s at the host's 500 ms timer

}  // namespace

ExercisePage::ExercisePage(AppState& app, Clock& clock, Random& random)
    : app_(app), clock_(clock), random_(random), code_table_(&app.CodeTables()),
      area_(&measure_, nullptr, this), session_(area_, rules_) {
  session_.SetOnFinished([this] { OnMaterialFinished(); });
  session_.SetOnResultDone([this] { UpdateKeyboardHint(); });
}

ExercisePage::~ExercisePage() {
  // The area's display is the host's window, which the dispatcher has
  // destroyed before the page.
  area_.SetDisplay(nullptr);
}

int ExercisePage::Build(const FunctionRecord& function, const HostFactory& make_host) {
  const ParamWords& w = ParamWords::Get();
  function_ = function;
  params_.Load(*app_.Database(), function_.FID);
  analysis_.fill(0);
  CopySettings();

  host_ = make_host ? make_host(*this) : nullptr;
  if (host_ == nullptr) return -1;
  host_->InitHost();

  CreateInputArea();
  keyboard_hint_.SetChoice(KeyboardChoiceOf(Param(w.keyboard)));
  keyboard_hint_.Attach(host_->CreateKeyboards(keyboard_hint_.Choice()));
  ShowKeyboards();
  // The keyboard, hand, drill and input-method windows join here once their
  // subsystems exist.
  if (!(Param(w.ime) == w.radicals && app_.Classroom().ControlState() == kServerDriven)) Restart(kApplyScroll);
  return 0;
}

void ExercisePage::CopySettings() {
  if (app_.Classroom().ControlState() == kServerDriven) {
    const Assignment a = DecodeAssignment(app_.Classroom().ServerAssignment());
    settings_.ExerciseTime = a.ExerciseTime;
    settings_.ContrastMode = a.ContrastMode;
    settings_.ScrollMode = a.ScrollMode;
    settings_.PromptType = a.PromptType;
    settings_.ShowKeyboard = a.ShowKeyboard;
    settings_.RandomMode = a.RandomMode;
    settings_.RepeatMode = a.RepeatMode;
    server_ime_ = a.ImeName;
    material_ = ByteString(app_.Classroom().ServerText());
  } else {
    settings_.ExerciseTime = app_.UserSettings().ExerciseTime;
    settings_.ContrastMode = app_.UserSettings().ContrastMode;
    settings_.ScrollMode = app_.UserSettings().ScrollMode;
    settings_.PromptType = app_.UserSettings().PromptType;
    settings_.ShowKeyboard = 1;
    settings_.RandomMode = app_.UserSettings().RandomMode;
    settings_.RepeatMode = app_.UserSettings().RepeatMode;
    server_ime_.clear();
  }
}

void ExercisePage::CreateInputArea() {
  const ParamWords& w = ParamWords::Get();
  environment_ = host_->CreateInputArea(area_, Param(w.font_size) == w.large ? 24 : 0);
  if (environment_.measure != nullptr) measure_.target = environment_.measure;
  area_.SetDisplay(environment_.display);
  rules_ = KeystrokeRules::FromParams([this](const std::string& name) { return Param(name); },
                                      settings_.RepeatMode != 0);
  session_.SetRules(rules_);
  area_.SetCompareMode(rules_.notify);
  area_.SetLineBreakMode(Param(w.line_break) == w.enter);
  SetAreaLayout(LayoutType());
}

void ExercisePage::SetAreaLayout(int layout_type) {
  if (layout_type < 0) return;
  const int rows_of_type =
      layout_type < static_cast<int>(environment_.rows_of_type.size())
          ? environment_.rows_of_type[static_cast<size_t>(layout_type)]
          : 0;
  const int rows = TypedRowCount(layout_type, rows_of_type);
  if (host_ != nullptr) host_->BuildRows(layout_type, rows);
  const AreaLayoutValues& v = environment_.values;
  area_.SetLineWidths(AvailableLineWidth(layout_type, environment_.width, environment_.k_space, v),
                      FreeLineWidth(layout_type, environment_.width, v), v.CharSpacing);
  area_.SetLayoutType(layout_type, rows);
}

int ExercisePage::LayoutType() const {
  const std::string contrast = Param(ParamWords::Get().contrast);
  return contrast.empty() ? settings_.ContrastMode : params_.LookupInt(ParamWords::Get().contrast);
}

bool ExercisePage::CompareModeFor(int prompt_type) const {
  return prompt_type == 1 && rules_.notify;
}

void ExercisePage::KeyInput(unsigned char byte, std::string& buffer) {
  session_.KeyInput(byte, buffer);
}

void ExercisePage::OnTyped(uint16_t code, int32_t delta) {
  if (state_ == ExerciseState::kIdle) Start();
  session_.CellTyped(code, delta);
}

void ExercisePage::Start() {
  state_ = ExerciseState::kRunning;
  if (!has_drill_) {
    last_tick_ = clock_.TickCount();
    session_.Stats().StartTime = clock_.NowText();
  }
}

void ExercisePage::OnMaterialFinished() {
  Stop(false);
  UpdateTime();
  PublishStats();
}

void ExercisePage::Tick() {
  ++tick_number_;
  if (state_ == ExerciseState::kPaused || blink_ == 1) {
    blink_ = 1 - blink_;
    if (host_ != nullptr) host_->RedrawPause();
  }
  if (has_drill_ || state_ != ExerciseState::kRunning) {
    UpdateTime();
  } else {
    // The limit is tested against the time of the previous tick, so a run
    // stops at the first tick at which its recorded time reached the limit.
    if (Stats().TotalTime < settings_.ExerciseTime * 1000) {
      if (tick_number_ % kSaveEveryTicks == 0) SaveScore();
      UpdateTime();
    } else {
      Stop(false);
      UpdateTime();
    }
    PublishStats();
  }
  if (app_.Classroom().ControlState() != kNoControl) SendReport(kCmdProgressReport);
  // Switching the system input method for the classroom server has no
  // counterpart on this platform yet.
}

void ExercisePage::UpdateTime() {
  const uint32_t now = clock_.TickCount();
  if (state_ == ExerciseState::kRunning) {
    session_.Stats().TotalTime += static_cast<int32_t>(now - last_tick_);
  }
  last_tick_ = now;
}

void ExercisePage::TogglePause() {
  if (state_ == ExerciseState::kPaused) {
    state_ = ExerciseState::kRunning;
    area_.SetAccepting(true);
  } else if (state_ == ExerciseState::kRunning) {
    state_ = ExerciseState::kPaused;
    area_.SetAccepting(false);
  }
  // The pause picture follows the state at once, not only at the next blink.
  if (host_ != nullptr) host_->RedrawPause();
}

void ExercisePage::Stop(bool quiet) {
  const bool active = state_ == ExerciseState::kRunning || state_ == ExerciseState::kPaused;
  state_ = ExerciseState::kStopped;
  area_.SetAccepting(false);
  if (host_ != nullptr) host_->RedrawPause();
  session_.Stats().EndingTime = clock_.NowText();
  if (active) {
    SaveScore();
    if (app_.Classroom().ControlState() != kNoControl) SendReport(kCmdResultReport);
    if (Param(ParamWords::Get().material_mode) == ParamWords::Get().generate2) SaveReadingPosition();
  }
  if (app_.Classroom().ControlState() == kServerDriven && app_.Classroom().Socket().connected == 0) {
    app_.Classroom().SetControlState(kServerConnected);
  }
  // A stop by the time limit or F10 leaves no key blinking.
  UpdateKeyboardHint();
  if (!quiet) ShowResult();
}

void ExercisePage::Restart(int flags) {
  Stop(true);
  session_.Reset();
  if (host_ != nullptr) host_->DestroyResultDialog();
  score_id_ = NextScoreId(*app_.Database());
  tick_number_ = 0;
  LoadMaterial();
  ApplySettings(flags);
  state_ = ExerciseState::kIdle;
  area_.SetAccepting(true);
  UpdateTime();
  PublishStats();
  UpdateKeyboardHint();
}

void ExercisePage::ApplySettings(int flags) {
  const ParamWords& w = ParamWords::Get();
  if (host_ != nullptr) host_->DestroySettingsDialog();
  const std::string mode = Param(w.settings_mode);
  if (mode == w.complex) {
    const int contrast = LayoutType();
    const int prompt = rules_.notify ? settings_.PromptType : 0;
    if (flags & kApplyContrast) {
      // The history goes with the counters: the re-typed text is counted
      // again, and a history kept from before would hold every result twice.
      session_.ClearCounts();
      SetAreaLayout(contrast);
    }
    if (flags & kApplyPrompt) {
      area_.SetCompareMode(prompt == 1);
      area_.RefreshAllRows();
      area_.RecolourAll();
    }
    if (flags & kApplyScroll) area_.SetScrollMode(settings_.ScrollMode);
  } else if (mode.empty()) {
    ShowKeyboards();
  }
  if (Param(w.shuffle_setting) == w.set && (shuffle_ == 2 || shuffle_ == 3)) {
    shuffle_ -= 2;
    Restart(0);
  }
  UpdateKeyboardHint();
}

void ExercisePage::PublishStats() {
  if (host_ != nullptr) host_->ReceiveStats(Stats());
}

void ExercisePage::SaveScore() {
  ScoreRecord record;
  record.ScoreId = score_id_;
  record.LoginId = app_.Login().LoginId;
  record.Function = function_;
  record.Stats = Stats();
  // A failed write is not reported: the next save tries again.
  quillmoor::SaveScore(*app_.Database(), record);
}

void ExercisePage::ShowResult() {
  if (host_ != nullptr) host_->ShowResult(Stats());
}

void ExercisePage::ShowKeyboards() {
  if (host_ != nullptr) host_->ShowKeyboards(settings_.ShowKeyboard == 1);
}

void ExercisePage::FlipKeyboard() {
  settings_.ShowKeyboard = 1 - settings_.ShowKeyboard;
  ShowKeyboards();
}

// The on-screen keyboard comes with its own subsystem; until then there is
// no key to point at.
void ExercisePage::UpdateKeyboardHint() {
  keyboard_hint_.Update(state_ == ExerciseState::kStopped, area_.ExpectedCell(), area_.CurrentWord());
}

void ExercisePage::CountKey(bool backspace) {
  ++session_.Stats().KeyCount;
  if (backspace) ++session_.Stats().Backspace;
}

ReportRow ExercisePage::CurrentReport() const {
  ReportRow row;
  row.state = static_cast<int>(state_);
  row.fid = app_.CurrentFunction().FID;
  row.correct = Stats().Correct;
  row.wrong = Stats().Wrong;
  row.backspace = Stats().Backspace;
  row.total_time = Stats().TotalTime;
  return row;
}

void ExercisePage::SendReport(int command) {
  app_.Classroom().SendReport(command, CurrentReport());
}

void ExercisePage::OpenSettings() {
  const ParamWords& w = ParamWords::Get();
  if (host_ == nullptr) return;
  const std::string mode = Param(w.settings_mode);
  SettingsDialogKind kind = SettingsDialogKind::kSimple;
  if (mode == w.complex) kind = SettingsDialogKind::kArticle;
  if (mode == w.bill) kind = SettingsDialogKind::kBill;
  if (mode == w.voucher) kind = SettingsDialogKind::kVoucher;
  if (mode == w.word) kind = SettingsDialogKind::kWord;
  host_->OpenSettingsDialog(kind);
}

void ExercisePage::OpenCourseSelection() {
  const ParamWords& w = ParamWords::Get();
  if (host_ == nullptr) return;
  const std::string mode = Param(w.material_mode);
  if (mode == w.generate || mode == w.generate2) return;
  if (mode == w.generate3) {
    host_->OpenCourseDialog(CourseDialogKind::kRange, std::string());
  } else if (mode == w.generate4) {
    host_->OpenCourseDialog(CourseDialogKind::kRadicalZones, std::string());
  } else if (mode == w.generate5) {
    host_->OpenCourseDialog(CourseDialogKind::kZones, std::string());
  } else {
    const std::string buttons = Param(w.buttons);
    if (buttons.empty() || buttons == w.set) return;
    std::string folder = app_.AppFolder() + Param(w.material_path);
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
    host_->OpenCourseDialog(CourseDialogKind::kSelectArticle, folder);
  }
}

}  // namespace quillmoor
