#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "drills/host_keys.h"
#include "exercise/adaptive_lesson.h"
#include "exercise/exercise_host.h"
#include "exercise/exercise_params.h"
#include "exercise/exercise_stats.h"
#include "exercise/figures.h"
#include "exercise/function_config.h"
#include "exercise/keystroke_rules.h"
#include "exercise/material_source.h"
#include "exercise/page_assignment.h"
#include "exercise/score_keeper.h"
#include "exercise/settings_forms.h"
#include "exercise/typing_session.h"
#include "foundation/byte_string.h"
#include "keyboard/keyboard_hint.h"
#include "net/classroom.h"
#include "net/drill_settings.h"
#include "store/function_record.h"
#include "typing/input_area.h"

namespace quillmoor {

class Clock;
class CodeTable;
class CodeTableLoader;
class DbConnection;
class ServerInputMethod;
class Random;
struct LoginIdentity;
struct Settings;

enum class ExerciseState : int32_t { kIdle = 0, kRunning = 1, kPaused = 2, kStopped = 3 };

// What a page uses of the program: the database connection (not replaced
// while a page exists), the settings file's values, the classroom, the
// current user, the program folder (GBK, trailing separator), the function
// the catalogue has opened and the Wubi tables for the article analysis and
// the input method (none: no analysis). The tables are read from the program
// folder when the first page that uses them opens, in the background while it
// is built; whoever reads them first waits for them (CodeTables()).
// Everything here but `start` outlives the page; `start` is what the page
// starts from, taken when the page is made.
struct PageContext {
  DbConnection& database;
  const Settings& settings;
  ClassroomState& classroom;
  const LoginIdentity& login;
  const std::string& app_folder;
  const FunctionRecord& current_function;
  CodeTableLoader* code_tables = nullptr;
  // Switches the system input method the classroom server names; null: none.
  ServerInputMethod* input_method = nullptr;
  // The drills' initial settings blocks (none: the initial values).
  const DrillSettingsBlocks* local_drills = nullptr;
  const DrillSettingsBlocks* server_drills = nullptr;
  PageAssignment start;
};

// The blocks a drill of this context starts from: the server's while the
// classroom server drives the practice, the local ones otherwise.
const DrillSettingsBlocks& DrillBlocksOf(const PageContext& context);

// The object behind every practice function: reads the function's
// parameters, takes the settings, has the practice host made, owns the text
// model of the input area, loads the material and runs the lifecycle of one
// practice run after another (Idle, Running, Paused, Stopped), counting,
// timing and saving each run as a ScoreInfo row.
//
// Not a window. The host is reached through ExerciseHost and is not owned
// (the dispatcher destroys it before the page); the context, the clock and
// the random generator must outlive the page. Everything runs on the user
// interface thread; the host's timer calls Tick every 500 ms.
class ExercisePage {
 public:
  // Makes the host window for a page, or null when it cannot be made.
  using HostFactory = std::function<ExerciseHost*(ExercisePage&)>;

  ExercisePage(const PageContext& context, Clock& clock, Random& random);
  ~ExercisePage();
  ExercisePage(const ExercisePage&) = delete;
  ExercisePage& operator=(const ExercisePage&) = delete;

  // Parameters, settings, host, input area, first Restart. 0, or -1 when the
  // host cannot be made.
  int Build(const FunctionRecord& function, const HostFactory& make_host);
  void OpenSettings();
  void PublishStats();
  void OpenCourseSelection();
  // One typed result (cell code, delta), also called by drills with delta 0.
  void OnTyped(uint16_t code, int32_t delta);
  void Tick();

  void TogglePause();
  // The host's course or settings dialog opened (true) or the last of them
  // closed (false): a running run's clock stands still while one is open.
  void HoldClockForDialog(bool held);
  void Stop(bool quiet);
  // The teacher collects the work: a run going on (a drill's too) ends as
  // F10 and Yes end it, saved, reported and its result shown. Nothing
  // happens when no run is going on.
  void Collect();
  // A new run on the material loaded again, showing `change` (its shuffle
  // is what the restart is for, and is not looked at).
  void Restart(SettingsChange change = {});
  // Shows what changed; a changed 乱序 restarts the run where the function
  // offers the choice. Closes the host's settings dialog.
  void ApplySettings(SettingsChange change);
  // A settings dialog's OK: its settings and 乱序 taken, then applied.
  void ApplyForm(const SettingsFormResult& result);
  void UpdateTime();
  void SaveScore();
  void ShowResult();
  void ShowKeyboards();
  void UpdateKeyboardHint();

  void LoadMaterial();
  // Sets new material (raw GBK text): arranged, handed to the input area,
  // counters zero, Idle; the open course dialog goes. A run under way is
  // stopped and saved first, and the new material starts a run of its own.
  void ApplyMaterialText(const std::string& text);
  void SaveReadingPosition();

  // The host's key hook: one key press (and a backspace one).
  void CountKey(bool backspace);
  // A drill's counters in place of the page's, then published. The drill's
  // clock is the run's time; the key presses stay the host's key hook's,
  // which sees every key the learner presses in the drill, unless the drill
  // counted them itself.
  void ReceiveDrillStats(const ExerciseStats& stats);
  // The host's key hook for a key without a drill to filter it: counted and
  // acted on by the host keys' rule. True when consumed.
  bool OnHostKey(HostKey key, bool system_key);
  // F5.
  void FlipKeyboard();

  // The function's parameters, parsed at Build.
  const FunctionConfig& Config() const { return config_; }

  // The classroom report row of this page.
  ReportRow CurrentReport() const;

  // Wubi tables for the article analysis (the context's by default; none: no
  // analysis).
  // The Wubi code tables, waiting while they are still loading; null without
  // tables (a page made without them).
  const CodeTable* CodeTables() const;


  ExerciseState State() const { return state_; }
  const ExerciseStats& Stats() const { return session_.Stats(); }
  ExerciseStats& MutableStats() { return session_.Stats(); }
  const ResultHistory& History() const { return session_.History(); }
  // The current run's keystroke statistics per unit.
  const std::vector<UnitStats>& KeyStats() const { return session_.KeyStats().Units(); }
  int ScoreId() const { return score_id_; }
  bool ClockHeld() const { return clock_held_; }
  int Blink() const { return blink_; }
  int StartOffset() const { return start_offset_; }
  bool HasDrill() const { return has_drill_; }
  const FunctionRecord& Function() const { return function_; }
  const ByteString& MaterialText() const { return material_; }
  const std::array<int32_t, 6>& Analysis() const { return analysis_; }
  // The adaptive lesson of the current run (empty for other material).
  const AdaptiveLesson& Lesson() const { return lesson_; }
  InputArea& Area() { return area_; }
  const InputArea& Area() const { return area_; }
  ExerciseHost* Host() const { return host_; }
  const PageContext& Context() const { return context_; }
  Random& Rng() const { return random_; }

  // Settings as the dialogs edit them, and the shuffle choice.
  ExerciseSettings& Settings() { return settings_; }
  bool Shuffle() const { return shuffle_; }
  // The layout type "对照模式" or ContrastMode gives.
  int LayoutType() const;
  // How the host shows this function's figures.
  PanelStyle FiguresStyle() const;
  // What the page tells the learner about the keys it types for them
  // ("忽略字符"), GBK; empty when it types none.
  const std::string& AutoTypedNote() const;
  // Compare mode from a prompt type: 1 only for 提示 in a function that notifies.
  bool CompareModeFor(int prompt_type) const;

 private:
  void CopySettings();
  void CreateInputArea();
  void SetAreaLayout(int layout_type);
  void Start();
  // A fresh score id and score keeper run.
  void StartNewRun();
  void OnMaterialFinished();
  void SendReport(int command);
  // While the server drives practice and the function asks for it
  // ("网络输入法" "控制"): the system input method the server named.
  void SwitchServerInputMethod(bool on_tick);
  void AnalyseMaterialCells();

  PageContext context_;
  Clock& clock_;
  Random& random_;
  ExerciseHost* host_ = nullptr;
  bool has_drill_ = false;
  FunctionRecord function_;
  ExerciseParams params_;
  FunctionConfig config_;
  MaterialSource material_source_{config_, context_.app_folder};
  ByteString material_;
  ExerciseSettings settings_;
  bool shuffle_ = false;
  std::string server_ime_;
  uint32_t last_tick_ = 0;
  bool clock_held_ = false;
  ExerciseState state_ = ExerciseState::kIdle;
  std::array<int32_t, 6> analysis_{};
  int start_offset_ = 0;
  AdaptiveLesson lesson_;
  int score_id_ = -1;
  ScoreKeeper scores_;
  int tick_number_ = 0;
  int blink_ = 0;

  // The input area window's metric once it exists (a fixed one before).
  class MeasureProxy : public CellMeasure {
   public:
    int CellWidth(Cell cell) const override { return target->CellWidth(cell); }
    FixedCellMeasure fallback{12, 24};
    const CellMeasure* target = &fallback;
  };

  KeyboardHint keyboard_hint_;
  MeasureProxy measure_;
  InputArea area_;
  TypingSession session_;
  AreaEnvironment environment_;
};

}  // namespace quillmoor
