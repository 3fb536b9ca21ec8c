/*
 * Drives an ExercisePage without a window and lets a test look at what came of it. PageTest owns
 * the program values, clock, generator and host, and builds the page on top of them. A test first
 * changes program and inserts parameters, then calls Build or BuildArticle, because the
 * configuration is parsed when the page is built. After that it types and ticks, and reads the
 * outcome from the host's fields, the ScoreInfo table or the classroom socket's backlog.
 */
#pragma once

// An exercise page over a real database file with a fake clock, a seeded
// generator and a host that records what the page asks of it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exercise/exercise_page.h"
#include "foundation/data_packet.h"
#include "foundation/db_connection.h"
#include "platform/fake_clock.h"
#include "platform/gbk.h"
#include "platform/random.h"
#include "platform/system_input_method.h"
#include "platform/temp_folder.h"
#include "store/login_identity.h"
#include "store/settings.h"
#include "store/test_database.h"
#include "wubi/code_table_loader.h"

namespace quillmoor::testing {

// Open flags follow the latest open or destroy call, while counters and lists grow for the whole
// test. Redraw and FocusInputArea leave no trace, so a test cannot assert on them.
class FakeHost : public ExerciseHost {
 public:
  void InitHost() override { calls.push_back("init"); }
  // The environment points at the host's own display and measure, so the host has to outlive the
  // input area that uses them.
  AreaEnvironment CreateInputArea(InputArea&, int font_height) override {
    // The parameter hides the member of the same name; without this-> the line would assign the
    // parameter to itself.
    this->font_height = font_height;
    AreaEnvironment env;
    env.display = &display;
    env.measure = &measure;
    env.width = 640;
    env.k_space = 200;
    env.rows_of_type = RowsOfLayoutTypes(2);
    return env;
  }
  void BuildRows(int layout_type, int rows) override {
    calls.push_back("rows " + std::to_string(layout_type) + " " + std::to_string(rows));
  }
  void ReceiveStats(const ExerciseStats& s) override {
    stats = s;
    ++published;
  }
  void RedrawPause() override { ++pause_redraws; }
  void Redraw() override {}
  void FocusInputArea() override {}
  void ShowKeyboards(bool show) override { keyboards_shown = show; }
  bool CreateDrill(const FunctionConfig&) override { return has_drill; }
  // The Wubi model stays owned by the host. Other choices get an empty set of models, and the
  // second model is null even for kWubiOrKey.
  KeyboardModels CreateKeyboards(KeyboardChoice choice) override {
    if (choice != KeyboardChoice::kWubi && choice != KeyboardChoice::kWubiOrKey) return {};
    return {&wubi_keyboard, nullptr};
  }
  void ShowResult(const ExerciseStats& s) override {
    // This copy survives DestroyResultDialog, so the figures can still be checked after the dialog
    // has closed.
    result = s;
    result_open = true;
    ++results_shown;
  }
  void DestroyResultDialog() override { result_open = false; }
  void OpenSettingsDialog(SettingsDialogKind kind) override {
    settings_kind = kind;
    settings_open = true;
  }
  void DestroySettingsDialog() override { settings_open = false; }
  void OpenCourseDialog(CourseDialogKind kind, const std::string& folder) override {
    course_kind = kind;
    course_folder = folder;
    course_open = true;
  }
  void DestroyCourseDialog() override { course_open = false; }
  void Tell(const std::string& gbk_text) override { told.push_back(gbk_text); }
  bool AskYes(const char* utf8_question) override {
    asked.push_back(utf8_question);
    // The answer is no unless the test sets answer_yes before the page asks.
    return answer_yes;
  }
  void RunLeaveCommand() override { ++leaves; }

  std::vector<std::string> calls;
  NullTypingDisplay display;
  FixedCellMeasure measure{12, 24};
  // Stays -1 until CreateInputArea is called.
  int font_height = -1;
  ExerciseStats stats;
  int published = 0;
  int pause_redraws = 0;
  bool keyboards_shown = false;
  bool has_drill = false;  // the page believes a drill window counts for it
  KeyboardModel wubi_keyboard{KeyboardLayout::kWubi};
  ExerciseStats result;
  bool result_open = false;
  int results_shown = 0;
  SettingsDialogKind settings_kind{};
  bool settings_open = false;
  CourseDialogKind course_kind{};
  std::string course_folder;
  bool course_open = false;
  std::vector<std::string> told;
  std::vector<std::string> asked;  // UTF-8
  bool answer_yes = false;
  int leaves = 0;
};

// What a page takes from the program, as plain values a test sets.
struct ProgramValues {
  std::unique_ptr<DbConnection> database = std::make_unique<DbConnection>();
  Settings settings;
  ClassroomState classroom;
  LoginIdentity login;
  std::string folder;  // GBK, trailing separator
  FunctionRecord function;
  CodeTableLoader code_tables;
  DrillSettingsBlocks local_drills;
  DrillSettingsBlocks server_drills;

  // The context carries addresses of members, so this object must outlive the page. The assignment
  // is worked out from classroom and settings at the moment of the call, so a test sets those
  // before Build. database must not be null here.
  PageContext Context() {
    return PageContext{*database,
                       settings,
                       classroom,
                       login,
                       folder,
                       function,
                       &code_tables,
                       &ProgramInputMethod(),
                       &local_drills,
                       &server_drills,
                       PageAssignment(classroom, settings)};
  }
};

struct StoredScore {
  int id = -1;
  int correct = 0;
  int wrong = 0;
  int total_time = 0;
  std::string login;
  std::string start_time;
};

// Gives each test its own database, page inputs and host, with defaults a test may override before
// building the page.
class PageTest : public ::testing::Test {
 protected:
  static constexpr int kFid = 301;

  PageTest() {
    db_path_ = database_.Path();
    // Replaces the default connection made by ProgramValues, so Db() and the page use the same
    // test database.
    program.database = database_.Release();
    program.folder = Utf8ToGbk(files.Path());
    program.login.LoginId = Gbk("学员");
    program.function.FID = kFid;
    program.settings.exercise.ExerciseTime = 300;
    program.settings.exercise.ContrastMode = 0;
    program.settings.exercise.ScrollMode = 2;
    program.settings.exercise.PromptType = 1;
    clock.SetTickCount(100000);
  }

  DbConnection& Db() { return *program.database; }

  // Parameters of the test function, UTF-8 names and values.
  void Params(const std::vector<std::pair<std::string, std::string>>& rows) {
    // Rows are added, not replaced, so a name passed in two calls is stored twice. Names and
    // values go in as GBK because FunctionConfig compares GBK bytes.
    for (const auto& [name, value] : rows) {
      Db().Execute("INSERT INTO [FunctionParams] ([FuncId],[ParamName],[ParamValue]) VALUES (?,?,?)",
                   {kFid, Gbk(name), Gbk(value)});
    }
  }

  // A second call destroys the earlier page, so references returned before it must not be used
  // again. The host and its recorded calls carry over.
  ExercisePage& Build() {
    FunctionRecord f;
    f.FID = kFid;
    CopyToField(Gbk("测试练习"), f.Name, FunctionRecord::kShortText);
    CopyToField(Gbk("测试"), f.ShortName, FunctionRecord::kShortText);
    page = std::make_unique<ExercisePage>(program.Context(), clock, random);
    EXPECT_EQ(page->Build(f, [this](ExercisePage&) { return &host; }), 0);
    return *page;
  }

  // An article function whose material the test hands over as if chosen in
  // the select-article dialog.
  ExercisePage& BuildArticle(const std::string& utf8_text,
                             std::vector<std::pair<std::string, std::string>> extra = {}) {
    // FunctionConfig parses these two as kBrowse and kCourseAndSet. They are appended after the
    // caller's own parameters.
    extra.push_back({"语料模式", "浏览"});
    extra.push_back({"功能按钮", "课程选择和设置"});
    Params(extra);
    Build();
    page->ApplyMaterialText(Gbk(utf8_text));
    return *page;
  }

  // Keys as typed into a row (GBK bytes of the UTF-8 text; "\b" backspace).
  void Type(const std::string& utf8) {
    // Without the cast, GBK bytes from 0x80 up would turn negative where char is signed. A Chinese
    // character arrives as two calls, one for each byte.
    for (char b : Gbk(utf8)) page->Area().KeyInput(static_cast<unsigned char>(b));
  }

  // n timer ticks, 500 ms apart.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      // Time moves before the tick so the page sees the new time: Ticks(4) ends 2000 ms later,
      // with the last tick at that moment.
      clock.Advance(500);
      page->Tick();
    }
  }

  std::vector<StoredScore> Scores() {
    DataSet set;
    std::vector<StoredScore> out;
    Db().Select("SELECT ScoreId,Correct,Wrong,TotalTime,LoginId,StartTime FROM ScoreInfo ORDER BY ScoreId",
                &set, 0, -1, 0);
    for (int r = 0; r < set.RowCount(); ++r) {
      StoredScore s;
      set.GetInt(r, 0, &s.id);
      set.GetInt(r, 1, &s.correct);
      set.GetInt(r, 2, &s.wrong);
      set.GetInt(r, 3, &s.total_time);
      ByteString text;
      set.GetText(r, 4, &text);
      // Keeps the text before the first NUL; when there is none, find returns npos and substr
      // keeps the whole text.
      s.login = std::string(text.View().substr(0, text.View().find('\0')));
      set.GetText(r, 5, &text);
      s.start_time = std::string(text.View().substr(0, text.View().find('\0')));
      out.push_back(s);
    }
    return out;
  }

  // Command codes of the packets the classroom socket holds.
  std::vector<int> SentCommands() {
    // Walks the backlog packet by packet without removing anything, so a later call lists the
    // earlier commands again.
    std::vector<int> commands;
    const ByteString& bytes = program.classroom.Socket().Backlog();
    int at = 0;
    while (at < bytes.Length()) {
      int command = 0;
      const int length = DataPacket::PeekHeader(bytes.Data() + at, bytes.Length() - at, &command);
      // A length of zero or less ends the walk; without this check, at would stop advancing or
      // move backwards.
      if (length <= 0) break;
      commands.push_back(command);
      at += length;
    }
    return commands;
  }

  // Declaration order matters, since members are destroyed in reverse: the page goes first, then
  // the host, generator, clock and program values it was built on, and the temporary folder and
  // database come last.
  TestDatabase database_;
  std::string db_path_;
  TempFolder files;
  ProgramValues program;
  FakeClock clock;
  // The fixed seed gives each test the same random sequence.
  Random random{7};
  FakeHost host;
  std::unique_ptr<ExercisePage> page;
};

}  // namespace quillmoor::testing
