#include "exercise/exercise_page.h"

#include "exercise/adaptive_lesson.h"
#include "exercise/material.h"
#include "foundation/db_connection.h"
#include "net/client_socket.h"
#include "platform/clock.h"
#include "platform/gbk.h"
#include "platform/random.h"
#include "platform/system_input_method.h"
#include "store/login_identity.h"
#include "store/score_store.h"
#include "store/settings.h"
#include "store/user_store.h"
#include "typing/layout_types.h"
#include "typing/scroll_view.h"
#include "wubi/code_table.h"
#include "wubi/code_table_loader.h"

namespace quillmoor {
namespace {

constexpr int kSaveEveryTicks = 5;  // every 2.5 s at the host's 500 ms timer

const std::string& SaveFailedText() {
  static const std::string text =
      Gbk("成绩没能存入数据库（磁盘可能已满，或数据库不能写入）。这次的成绩先留在程序里，下次保存时会再存。");
  return text;
}

}  // namespace

ExercisePage::ExercisePage(const PageContext& context, Clock& clock, Random& random)
    : context_(context), clock_(clock), random_(random),
      area_(&measure_, nullptr, &session_), session_(area_, KeystrokeRules{}) {
  // The session is the area's listener: it filters and counts every key;
  // the page starts the run at its first result.
  session_.SetOnFirstResult([this] {
    if (state_ == ExerciseState::kIdle) Start();
  });
  session_.SetOnFinished([this] { OnMaterialFinished(); });
  session_.SetOnResultDone([this] { UpdateKeyboardHint(); });
  session_.SetClock(&clock_);
}

ExercisePage::~ExercisePage() {
  // The area's display is the host's window, which the dispatcher has
  // destroyed before the page.
  area_.SetDisplay(nullptr);
}

int ExercisePage::Build(const FunctionRecord& function, const HostFactory& make_host) {
  function_ = function;
  params_.Load(context_.database, function_.FID);
  config_ = FunctionConfig::Parse(params_);
  analysis_.fill(0);
  // The tables load while the page is built; a page using the input method
  // has them before its first key.
  const KeyboardChoice keyboard = config_.keyboard;
  const bool uses_tables = config_.ime == InputMethodKind::kWubi || config_.analysis ||
                           keyboard == KeyboardChoice::kWubi || keyboard == KeyboardChoice::kWubiOrKey;
  if (uses_tables && context_.code_tables != nullptr) context_.code_tables->StartLoad(context_.app_folder);
  CopySettings();

  host_ = make_host ? make_host(*this) : nullptr;
  if (host_ == nullptr) return -1;
  host_->InitHost();

  CreateInputArea();
  keyboard_hint_.SetChoice(config_.keyboard);
  keyboard_hint_.SetCodeLookup([this](std::string_view character) {
    std::string code;
    const CodeTable* tables = CodeTables();
    if (tables == nullptr || tables->CodeOf(character, &code) <= 0) code.clear();
    return code;
  });
  keyboard_hint_.Attach(host_->CreateKeyboards(keyboard_hint_.Choice()));
  ShowKeyboards();
  has_drill_ = host_->CreateDrill(config_);
  if (config_.ime == InputMethodKind::kWubi) {
    session_.SetTranslator(host_->CreateInputMethod());
    CodeTables();  // waits for the tables' load
    session_.MutableKeyStats().SetCodeLookup([this](const std::string& character) {
      std::string code;
      const CodeTable* tables = CodeTables();
      if (tables == nullptr || tables->CodeOf(character, &code) <= 0) code.clear();
      return code;
    });
  }
  if (!(config_.ime == InputMethodKind::kRadicals &&
        context_.classroom.ControlState() == ControlState::kServerDriven)) {
    Restart({.scroll = true});
  }
  // The system input method switches the input context that has the
  // keyboard: the row takes it first.
  host_->FocusInputArea();
  SwitchServerInputMethod(false);
  return 0;
}

void ExercisePage::CopySettings() {
  const PageAssignment& start = context_.start;
  settings_ = start.StartSettings();
  server_ime_ = start.ImeName();
  if (start.FromServer()) material_ = ByteString(start.Text());
}

void ExercisePage::CreateInputArea() {
  environment_ = host_->CreateInputArea(area_, config_.large_font ? 32 : 0);
  if (environment_.measure != nullptr) measure_.target = environment_.measure;
  area_.SetDisplay(environment_.display);
  session_.SetRules(config_.Rules(settings_.RepeatMode != 0));
  area_.SetCompareMode(config_.notify);
  area_.SetLineBreakMode(config_.enter_line_break);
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
  return config_.LayoutType(settings_.ContrastMode);
}

bool ExercisePage::CompareModeFor(int prompt_type) const {
  return prompt_type == 1 && config_.notify;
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
  // A drill decides when its run ends; its page holds no material to finish.
  if (has_drill_) return;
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
  if (context_.classroom.ControlState() != ControlState::kNoControl) SendReport(kCmdProgressReport);
  SwitchServerInputMethod(true);
}

void ExercisePage::SwitchServerInputMethod(bool on_tick) {
  if (context_.input_method == nullptr || !config_.server_ime) return;
  if (context_.classroom.ControlState() != ControlState::kServerDriven) return;
  context_.input_method->Switch(server_ime_, on_tick);
}

void ExercisePage::UpdateTime() {
  const uint32_t now = clock_.TickCount();
  // A drill keeps the run's time on its own clock (ReceiveDrillStats).
  if (state_ == ExerciseState::kRunning && !clock_held_ && !has_drill_) {
    session_.Stats().TotalTime += static_cast<int32_t>(now - last_tick_);
  }
  last_tick_ = now;
}

void ExercisePage::HoldClockForDialog(bool held) {
  if (held == clock_held_) return;
  // The time up to now counts (or not) under the old hold.
  if (!has_drill_) UpdateTime();
  clock_held_ = held;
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
    if (context_.classroom.ControlState() != ControlState::kNoControl) SendReport(kCmdResultReport);
    if (config_.material_mode == MaterialMode::kGenerate2) SaveReadingPosition();
  }
  if (context_.classroom.ControlState() == ControlState::kServerDriven &&
      !context_.classroom.Socket().IsConnected()) {
    context_.classroom.SetControlState(ControlState::kServerConnected);
  }
  // A stop by the time limit or F10 leaves no key blinking.
  UpdateKeyboardHint();
  if (!quiet) ShowResult();
}

void ExercisePage::Collect() {
  if (has_drill_ && host_ != nullptr && host_->EndDrillRun()) return;
  if (state_ == ExerciseState::kRunning || state_ == ExerciseState::kPaused) Stop(false);
}

void ExercisePage::Restart(SettingsChange change) {
  Stop(true);
  session_.Reset();
  if (host_ != nullptr) host_->DestroyResultDialog();
  StartNewRun();
  LoadMaterial();
  change.shuffle = false;
  ApplySettings(change);
  state_ = ExerciseState::kIdle;
  area_.SetAccepting(true);
  UpdateTime();
  PublishStats();
  UpdateKeyboardHint();
}

void ExercisePage::StartNewRun() {
  // The number the run will have unless another program on the same
  // database stores a run first; its first save settles it.
  score_id_ = NextScoreId(context_.database);
  scores_.StartRun();
  tick_number_ = 0;
}

void ExercisePage::ApplyForm(const SettingsFormResult& result) {
  settings_ = result.settings;
  shuffle_ = result.shuffle;
  ApplySettings(result.change);
}

void ExercisePage::ApplySettings(SettingsChange change) {
  if (host_ != nullptr) host_->DestroySettingsDialog();
  if (config_.settings_mode == SettingsMode::kComplex) {
    const int contrast = LayoutType();
    const int prompt = config_.notify ? settings_.PromptType : 0;
    if (change.contrast) {
      // The history goes with the counters: the re-typed text is counted
      // again, and a history kept from before would hold every result twice.
      session_.ClearCounts();
      SetAreaLayout(contrast);
    }
    if (change.prompt) {
      area_.SetCompareMode(prompt == 1);
      area_.RefreshAllRows();
      area_.RecolourAll();
    }
    if (change.scroll) area_.SetScrollMode(settings_.ScrollMode);
  } else if (config_.settings_mode == SettingsMode::kNone) {
    ShowKeyboards();
  }
  if (config_.shuffle_setting && change.shuffle) Restart();
  UpdateKeyboardHint();
}

void ExercisePage::PublishStats() {
  if (host_ != nullptr) host_->ReceiveStats(Stats());
}

void ExercisePage::SaveScore() {
  ScoreRecord record;
  record.ScoreId = score_id_;
  record.LoginId = context_.login.LoginId;
  record.Function = function_;
  record.Stats = Stats();
  record.Keys = session_.KeyStats().Units();
  // A run that cannot be stored stays with the keeper and goes with the next
  // save; the learner hears of it once, and nothing claims it was saved.
  scores_.Save(context_.database, record);
  if (scores_.RunId() >= 0) score_id_ = scores_.RunId();
  if (scores_.TakeFailureNotice() && host_ != nullptr) host_->Tell(SaveFailedText());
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

// The radicals drill points the keyboard at its own next key; the input
// area's text would only take that away.
void ExercisePage::UpdateKeyboardHint() {
  if (has_drill_ && config_.ime == InputMethodKind::kRadicals) return;
  keyboard_hint_.Update(state_ == ExerciseState::kStopped, area_.ExpectedCell(), area_.CurrentWord());
}

const std::string& ExercisePage::AutoTypedNote() const {
  static const std::string none;
  static const std::string space = Gbk("空格由程序代打，不用按空格键；按了算错。");
  static const std::string enter = Gbk("回车由程序代打，不用按回车键；按了算错。");
  switch (config_.ignore) {
    case IgnoreChar::kSpace: return space;
    case IgnoreChar::kEnter: return enter;
    case IgnoreChar::kNone: break;
  }
  return none;
}

PanelStyle ExercisePage::FiguresStyle() const {
  PanelStyle style;
  switch (config_.drill) {
    case DrillKind::kVoucher:
    case DrillKind::kBill: style.unit = SpeedUnit::kAnswers; break;
    case DrillKind::kWord: style.unit = SpeedUnit::kWords; break;
    case DrillKind::kNone: break;
  }
  // Free input shows no material, so there is nothing to be part way through.
  const LayoutTypeRow* layout = LayoutTypeRowOf(LayoutType());
  style.progress =
      layout == nullptr || layout->material_rows != RowShare::kNone || layout->typed_row_shows_material;
  return style;
}

void ExercisePage::CountKey(bool backspace) {
  ++session_.Stats().KeyCount;
  if (backspace) ++session_.Stats().Backspace;
}

void ExercisePage::ReceiveDrillStats(const ExerciseStats& stats) {
  ExerciseStats& mine = session_.Stats();
  const int32_t keys = mine.KeyCount;
  const int32_t backspaces = mine.Backspace;
  mine = stats;
  // The radicals drill counts its keys itself; the other drills leave that
  // to the host's key hook.
  if (stats.KeyCount == 0 && stats.Backspace == 0) {
    mine.KeyCount = keys;
    mine.Backspace = backspaces;
  }
  PublishStats();
}

namespace {

// The function keys act on the page, asking through its host.
class PageKeyTarget final : public HostKeyTarget {
 public:
  PageKeyTarget(ExercisePage& page, ExerciseHost& host) : page_(page), host_(host) {}
  void TogglePause() override { page_.TogglePause(); }
  void Resume() override { page_.TogglePause(); }
  bool AskYes(const char* utf8_question) override { return host_.AskYes(utf8_question); }
  void Restart() override { page_.Restart(); }
  void Stop() override { page_.Stop(false); }
  void FlipKeyboard() override { page_.FlipKeyboard(); }
  void Leave() override { host_.RunLeaveCommand(); }

 private:
  ExercisePage& page_;
  ExerciseHost& host_;
};

}  // namespace

bool ExercisePage::OnHostKey(HostKey key, bool system_key) {
  const HostKeyDecision d =
      DecideHostKey(key, system_key, context_.classroom.ControlState() == ControlState::kServerDriven);
  if (d.counted) CountKey(d.backspace);
  if (host_ == nullptr) return false;
  PageKeyTarget target(*this, *host_);
  return RunHostKeyAction(d.action, target);
}

ReportRow ExercisePage::CurrentReport() const {
  ReportRow row;
  row.state = static_cast<int>(state_);
  row.fid = context_.current_function.FID;
  row.correct = Stats().Correct;
  row.wrong = Stats().Wrong;
  row.backspace = Stats().Backspace;
  row.total_time = Stats().TotalTime;
  return row;
}

void ExercisePage::SendReport(int command) {
  context_.classroom.SendReport(command, CurrentReport());
}

void ExercisePage::OpenSettings() {
  if (host_ == nullptr) return;
  SettingsDialogKind kind = SettingsDialogKind::kSimple;
  switch (config_.settings_mode) {
    case SettingsMode::kComplex: kind = SettingsDialogKind::kArticle; break;
    case SettingsMode::kBill: kind = SettingsDialogKind::kBill; break;
    case SettingsMode::kVoucher: kind = SettingsDialogKind::kVoucher; break;
    case SettingsMode::kWord: kind = SettingsDialogKind::kWord; break;
    default: break;
  }
  host_->OpenSettingsDialog(kind);
}

void ExercisePage::OpenCourseSelection() {
  if (host_ == nullptr) return;
  const MaterialMode mode = config_.material_mode;
  if (mode == MaterialMode::kGenerate || mode == MaterialMode::kGenerate2) return;
  if (mode == MaterialMode::kGenerate3) {
    host_->OpenCourseDialog(CourseDialogKind::kRange, std::string());
  } else if (mode == MaterialMode::kGenerate4) {
    host_->OpenCourseDialog(CourseDialogKind::kRadicalZones, std::string());
  } else if (mode == MaterialMode::kGenerate5) {
    host_->OpenCourseDialog(CourseDialogKind::kZones, std::string());
  } else {
    if (config_.buttons == FunctionButtons::kNone || config_.buttons == FunctionButtons::kSet) return;
    std::string folder = context_.app_folder + config_.material_path;
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
    host_->OpenCourseDialog(CourseDialogKind::kSelectArticle, folder);
  }
}

const DrillSettingsBlocks& DrillBlocksOf(const PageContext& context) {
  static const DrillSettingsBlocks kInitial;
  const DrillSettingsBlocks* blocks = context.classroom.ControlState() == ControlState::kServerDriven
                                          ? context.server_drills
                                          : context.local_drills;
  return blocks != nullptr ? *blocks : kInitial;
}

// Where an exercise's material comes from and how it reaches the input area.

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
  how.article =
      config_.material_mode == MaterialMode::kArticle || config_.material_mode == MaterialMode::kBrowse;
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
