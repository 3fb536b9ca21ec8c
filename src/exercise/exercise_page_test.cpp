/*
 * Drives an ExercisePage through a fake host, a settable clock and a real database, and checks
 * what the page shows, counts and stores. A typical test inserts FunctionParams rows, builds the
 * page, types into it and moves time with Ticks, where one tick is 500 ms. It then reads the
 * page's state and figures, the calls the host recorded and the rows saved in ScoreInfo.
 * Parameters stay in the database between builds, so tests that loop over cases drop the page and
 * delete those rows before the next case. Later tests cover classroom control, resumed positions,
 * code tables and drill settings.
 */
#include "exercise/exercise_page.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "exercise/exercise_test_util.h"
#include "net/client_socket.h"
#include "platform/system_input_method.h"
#include "platform/tiny_disk.h"
#include "store/schema.h"
#include "store/user_store.h"
#include "wubi/table_packet.h"

namespace quillmoor::testing {
namespace {

using State = ExerciseState;

TEST_F(PageTest, BuildTakesParamsSettingsAndRestartsIdle) {
  // The seeded row 7 is what makes the page offer 8 as its own run number further down.
  Db().Execute("INSERT INTO [ScoreInfo] ([ScoreId]) VALUES (7)");
  Params({{"设置模式", "复杂"}, {"对照模式", "2"}, {"字体大小", "大号"}, {"换行模式", "回车"}});
  ExercisePage& p = Build();
  EXPECT_EQ(host.calls.front(), "init");
  EXPECT_EQ(host.calls.back(), "rows 2 16");  // 对照模式 overrides ContrastMode 0
  EXPECT_EQ(host.font_height, 32);            // 大号 asks for text taller than the rows
  EXPECT_EQ(p.State(), State::kIdle);
  EXPECT_EQ(p.ScoreId(), 8);
  EXPECT_EQ(p.Area().ScrollMode(), 2);  // the scroll mode applied on opening under 设置模式 复杂
  EXPECT_TRUE(p.Area().LineBreakMode());
  EXPECT_TRUE(p.Area().CompareMode());
  EXPECT_EQ(p.Settings().ShowKeyboard, 1);
  EXPECT_EQ(p.Settings().ExerciseTime, 300);
}

// With no parameters the layout falls back to the settings and there is no material, so a key has
// nothing to be compared with and the run does not start.
TEST_F(PageTest, FunctionWithoutParamsHasNothingToType) {
  ExercisePage& p = Build();
  EXPECT_EQ(host.calls.back(), "rows 0 6");
  EXPECT_FALSE(host.course_open);  // 功能按钮 empty: no course selection
  Type("a");
  EXPECT_EQ(p.State(), State::kIdle);
  EXPECT_EQ(p.Stats().MaterialChars, 0);
}

// Build asks its callback for the host. A null host makes it return -1 instead of 0, the value the
// other tests get from a successful build.
TEST_F(PageTest, BuildFailsWithoutHost) {
  page = std::make_unique<ExercisePage>(program.Context(), clock, random);
  FunctionRecord f;
  f.FID = kFid;
  EXPECT_EQ(page->Build(f, [](ExercisePage&) { return nullptr; }), -1);
}

// Under server control the assignment replaces both the local settings and the local material. The
// parameters name a file that is not written here, so text on the page can come from the
// assignment alone. "server text" has 11 characters, so reaching 800 cells proves it was repeated.
TEST_F(PageTest, ServerDrivenPageTakesTheAssignment) {
  program.classroom.SetControlState(ControlState::kServerDriven);
  program.classroom.Socket().OnConnected(
      true);  // a lost connection would end server control at the first stop
  Assignment assignment;
  assignment.FID = kFid;
  assignment.exercise.ExerciseTime = 120;
  assignment.exercise.ContrastMode = 1;
  assignment.exercise.ScrollMode = 3;
  assignment.exercise.RepeatMode = 1;
  program.classroom.SetAssignment(assignment, "server text");
  Params({{"语料模式", "从文件生成"}, {"语料位置", "missing.txt"}});
  ExercisePage& p = Build();
  EXPECT_EQ(p.Settings().ExerciseTime, 120);
  EXPECT_EQ(p.Settings().ContrastMode, 1);
  EXPECT_EQ(p.Settings().ScrollMode, 3);
  EXPECT_EQ(p.Settings().ShowKeyboard, 0);
  EXPECT_EQ(p.Settings().RepeatMode, 1);
  EXPECT_EQ(host.calls.back(), "rows 1 8");
  EXPECT_GE(p.Stats().MaterialChars, 800);  // the server's text, repeated to 2 minutes
}

// An input method framework that lists one Wubi and writes down switches.
class RecordingFramework : public InputMethodFramework {
 public:
  // The list is borrowed, not owned: it has to outlive the framework that writes into it.
  explicit RecordingFramework(std::vector<std::string>* switched) : switched_(switched) {}
  std::string Name() const override { return "recording"; }
  bool List(std::vector<InputMethodEntry>* entries) override {
    *entries = {{"pinyin", {"智能拼音"}}, {"wubi86", {"五笔86"}}};
    return true;
  }
  std::string Current() override { return current; }
  // Notes every call, even for a method that is already current, so a switch made twice shows up
  // as two entries.
  bool Activate(const std::string& name) override {
    switched_->push_back(name);
    current = name;
    return true;
  }
  // Starts on a method other than the assigned one, so the build has a reason to switch.
  std::string current = "pinyin";
  bool IsKeyboardLayout(const std::string&) const override { return false; }

 private:
  std::vector<std::string>* switched_;
};

// The assignment names an input method in both rounds, but the page acts on it just in the round
// where the parameter 网络输入法 says 控制. The server asking is not enough by itself.
TEST_F(PageTest, ServerDrivenPageSwitchesTheNamedInputMethodWhenAsked) {
  program.classroom.Socket().OnConnected(true);
  Assignment assignment;
  assignment.FID = kFid;
  assignment.ImeName = Gbk("五笔86");
  program.classroom.SetAssignment(assignment, "abc");
  // The round without the parameter has to come first: the row inserted for the second round is
  // not deleted here and would carry over into a round after it.
  for (const bool asked : {false, true}) {
    // Declared before the framework and the input method so that it is destroyed after them.
    std::vector<std::string> switched;
    auto framework = std::make_unique<RecordingFramework>(&switched);
    // Taken before the move below. Moving a unique_ptr leaves the object where it is, so this
    // pointer can still play the learner's part later.
    RecordingFramework* system = framework.get();
    ServerInputMethod ime(std::move(framework));
    program.classroom.SetControlState(ControlState::kServerDriven);
    PageContext context = program.Context();
    context.input_method = &ime;
    if (asked) Params({{"网络输入法", "控制"}});
    page = std::make_unique<ExercisePage>(context, clock, random);
    FunctionRecord f;
    f.FID = kFid;
    ASSERT_EQ(page->Build(f, [this](ExercisePage&) { return &host; }), 0);
    // Undoes the switch made at build. The next check must notice it and switch again, which gives
    // the second "wubi86" in the expected list.
    system->current = "pinyin";  // the learner switches back
    Ticks(ServerInputMethod::kTicksPerCheck);
    const std::vector<std::string> expected = asked ? std::vector<std::string>{"wubi86", "wubi86"}
                                                    : std::vector<std::string>{};
    EXPECT_EQ(switched, expected) << "at build and on the tenth tick";
    // From here the classroom is connected but not driving, so another full check interval must
    // leave the count as it was.
    program.classroom.SetControlState(ControlState::kServerConnected);
    Ticks(ServerInputMethod::kTicksPerCheck);
    EXPECT_EQ(switched.size(), asked ? 2u : 0u) << "only while the server drives";
    // The page's context points at the input method local to this round, so the page has to go
    // before the round ends.
    page.reset();
  }
}

// The lifecycle, row by row.
TEST_F(PageTest, FirstResultStartsTheRunWithItsClock) {
  ExercisePage& p = BuildArticle("abc");
  // Time spent idle must not count. If the clock ran from the build, the first tick would read
  // 1734 ms rather than 500.
  clock.Advance(1234);
  Type("x");
  EXPECT_EQ(p.State(), State::kRunning);
  EXPECT_EQ(p.Stats().StartTime, "2006-03-05 08:07:09");
  EXPECT_EQ(p.Stats().Wrong, 1);
  Ticks(1);
  EXPECT_EQ(p.Stats().TotalTime, 500);  // from the first key, not from the build
}

// The pause is held for 120 ticks, a full minute, so that any time leaking into the total would be
// plain to see. The resumed run then continues from the frozen value: one tick adds 500 ms and
// nothing of the minute.
TEST_F(PageTest, PauseFreezesTimeRefusesInputAndBlinks) {
  ExercisePage& p = BuildArticle("abcdef");
  Type("a");
  Ticks(4);
  p.TogglePause();
  EXPECT_EQ(p.State(), State::kPaused);
  const int frozen = p.Stats().TotalTime;
  std::vector<int> blink;
  for (int i = 0; i < 120; ++i) {  // a minute
    Ticks(1);
    blink.push_back(p.Blink());
  }
  EXPECT_EQ(p.Stats().TotalTime, frozen);
  // The first paused tick turns the picture on and the next turns it off, so even indexes read 1
  // and odd ones 0.
  for (size_t i = 0; i < blink.size(); ++i) EXPECT_EQ(blink[i], i % 2 == 0 ? 1 : 0);
  // Typed while paused: the key is dropped, not queued. Correct stays 1 here and reaches 2 when b
  // is typed again after the resume.
  Type("b");
  EXPECT_EQ(p.Stats().Correct, 1);
  p.TogglePause();
  EXPECT_EQ(p.State(), State::kRunning);
  Ticks(1);
  EXPECT_EQ(p.Blink(), 0);  // ends hidden after the resume
  EXPECT_EQ(p.Stats().TotalTime, frozen + 500);
  Type("b");
  EXPECT_EQ(p.Stats().Correct, 2);
}

// TogglePause acts on a running or paused run. Before the first key there is nothing to pause, and
// a stopped run must not come back to life through it.
TEST_F(PageTest, TogglePauseLeavesIdleAndStoppedAlone) {
  ExercisePage& p = BuildArticle("abc");
  p.TogglePause();
  EXPECT_EQ(p.State(), State::kIdle);
  p.Stop(true);
  p.TogglePause();
  EXPECT_EQ(p.State(), State::kStopped);
}

TEST_F(PageTest, TimeLimitStopsAtTheFirstTickPastItSavingEveryTwoAndAHalfSeconds) {
  program.settings.exercise.ExerciseTime = 60;
  ExercisePage& p = BuildArticle("abcdefghij");
  Type("a");
  std::vector<int> saved_times;
  int ticks = 0;
  // The cap of 1000 ticks keeps a run that fails to stop from hanging the test.
  while (p.State() == State::kRunning && ticks < 1000) {
    Ticks(1);
    ++ticks;
    auto rows = Scores();
    // Periodic saves rewrite the run's own row; a second row would mean a save had taken a new
    // number.
    ASSERT_LE(rows.size(), 1u);
    // Collects a time just when it differs from the last one seen, since the row is read after
    // each tick but changes at a save.
    if (!rows.empty() && (saved_times.empty() || saved_times.back() != rows[0].total_time)) {
      saved_times.push_back(rows[0].total_time);
      EXPECT_EQ(rows[0].id, p.ScoreId());
    }
  }
  EXPECT_EQ(p.State(), State::kStopped);
  EXPECT_EQ(ticks, 121);  // 120 ticks reach 60,000 ms; the next one stops
  EXPECT_GE(p.Stats().TotalTime, 60000);
  EXPECT_LE(p.Stats().TotalTime, 60500);
  // Periodic saves hold the previous tick's time: 2000, 4500, ... 59500, then the stop.
  ASSERT_EQ(saved_times.size(), 25u);
  // The fifth tick saves before it moves the time on, so the row holds the 2000 ms of tick four.
  // Steps of 2500 ms lead to 59500 after 24 saves, and the stop adds the 25th value.
  EXPECT_EQ(saved_times[0], 2000);
  EXPECT_EQ(saved_times[1], 4500);
  EXPECT_EQ(saved_times.back(), 60000);
  EXPECT_EQ(host.results_shown, 1);
  EXPECT_EQ(Scores()[0].login, Gbk("学员"));
}

// Another article chosen in the middle of a run: the run so far is kept
// under its own number, the new material's run gets the next; the time the
// course dialog stood open counts for neither.
TEST_F(PageTest, AnotherArticleKeepsTheRunSoFarAndTheDialogHoldsTheClock) {
  ExercisePage& p = BuildArticle("abcdef");
  Type("abx");
  // Four ticks give the first run its 2000 ms. No fifth tick falls in this run outside the dialog,
  // so the stored time is the one taken when the material changes.
  Ticks(4);
  const int first_id = p.ScoreId();
  p.HoldClockForDialog(true);
  host.course_open = true;
  // Ten seconds pass with the dialog open. They must show up neither in the first row (2000 ms)
  // nor in the second (1000 ms).
  Ticks(20);
  // Applying the text does the whole change: it stores the run in progress, closes the course
  // dialog, loads the new material and takes a new number.
  p.ApplyMaterialText(Gbk("uvw"));
  p.HoldClockForDialog(false);
  EXPECT_FALSE(host.course_open);
  EXPECT_EQ(host.results_shown, 0);  // the learner chose to go on: no result in the way
  EXPECT_EQ(p.State(), State::kIdle);
  EXPECT_EQ(p.Stats().Correct, 0);
  EXPECT_EQ(p.Stats().MaterialChars, 3);
  EXPECT_NE(p.ScoreId(), first_id);
  Type("uv");
  Ticks(2);
  p.Stop(true);
  const auto rows = Scores();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].id, first_id);
  EXPECT_EQ((std::vector<int>{rows[0].correct, rows[0].wrong, rows[0].total_time}),
            (std::vector<int>{2, 1, 2000}));
  EXPECT_EQ(rows[1].id, p.ScoreId());
  EXPECT_EQ((std::vector<int>{rows[1].correct, rows[1].wrong, rows[1].total_time}),
            (std::vector<int>{2, 0, 1000}));

  // A settings dialog open over a running run holds its clock as well.
  p.Restart();
  Type("u");
  p.HoldClockForDialog(true);
  // Three seconds under the hold add nothing; the two ticks after it give the 1000 ms checked
  // below.
  Ticks(6);
  p.HoldClockForDialog(false);
  Ticks(2);
  EXPECT_EQ(p.Stats().TotalTime, 1000);
}

// A drill's run: one clock (the drill's seconds), and the keys the host's
// hook counted.
TEST_F(PageTest, DrillRunsKeepTheDrillsTimeAndTheHooksKeys) {
  host.has_drill = true;
  Params({{"扩展模式", "单词"}});
  ExercisePage& p = Build();
  // Starts the run directly through OnTyped, without going through the typing area as Type does.
  p.OnTyped(0x6100, 0);
  // Three keys, the last of them a backspace: KeyCount 3 and Backspace 1 in the stored row.
  for (int i = 0; i < 3; ++i) p.CountKey(i == 2);
  ExerciseStats drill;
  drill.Correct = 2;
  for (int second = 1; second <= 23; ++second) {
    drill.TotalTime = second * 1000;
    // Two ticks make one second, so the page's clock and the drill's seconds advance together.
    Ticks(2);
    p.ReceiveDrillStats(drill);
  }
  // One tick beyond the drill's last report. The page's own clock would now give 23500 ms; the
  // published figure must remain the drill's 23000.
  Ticks(1);
  EXPECT_EQ(host.stats.TotalTime, 23000);
  p.Stop(true);
  DataSet set;
  // Reads the row back from the table instead of trusting the page's figures, since the stored
  // time and key counts are the point here.
  ASSERT_EQ(Db().Select("SELECT TotalTime,KeyCount,Backspace,Correct FROM ScoreInfo", &set, 0, -1, 0), 1);
  ASSERT_EQ(set.RowCount(), 1);
  int v[4] = {};
  for (int c = 0; c < 4; ++c) set.GetInt(0, c, &v[c]);
  EXPECT_EQ((std::vector<int>(v, v + 4)), (std::vector<int>{23000, 3, 1, 2}));
}

TEST_F(PageTest, FiguresCountWhatTheFunctionCounts) {
  const struct {
    std::vector<std::pair<std::string, std::string>> params;
    SpeedUnit unit;
    bool progress;
  } cases[] = {
      {{{"语料模式", "浏览"}}, SpeedUnit::kCharacters, true},
      {{{"扩展模式", "传票"}}, SpeedUnit::kAnswers, true},
      {{{"扩展模式", "票据"}}, SpeedUnit::kAnswers, true},
      {{{"扩展模式", "单词"}}, SpeedUnit::kWords, true},
      {{{"通知模式", "不通知"}, {"对照模式", "7"}}, SpeedUnit::kCharacters, false},  // free input
      {{{"对照模式", "4"}}, SpeedUnit::kCharacters, true},  // the typed rows show the material
  };
  // The unit and the progress display follow from the parameters alone. The first parameter's
  // value labels a failure, because the cases share the same two checks.
  for (const auto& c : cases) {
    // The page goes first, then its parameters: rows left from the previous case would mix with
    // the new ones at the next build.
    page.reset();
    Db().Execute("DELETE FROM [FunctionParams]");
    Params(c.params);
    const PanelStyle style = Build().FiguresStyle();
    EXPECT_EQ(style.unit, c.unit) << c.params[0].second;
    EXPECT_EQ(style.progress, c.progress) << c.params[0].second;
  }
}

// The page types spaces itself in 数字键位练习: the learner's own space is
// wrong there, and the page says so.
TEST_F(PageTest, KeysTypedForTheLearnerAreSaidOnThePage) {
  for (const char* ignore : {"空格", "回车", ""}) {
    page.reset();
    Db().Execute("DELETE FROM [FunctionParams]");
    Params({{"忽略字符", ignore}});
    const std::string note = GbkToUtf8(Build().AutoTypedNote());
    if (*ignore == '\0') {
      EXPECT_EQ(note, "");
    } else {
      // rfind with position 0 finds a match at the start or not at all, so this tests the
      // beginning of the note and leaves the rest of its wording free.
      EXPECT_EQ(note.rfind(std::string(ignore) + "由程序代打", 0), 0u) << note;
    }
  }
}

// Shortening the limit from 600 to 60 seconds must reach the run already going, without a restart
// or a new number. The stop then comes at tick 121, just as for a run that began with 60 seconds.
TEST_F(PageTest, TimeChangeAppliesToTheRunningRun) {
  program.settings.exercise.ExerciseTime = 600;
  ExercisePage& p = BuildArticle("abcdef");
  Type("a");
  const int id = p.ScoreId();
  p.Settings().ExerciseTime = 60;  // the simple dialog's OK
  // No change flags are set: the new time limit needs none to take effect.
  p.ApplySettings({});
  EXPECT_EQ(p.State(), State::kRunning);
  EXPECT_EQ(p.ScoreId(), id);
  Ticks(121);
  EXPECT_EQ(p.State(), State::kStopped);
}

// Filling the last cell ends the run inside the key itself. No tick follows, so the result, the
// published figures and the stored row must all come from the stop.
TEST_F(PageTest, LastCellStopsSavesAndShowsTheResult) {
  ExercisePage& p = BuildArticle("ab");
  Type("a");
  Ticks(2);
  Type("b");
  EXPECT_EQ(p.State(), State::kStopped);
  EXPECT_EQ(host.results_shown, 1);
  EXPECT_EQ(host.stats.Correct, 2);  // published at the stop
  ASSERT_EQ(Scores().size(), 1u);
  EXPECT_EQ(Scores()[0].correct, 2);
  Type("c");
  EXPECT_EQ(p.Stats().Correct, 2);  // input refused once stopped
}

// Reaching the end of the material normally stops the run. Two kinds are exempt: functions that do
// not notify about mistakes and runs whose material repeats.
TEST_F(PageTest, MaterialEndDoesNotStopSilentOrRepeatingRuns) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> params;
    int repeat;
  } cases[] = {{{{"通知模式", "不通知"}}, 0}, {{}, 1}};
  for (const Case& c : cases) {
    page.reset();
    Db().Execute("DELETE FROM [FunctionParams]");
    program.settings.exercise.RepeatMode = c.repeat;
    program.settings.exercise.ExerciseTime = 60;
    ExercisePage& p = BuildArticle("ab", c.params);
    // The repeated material is longer than the two letters passed in, so its length and letters
    // are read from the page and not assumed.
    const int cells = p.Stats().MaterialChars;
    std::string all;
    for (int i = 0; i < cells; ++i) all += CellAt(p.Area().Material(), i).Second() == 'a' ? "a" : "b";
    // Types the material through and then two keys more, so the run is tested past the end and not
    // just at it.
    Type(all + "ab");
    EXPECT_EQ(p.State(), State::kRunning) << c.repeat;
  }
}

// With 不通知 nothing is compared: "xy" typed against "ab" counts as two correct. Asking for another
// prompt type in the settings must not turn comparing on.
TEST_F(PageTest, SilentFunctionTypesFreelyAndComplexChangeAppliesPromptZero) {
  ExercisePage& p = BuildArticle("ab", {{"通知模式", "不通知"}, {"设置模式", "复杂"}});
  EXPECT_FALSE(p.Area().CompareMode());
  Type("xy");
  EXPECT_EQ(p.Stats().Correct, 2);
  p.Settings().PromptType = 1;
  p.ApplySettings({.prompt = true});
  EXPECT_FALSE(p.Area().CompareMode());
}

TEST_F(PageTest, StopSavesOnlyActiveRunsAndShowsResultUnlessQuiet) {
  ExercisePage& p = BuildArticle("abc");
  // The run has not started, so there is nothing to store, yet the learner still gets a result,
  // with zero figures.
  p.Stop(false);  // F10 before the first key
  EXPECT_TRUE(Scores().empty());
  EXPECT_EQ(host.results_shown, 1);
  EXPECT_EQ(host.result.Correct, 0);
  p.Restart();
  Type("a");
  p.TogglePause();
  // A paused run counts as active and is stored. The argument true stops quietly, so the number of
  // results shown stays at 1.
  p.Stop(true);
  EXPECT_EQ(Scores().size(), 1u);
  EXPECT_EQ(host.results_shown, 1);
  // Moves the clock so that the second stop can be told from the first: the ending time is taken
  // again although nothing is saved.
  clock.SetNow({2007, 1, 2, 3, 4, 5});
  p.Stop(false);  // already stopped: nothing saved, result again
  EXPECT_EQ(Scores().size(), 1u);
  EXPECT_EQ(host.results_shown, 2);
  EXPECT_EQ(p.Stats().EndingTime, "2007-01-02 03:04:05");
}

// The five ticks store the run with 2 correct, and the stop brings the same row up to 3. Restart
// leaves that row alone and moves to the next number, so two runs end as two rows.
TEST_F(PageTest, RestartSavesTheRunOnceMoreAndTakesANewId) {
  ExercisePage& p = BuildArticle("abcdef");
  Type("ab");
  Ticks(5);
  const int first = p.ScoreId();
  Type("c");
  p.Stop(false);
  EXPECT_TRUE(host.result_open);
  p.Restart();
  EXPECT_FALSE(host.result_open);
  EXPECT_EQ(p.ScoreId(), first + 1);
  EXPECT_EQ(p.State(), State::kIdle);
  EXPECT_EQ(p.Stats().Correct, 0);
  EXPECT_EQ(p.Area().TypedText().Length(), 0);  // the article starts afresh
  Type("a");
  Ticks(5);
  auto rows = Scores();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].correct, 3);
  EXPECT_EQ(rows[1].id, first + 1);
  EXPECT_EQ(rows[1].correct, 1);
}

// A database that cannot be written (a full disk, a read-only file): the
// learner is told once (not at every save), nothing is
// stored meanwhile, and the runs are stored with the first save that can
// write, under numbers of their own.
TEST_F(PageTest, AFailedSaveIsToldOnceAndTheRunIsSavedLater) {
  ExercisePage& p = BuildArticle("abcdef");
  // Blocked before the first key, so the first run has no row at all when writing becomes possible
  // again.
  SetDatabaseWritable(Db(), false);
  Type("ab");
  Ticks(10);  // two periodic saves
  ASSERT_EQ(host.told.size(), 1u);
  EXPECT_NE(host.told[0].find(Gbk("成绩没能存入数据库")), std::string::npos);
  p.Stop(false);
  EXPECT_EQ(host.results_shown, 1);
  p.Restart();
  Type("a");
  Ticks(5);
  EXPECT_TRUE(Scores().empty());
  EXPECT_EQ(host.told.size(), 1u);

  SetDatabaseWritable(Db(), true);
  Type("b");
  // Five ticks bring one periodic save. It stores both the run kept back since the stop and the
  // one in progress, which is why two rows appear together.
  Ticks(5);
  auto rows = Scores();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].correct, 2);
  EXPECT_EQ(rows[1].correct, 2);
  EXPECT_EQ(rows[1].id, p.ScoreId());
  // Neither run had a row while writing failed, so both get their numbers late; they must not end
  // up sharing one.
  EXPECT_NE(rows[0].id, rows[1].id);
  EXPECT_EQ(host.told.size(), 1u);
}

// The same on a disk that is really full (a small tmpfs under the database):
// the write fails with the disk's own error, the learner is told once, and
// the run is stored once the disk has room again.
TEST_F(PageTest, ARunOnAFullDiskIsToldAndStoredOnceItHasRoom) {
  // Declared before the disk, so the folder is removed after the disk mounted on it is gone.
  TempFolder place;
  TinyDisk disk(place.Path(), "size=2m");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
  const std::string path = Utf8ToGbk(place.Path() + "quillmoor.db");
  CreateDatabaseFile(path);
  // The fixture's database is swapped for one on the small disk before the page is built, so that
  // the page saves there.
  program.database = std::make_unique<DbConnection>();
  ASSERT_EQ(Db().Open("Provider=SQLite;Data Source=" + path), 1);
  CreateSchema(Db());
  ExercisePage& p = BuildArticle("abcdef");
  Type("ab");
  Ticks(5);
  ASSERT_EQ(Scores().size(), 1u);

  disk.Fill();
  Type("cd");
  // Ten ticks cover two failing saves but a single message. The row on the disk keeps its earlier
  // 2 correct while the page already counts 4.
  Ticks(10);
  ASSERT_EQ(host.told.size(), 1u);
  EXPECT_EQ(Scores()[0].correct, 2);
  // A failed save must not block typing: the fifth letter still counts.
  Type("e");
  EXPECT_EQ(p.Stats().Correct, 5);

  disk.Free();
  Ticks(5);
  ASSERT_EQ(Scores().size(), 1u);
  // The first save with room writes the current figures into the existing row, so it jumps from 2
  // to 5 and no second row appears.
  EXPECT_EQ(Scores()[0].correct, 5);
  EXPECT_EQ(host.told.size(), 1u);
}

// Two copies of the program on one program folder share its database. Runs
// begun at the same time are offered the same number; each takes its own at
// its first save, so neither overwrites the other.
TEST_F(PageTest, TwoCopiesOnOneDatabaseKeepBothRuns) {
  ExercisePage& p = BuildArticle("abcdef");
  ProgramValues other;
  ASSERT_EQ(other.database->Open("Provider=SQLite;Data Source=" + Utf8ToGbk(db_path_)), 1);
  other.folder = program.folder;
  other.login.LoginId = Gbk("另一位");
  other.function = program.function;
  other.settings = program.settings;
  FakeHost other_host;
  // Declared after the values and the host it uses, so this page is destroyed before them.
  ExercisePage q(other.Context(), clock, random);
  ASSERT_EQ(q.Build(program.function, [&](ExercisePage&) { return &other_host; }), 0);
  q.ApplyMaterialText(Gbk("abcdef"));
  // Nothing is stored yet, so both pages look at the same table and are offered the same number.
  EXPECT_EQ(p.ScoreId(), q.ScoreId());

  Type("ab");
  for (char b : std::string("abc")) q.Area().KeyInput(static_cast<unsigned char>(b));
  // Stepped by hand because both pages share one clock: Ticks for each in turn would advance the
  // time twice.
  for (int i = 0; i < 10; ++i) {
    clock.Advance(500);
    // This page ticks first and so reaches its first save first. It keeps the offered number and
    // becomes rows[0]; the other finds the number taken and moves to its own.
    q.Tick();
    p.Tick();
  }
  auto rows = Scores();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].correct, 3);
  EXPECT_EQ(rows[0].id, q.ScoreId());
  EXPECT_EQ(rows[1].correct, 2);
  EXPECT_EQ(rows[1].id, p.ScoreId());
}

// No tick passes here, so the row cannot come from a periodic save: Restart itself has to store
// the run before it takes the next number.
TEST_F(PageTest, RestartDuringARunSavesItFirst) {
  ExercisePage& p = BuildArticle("abcdef");
  Type("abc");
  p.Restart();
  auto rows = Scores();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].correct, 3);
  EXPECT_EQ(p.ScoreId(), rows[0].id + 1);
}

TEST_F(PageTest, ShuffleChangeRestartsOnlyWhenPending) {
  files.Write("k.txt", "asdf\r\n");
  files.Write("ks.txt", "jkl;\r\n");
  Params({{"语料模式", "从文件生成"}, {"语料位置", "k.txt"}, {"乱序设置", "设置"},
          {"乱序语料位置", "ks.txt"}, {"语料间隔", "1"}, {"语料分隔符", "空格"}});
  ExercisePage& p = Build();
  // The unshuffled file starts with a and the shuffled one with j, so the first cell tells which
  // file the material came from.
  EXPECT_EQ(CellAt(p.Area().Material(), 0), Cell(0, 'a'));
  Type("a");
  const int id = p.ScoreId();
  p.ApplySettings({});  // no change pending
  EXPECT_EQ(p.ScoreId(), id);
  // The tick box and the pending change go in together. The page switches to the shuffled file and
  // restarts under a new number, after storing the run in progress.
  p.ApplyForm(
      {.settings = p.Settings(), .shuffle = true, .change = {.shuffle = true}});  // OK after ticking 乱序
  EXPECT_TRUE(p.Shuffle());
  EXPECT_EQ(p.ScoreId(), id + 1);
  EXPECT_EQ(CellAt(p.Area().Material(), 0), Cell(0, 'j'));
  EXPECT_EQ(Scores().size(), 1u);  // the interrupted run was saved
}

TEST_F(PageTest, LayoutChangeKeepsTheCountsOfTheTypedText) {
  ExercisePage& p = BuildArticle("abcdef", {{"设置模式", "复杂"}});
  // a and b are right and x is wrong; two backspaces take back x and b; y is then wrong in second
  // place. That leaves a and y: one correct, one wrong.
  Type("abx\b\by");
  EXPECT_EQ(p.Stats().Correct, 1);
  EXPECT_EQ(p.Stats().Wrong, 1);
  p.Settings().ContrastMode = 1;
  // A new contrast mode lays the area out again with the typed text in it. Cells counted a second
  // time in doing so would show up as doubled figures or a longer history.
  p.ApplySettings({.contrast = true});
  EXPECT_EQ(host.calls.back(), "rows 1 8");
  EXPECT_EQ(p.Stats().Correct, 1);
  EXPECT_EQ(p.Stats().Wrong, 1);
  EXPECT_EQ(p.History().Results().size(), 2u);
  Type("\b\b\b");  // the history holds each typed cell once: two undo, the third finds nothing
  EXPECT_EQ(p.Stats().Correct, 0);
  EXPECT_EQ(p.Stats().Wrong, 0);
}

// After a the page fills in the space, which counts as correct, so one key gives 2. That typed-in
// space must not stand in the way of b, which completes the material and stops the run.
TEST_F(PageTest, IgnoredSpaceIsTypedForTheLearner) {
  ExercisePage& p = BuildArticle("a b", {{"忽略字符", "空格"}});
  Type("a");
  EXPECT_EQ(p.Stats().Correct, 2);
  Type("b");
  EXPECT_EQ(p.Stats().Correct, 3);
  EXPECT_EQ(p.State(), State::kStopped);
}

// Keys and typed cells are counted apart: Type adds a cell but no key. KeyCount therefore stays at
// the 2 from CountKey, while Correct is 1.
TEST_F(PageTest, KeyCountsAndReportRow) {
  ExercisePage& p = BuildArticle("abc");
  p.CountKey(false);
  p.CountKey(true);
  Type("a");
  const ReportRow row = p.CurrentReport();
  EXPECT_EQ(row.state, 1);
  EXPECT_EQ(row.fid, kFid);
  EXPECT_EQ(row.correct, 1);
  EXPECT_EQ(row.backspace, 1);
  EXPECT_EQ(p.Stats().KeyCount, 2);
}

// The keys differ in what a refusal means: a refused F10 is still consumed, a refused F2 is passed
// on. F4 and Escape ask nothing, and Escape leaves the state alone and just tells the host to
// leave.
TEST_F(PageTest, FunctionKeysPauseAskThenRestartStopOrResume) {
  const struct {
    HostKey key;
    bool yes;
    bool consumed;
    State after;
    const char* question;
  } cases[] = {
      {HostKey::kF4, false, true, State::kPaused, nullptr},
      {HostKey::kF2, true, true, State::kIdle, "是否要重新开始？"},
      {HostKey::kF2, false, false, State::kRunning, "是否要重新开始？"},
      {HostKey::kF10, true, true, State::kStopped, "是否要结束本次练习？"},
      {HostKey::kF10, false, true, State::kRunning, "是否要结束本次练习？"},
      {HostKey::kEscape, false, true, State::kRunning, nullptr},
  };
  for (const auto& c : cases) {
    ExercisePage& p = BuildArticle("abcdef");
    // The host outlives the pages built in this loop, so its records are cleared for each key.
    host.asked.clear();
    host.leaves = 0;
    host.answer_yes = c.yes;
    Type("a");
    EXPECT_EQ(p.OnHostKey(c.key, false), c.consumed) << static_cast<int>(c.key) << c.yes;
    EXPECT_EQ(p.State(), c.after) << static_cast<int>(c.key) << c.yes;
    EXPECT_EQ(host.asked, c.question ? std::vector<std::string>{c.question} : std::vector<std::string>{});
    EXPECT_EQ(host.leaves, c.key == HostKey::kEscape ? 1 : 0);
    EXPECT_EQ(host.results_shown, c.key == HostKey::kF10 && c.yes ? 1 : 0);
    host.results_shown = 0;
  }
}

TEST_F(PageTest, ServerDrivenFunctionKeysDoNothingWhilePlainKeysCount) {
  ExercisePage& p = BuildArticle("abcdef");
  Type("a");
  // Set after the first key, so the function keys meet a run that could otherwise be stopped.
  program.classroom.SetControlState(ControlState::kServerDriven);
  // F10 is neither consumed nor answered with a question: while the server drives, the learner
  // cannot end the run.
  EXPECT_FALSE(p.OnHostKey(HostKey::kF10, false));
  EXPECT_FALSE(p.OnHostKey(HostKey::kBackspace, false));
  EXPECT_FALSE(p.OnHostKey(HostKey::kOther, true));
  EXPECT_TRUE(host.asked.empty());
  EXPECT_EQ(p.State(), State::kRunning);
  EXPECT_EQ(p.Stats().KeyCount, 1);
  EXPECT_EQ(p.Stats().Backspace, 1);
}

TEST_F(PageTest, ReportsGoOutOnlyUnderClassroomControl) {
  ExercisePage& p = BuildArticle("abcdef");
  Ticks(3);
  // Three ticks without classroom control send nothing, so the commands listed at the end come
  // from after the change below.
  EXPECT_TRUE(SentCommands().empty());
  program.classroom.SetControlState(ControlState::kServerConnected);
  Ticks(2);  // Idle ticks report too
  Type("a");
  p.TogglePause();
  Ticks(1);
  p.Stop(true);
  // Two idle ticks and a tick after the pause account for three progress reports. The quiet stop
  // hides the result from the learner but still sends it to the classroom.
  EXPECT_EQ(SentCommands(), (std::vector<int>{kCmdProgressReport, kCmdProgressReport,
                                              kCmdProgressReport, kCmdResultReport}));
}

// The socket is not reported as connected here, unlike in the other server-driven tests. The stop
// notices this and gives up server control, so the learner is not left waiting for a server.
TEST_F(PageTest, ServerDrivenStopFallsBackWhenTheConnectionIsGone) {
  ExercisePage& p = BuildArticle("abc");
  program.classroom.SetControlState(ControlState::kServerDriven);
  p.Stop(true);
  EXPECT_EQ(program.classroom.ControlState(), ControlState::kServerConnected);
}

TEST_F(PageTest, DialogsByParameter) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> params;
    SettingsDialogKind settings;
  } cases[] = {{{}, SettingsDialogKind::kSimple},
               {{{"设置模式", "复杂"}}, SettingsDialogKind::kArticle},
               {{{"设置模式", "BILL"}}, SettingsDialogKind::kBill},
               {{{"设置模式", "传票"}}, SettingsDialogKind::kVoucher},
               {{{"设置模式", "单词"}}, SettingsDialogKind::kWord}};
  // Without 设置模式 the simple dialog opens; each known value picks its own kind. The value may be
  // written in Chinese or, as with BILL, in Latin letters.
  for (const Case& c : cases) {
    page.reset();
    Db().Execute("DELETE FROM [FunctionParams]");
    Params(c.params);
    Build().OpenSettings();
    EXPECT_EQ(host.settings_kind, c.settings);
  }
  page.reset();
  Db().Execute("DELETE FROM [FunctionParams]");
  Params({{"语料模式", "浏览"}, {"语料位置", "material\\article\\english"}, {"功能按钮", "课程选择"}});
  Build();
  EXPECT_TRUE(host.course_open);  // the build's material load asks for an article
  EXPECT_EQ(host.course_kind, CourseDialogKind::kSelectArticle);
  // The relative folder from the parameter is joined to the program folder and gets a closing
  // backslash.
  EXPECT_EQ(host.course_folder, program.folder + "material\\article\\english\\");
  page.reset();
  Db().Execute("DELETE FROM [FunctionParams]");
  Params({{"语料模式", "从文件生成3"}});
  Build();
  EXPECT_EQ(host.course_kind, CourseDialogKind::kRange);
}

TEST_F(PageTest, ResumedMaterialStoresThePositionInBytes) {
  // Two leading blanks take two bytes, so the first character to type starts at offset 2.
  files.Write("long.txt", Gbk("  一二三四五六七八九十abc"));
  Params({{"语料模式", "从文件生成2"}, {"语料位置", "long.txt"}});
  ExercisePage& p = Build();
  EXPECT_EQ(p.StartOffset(), 2);  // behind the blanks the material drops
  EXPECT_EQ(CellAt(p.Area().Material(), 0), CellAt(EncodeCells(ByteString(Gbk("一"))), 0));
  // The wrong x still covers a cell: three characters of two bytes each move the position from 2
  // to 8, and the restart begins at 四.
  Type("一二x");
  p.Stop(true);
  EXPECT_EQ(ReadPosition(Db(), program.login.LoginId, kFid), 8);  // three characters of two bytes
  p.Restart();
  EXPECT_EQ(p.StartOffset(), 8);
  EXPECT_EQ(CellAt(p.Area().Material(), 0), CellAt(EncodeCells(ByteString(Gbk("四"))), 0));
}

// Pausing, resuming and stopping each ask for one repaint, hence 3 more, without waiting for a
// tick.
TEST_F(PageTest, PauseAndStopRepaintThePausePictureAtOnce) {
  ExercisePage& p = BuildArticle("abc");
  Type("a");
  const int before = host.pause_redraws;
  p.TogglePause();
  p.TogglePause();
  p.Stop(true);
  EXPECT_EQ(host.pause_redraws, before + 3);
}

TEST_F(PageTest, ArticleAnalysisCountsTheMaterial) {
  ExercisePage& p = BuildArticle("ab", {{"文章分析", "分析"}});
  EXPECT_EQ(p.Analysis()[0], 2);  // without code tables only the total counts
  EXPECT_EQ(p.Analysis()[1], 0);
}

// The page opens while the code tables are still loading (the load is held
// from finishing for 100 ms): the analysis waits for them and counts as with
// tables loaded beforehand.
TEST_F(PageTest, AnalysisStartedWhileTheTablesLoadWaitsForThem) {
  // Takes the rows by value, since it converts the keys to GBK in place.
  auto table = [](std::vector<std::pair<std::string, std::string>> rows) {
    for (auto& [key, value] : rows) key = Gbk(key);
    return TablePacket(rows, "Text", "Code");
  };
  files.Write("material/mb_j1.dat", table({{"工", "a"}}));
  files.Write("material/mb_j2.dat", table({{"式", "aa"}}));
  files.Write("material/mb2.dat", table({{"七", "agnb"}, {"工", "aaaa"}}));
  std::promise<void> let_finish;
  std::shared_future<void> finish = let_finish.get_future().share();
  std::atomic<bool> released{false};
  // The load runs up to this callback and waits there until the promise is set, which keeps the
  // tables unfinished while the page is being built.
  program.code_tables.StartLoad(program.folder, [finish] { finish.wait(); });
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Set before the promise, so a build that waited for the load is certain to see it true. A
    // build that did not wait would return within the 100 ms and find it false.
    released = true;
    let_finish.set_value();
  });
  // This call blocks the test's own thread until the load ends, which is why another thread has to
  // release it.
  ExercisePage& p = BuildArticle("工式七a", {{"文章分析", "分析"}});
  EXPECT_TRUE(released);  // the page waited for the load
  release.join();
  // Four characters, three of them without the letter a. 工 has a one-letter code, 式 a two-letter
  // one, none has three, and 七 has four. 工 is also listed with aaaa but counts once, under its
  // shortest code.
  EXPECT_EQ(p.Analysis(), (std::array<int32_t, 6>{4, 3, 1, 1, 0, 1}));
}

// The tables are read by the first page that uses them, not before: a page
// without the analysis leaves them unread.
TEST_F(PageTest, OnlyAPageUsingTheTablesReadsThem) {
  files.Write("material/mb_j1.dat", TablePacket({{Gbk("工"), "a"}}, "Text", "Code"));
  BuildArticle("工a", {});
  // A start time still at its default value means that no load was begun.
  EXPECT_EQ(program.code_tables.LoadTimes().start, std::chrono::steady_clock::time_point{});
  page.reset();
  Db().Execute("DELETE FROM [FunctionParams]");
  ExercisePage& p = BuildArticle("工a", {{"文章分析", "分析"}});
  EXPECT_TRUE(program.code_tables.Loaded());
  EXPECT_EQ(p.Analysis()[2], 1);  // 工 has a one-letter code
}

TEST_F(PageTest, WubiKeyboardShowsTheCodeOfTheNextCharacter) {
  files.Write("material/mb_j3.dat", TablePacket({{Gbk("笑"), "ttd"}}, "Text", "Code"));
  files.Write("material/mb2.dat", TablePacket({{Gbk("笑"), "ttdu"}, {Gbk("人"), "wwww"}}, "Text", "Code"));
  BuildArticle("笑人", {{"键盘", "2"}});  // the page reads the tables itself
  // Keys are numbered from a as 0, so t is 19 and d is 3. For 笑 the three-letter code ttd wins
  // over the full ttdu.
  EXPECT_EQ(host.wubi_keyboard.CodeKeys(), (std::vector<int>{19, 19, 3}));
  Type("笑");
  // Typing 笑 moves the display on to 人, whose code wwww is key 22 four times.
  EXPECT_EQ(host.wubi_keyboard.CodeKeys(), (std::vector<int>{22, 22, 22, 22}));
}

TEST_F(PageTest, StoredPositionBeyondTheFileWraps) {
  files.Write("t.txt", "abcdefghij");
  Params({{"语料模式", "从文件生成2"}, {"语料位置", "t.txt"}});
  // Stored before the build, which reads it. The file has 10 bytes, so 23 wraps to 3 and the
  // material starts at d.
  StorePosition(Db(), program.login.LoginId, kFid, 23);
  ExercisePage& p = Build();
  EXPECT_EQ(p.StartOffset(), 3);
  EXPECT_EQ(CellAt(p.Area().Material(), 0), Cell(0, 'd'));
}

TEST_F(PageTest, DrillBlocksStartAtTheirInitialValuesAndFollowServerControl) {
  // The reference stays valid after the temporary context is gone, because it refers to the block
  // inside program, as the next line checks.
  const DrillSettingsBlocks& local = DrillBlocksOf(program.Context());
  EXPECT_EQ(&local, &program.local_drills);
  const BillSettings& b = local.bill;
  EXPECT_EQ((std::vector<int>{b.reserved, b.unit_decimals, b.quantity_decimals, b.digits, b.timing, b.seconds,
                              b.count, b.decimal_point, b.enter_operator}),
            (std::vector<int>{0, 1, 0, 5, 0, 300, 100, 1, 1}));
  const VoucherSettings& v = local.voucher;
  EXPECT_EQ(v.BookName(), "");
  EXPECT_EQ((std::vector<int>{v.reserved, v.start_page, v.start_item, v.random, v.page_count}),
            (std::vector<int>{0, 0, 0, 1, 20}));
  const WordSettings& w = local.word;
  EXPECT_EQ((std::vector<int>{w.mode, w.seconds, w.count, w.range}), (std::vector<int>{0, 300, 100, 0}));

  // Changes just the server's block. The local range stays 0, so the value returned tells which
  // block was chosen.
  program.server_drills.word.range = 3;
  program.classroom.SetControlState(ControlState::kServerDriven);
  EXPECT_EQ(DrillBlocksOf(program.Context()).word.range, 3);
  // The choice is made anew at each call, so the end of server control brings the local values
  // back at once.
  program.classroom.SetControlState(ControlState::kNoControl);
  EXPECT_EQ(DrillBlocksOf(program.Context()).word.range, 0);
}

}  // namespace
}  // namespace quillmoor::testing
