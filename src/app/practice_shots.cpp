// Pictures of the practice screen for a person to look at
// (scripts/screenshots.sh runs them under Xvfb with QUILLMOOR_SHOT_DIR set),
// and a practice run to be killed (scripts/kill-check.sh). Not a test CTest
// runs.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdlib>

#include "drills/bill_window.h"
#include "drills/voucher_window.h"
#include "drills/word_window.h"
#include "exercise/practice_host_test_util.h"
#include "exercise/zone_dialog.h"
#include "keyboard/radicals_drill.h"
#include "platform/files.h"
#include "platform/qt_prompter.h"
#include "records/key_stats_view.h"
#include "records/score_viewer.h"
#include "store/catalogue.h"
#include "store/score_store.h"

namespace quillmoor::testing {
namespace {

class ShotTest : public HostTest {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("QUILLMOOR_SHOT_DIR");
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "QUILLMOOR_SHOT_DIR not set";
    dir_ = QString::fromUtf8(dir);
    QDir().mkpath(dir_);
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The window the desktop gives, as the program's own main window takes it.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    window.setGeometry(area);
    app.SetMainClientRect(Rect{0, 0, area.width(), area.height()});
    ProgramScreenPictures().PrepareLayoutBackgrounds(TestSkin(), PracticeRect(app.MainClientRect(), TestSkin()));
  }

  std::string Article() {
    std::string text;
    std::string folder = Utf8ToGbk(std::getenv("QUILLMOOR_FOLDER"));
    if (folder.back() != '/') folder += '/';
    ReadWholeFile(folder + "material\\article\\english\\Learning_to_Type.txt", &text);
    return text;
  }

  void Save(const char* name, QWidget* widget = nullptr) {
    Settle();
    QTest::qWait(150);
    Settle();
    QWidget* w = widget != nullptr ? widget : &window;
    QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(w->winId());
    if (picture.isNull() || picture.width() < 10) picture = w->grab();
    picture.save(dir_ + "/" + name + ".png");
  }

  QString dir_;
};

TEST_F(ShotTest, EnglishArticleInFourLayouts) {
  Params({{"语料模式", "浏览"}, {"功能按钮", "课程选择和设置"}, {"设置模式", "复杂"}});
  for (int type : {0, 1, 2, 4}) {
    practice.Close(app);
    Settings edited_settings = app.UserSettings();
    edited_settings.exercise.ContrastMode = type;
    edited_settings.exercise.ScrollMode = 0;
    app.SetUserSettings(edited_settings);
    Open("英文文章");
    Page().ApplyMaterialText(Article());
    Settle();
    Type("When I first sat down at a keyboatd");
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    Type("rd, I typrd with");
    QTest::qWait(2600);
    Save(("english_layout_" + std::to_string(type)).c_str());
  }
}

TEST_F(ShotTest, EnglishArticleInLargeType) {
  Params({{"语料模式", "浏览"}, {"字体大小", "大号"}, {"对照模式", "1"}, {"功能按钮", "课程选择"}});
  Settings edited_settings = app.UserSettings();
  edited_settings.exercise.ScrollMode = 0;
  app.SetUserSettings(edited_settings);
  Open("英文大字");
  Page().ApplyMaterialText(Article());
  Settle();
  Type("When I first sat down at a keyboard, I typed with");
  QTest::qWait(2600);
  Save("english_large");
}

// Decimal amounts wrapped into the keypad drill's lines, each number whole.
TEST_F(ShotTest, KeypadDecimals) {
  Params({{"语料模式", "从文件生成"},
          {"语料位置", "material\\keypad\\keypad_decimal.txt"},
          {"语料分隔符", "空格"},
          {"语料间隔", "1"},
          {"对照模式", "8"},
          {"键盘", "3"}});
  Open("小键盘小数");
  std::string folder = Utf8ToGbk(std::getenv("QUILLMOOR_FOLDER"));
  if (folder.back() != '/') folder += '/';
  std::string text;
  ReadWholeFile(folder + "material\\keypad\\keypad_decimal.txt", &text);
  std::string joined;
  for (char ch : text + text) {
    if (ch == '\n')
      joined += ' ';
    else if (ch != '\r')
      joined += ch;
  }
  Page().ApplyMaterialText(joined);
  Settle();
  Type("0.5 1.25");
  QTest::qWait(1200);
  Save("keypad_decimal");
}

TEST_F(ShotTest, ChineseArticleThroughTheInputMethod) {
  Params({{"语料模式", "浏览"}, {"功能按钮", "课程选择和设置"}, {"设置模式", "复杂"}});
  Settings edited_settings = app.UserSettings();
  edited_settings.exercise.ContrastMode = 0;
  app.SetUserSettings(edited_settings);
  Open("中文文章", 2);
  std::string text;
  std::string folder = Utf8ToGbk(std::getenv("QUILLMOOR_FOLDER"));
  if (folder.back() != '/') folder += '/';
  for (const FolderEntry& e : ListFolder(folder + "material\\article\\chinese\\", ".txt")) {
    ReadWholeFile(folder + "material\\article\\chinese\\" + e.name, &text);
    break;
  }
  Page().ApplyMaterialText(text);
  Settle();
  // The first characters of the article, committed phrase by phrase, one wrong.
  const std::string utf8 = GbkToUtf8(text.substr(0, 40));
  QString start = QString::fromStdString(utf8);
  Commit(start.left(6).toUtf8().constData());
  Commit("错");
  Commit(start.mid(7, 8).toUtf8().constData());
  QInputMethodEvent preedit(QStringLiteral("zhong"), {});
  QApplication::sendEvent(KeyTarget(), &preedit);
  QTest::qWait(2600);
  Save("chinese_input_method");
}

// The built-in input method over the program folder's code tables: an article
// with the analysis, and the common characters over the Wubi keyboard, each
// with a code and its candidates showing in the strip.
TEST_F(ShotTest, WubiStripWithCandidates) {
  std::string folder = Utf8ToGbk(std::getenv("QUILLMOOR_FOLDER"));
  if (folder.back() != '/') folder += '/';
  app.CodeTables().LoadNow(folder);
  struct Shot {
    const char* name;
    std::vector<std::pair<std::string, std::string>> params;
    const char* material;
    const char* keys;  // the first characters, then a code left with four candidates
  } shots[] = {
      {"wubi_article",
       {{"语料模式", "浏览"},
        {"输入法", "五笔"},
        {"文章分析", "分析"},
        {"设置模式", "复杂"},
        {"功能按钮", "课程选择和设置"}},
       "material\\article\\chinese\\练习打字的体会.txt",
       "mqj ga vck gafg"},
      {"wubi_common",
       {{"语料模式", "浏览"}, {"输入法", "五笔"}, {"对照模式", "3"}, {"键盘", "2"}, {"功能按钮", "课程选择"}},
       "material\\hanzi\\42.txt",
       "h r rh gafg"},
  };
  for (const Shot& shot : shots) {
    practice.Close(app);
    app.Database()->Execute("DELETE FROM [FunctionParams]", {});
    Params(shot.params);
    Open("五笔文章", 2);
    std::string text;
    ReadWholeFile(folder + Gbk(shot.material), &text);
    Page().ApplyMaterialText(text);
    Settle();
    Type(shot.keys);
    QTest::qWait(600);
    Save(shot.name);
  }
}

// The adaptive practice: its focus beside the name, a lesson typed with two
// keys wrong, and the result with the run's weakest keys.
TEST_F(ShotTest, AdaptivePractice) {
  files.Write("material/words.txt", "tea ten net note tone eat ate tie toe one into nation notion tint\r\n");
  Params({{"语料模式", "智能生成"},
          {"语料位置", "material\\words.txt"},
          {"对照模式", "3"},
          {"键盘", "1"},
          {"功能按钮", "设置"}});
  Open("智能练习");
  const ByteString cells = Page().Area().Material();
  for (int i = 0; i < CellCount(cells); ++i) {
    const char c = static_cast<char>(CellAt(cells, i).Second());
    if (i == 60) Save("adaptive_english");
    QTest::keyClick(KeyTarget(), c == 'e' ? 'w' : c == 't' ? 'r' : c);
  }
  Save("adaptive_result");
}

TEST_F(ShotTest, PausedExerciseAndResult) {
  Params({{"语料模式", "浏览"}, {"功能按钮", "课程选择"}});
  Open("英文文章");
  Page().ApplyMaterialText(Article());
  Settle();
  Type("When I first sat down");
  QTest::qWait(2600);
  Key(Qt::Key_F4);
  while (Page().Blink() == 0) QTest::qWait(100);  // the pause picture shows every other tick
  Save("paused");
  Key(Qt::Key_F4);
  prompter.answers = {Prompter::Answer::kYes};
  Key(Qt::Key_F10);
  Save("result");
}

// Free input over the whole practice area, a long sentence wrapped by words.
TEST_F(ShotTest, FreeInput) {
  Params({{"语料模式", "从文件生成"}, {"语料位置", "material\\sentences\\english_sentences.txt"},
          {"通知模式", "不通知"}, {"对照模式", "7"}, {"功能按钮", "设置"}});
  Open("自由录入");
  Type("The quick brown fox jumps over the lazy dog while the old clock on the wall ticks");
  Key(Qt::Key_Return);
  Type("Typing freely: l1I O0 glad 1011 ill Illinois 0.01");
  QTest::qWait(1200);
  Save("free_input");
}

// A key drill (tall rows, the keyboard and the hands) and an article whose
// Latin letters and digits must be told apart: l 1 I, O 0.
TEST_F(ShotTest, LatinLettersInTheRows) {
  Params({{"语料模式", "从文件生成"}, {"语料位置", "material\\keys\\home_row.txt"}, {"语料分隔符", "空格"},
          {"语料间隔", "1"}, {"对照模式", "3"}, {"键盘", "1"}, {"功能按钮", "设置"}});
  Open("基准键位");
  Type("asdf jkl");
  QTest::qWait(1200);
  Save("key_drill");
  practice.Close(app);
  app.Database()->Execute("DELETE FROM [FunctionParams]", {});
  Params({{"语料模式", "浏览"}, {"功能按钮", "课程选择"}});
  Settings edited_settings = app.UserSettings();
  edited_settings.exercise.ContrastMode = 0;
  app.SetUserSettings(edited_settings);
  Open("英文文章");
  Page().ApplyMaterialText(Gbk("I'm glad: 1 lily, 11 ill lions, O'Neil's 0.01 and 100 IOU; Illinois 1990.\r\n"
                               "Il1|O0o 中文字形不变，英文 l1I O0 分明。"));
  Settle();
  Type("I'm g1ad: 1 lily, 11 ill");
  QTest::qWait(1200);
  Save("latin_letters");
}

// The dialogs a learner meets: a message box and the score viewer with a
// practice function chosen from its courses.
TEST_F(ShotTest, MessageBoxAndScoreViewer) {
  window.show();
  QtPrompter boxes(&window);
  QTimer::singleShot(600, [this] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) return;
    Save("message_box", box);
    box->close();
  });
  boxes.Ask(Gbk("删除成功"), Prompter::Buttons::kOk);

  // The program folder's catalogue, in a copy that takes the scores.
  const QString copy = QString::fromStdString(files.Path() + "viewer.db");
  QFile::copy(QString::fromUtf8(std::getenv("QUILLMOOR_FOLDER")) + "/quillmoor.db", copy);
  auto db = std::make_unique<DbConnection>();
  ASSERT_EQ(db->Open("Provider=SQLite;Data Source=" + Utf8ToGbk(copy.toStdString())), 1);
  app.SetDatabase(std::move(db));
  for (int i = 0; i < 6; ++i) {
    ScoreRecord r;
    r.ScoreId = i + 1;
    r.LoginId = app.Login().LoginId;
    r.Function = ReadNode(*app.Database(), 101);
    r.Stats.Correct = 120 + 9 * i;
    r.Stats.Wrong = i % 3;
    r.Stats.KeyCount = r.Stats.Correct + 4;
    r.Stats.TotalTime = 60000;
    r.Stats.StartTime = "2026-12-18 09:0" + std::to_string(i) + ":00";
    SaveScore(*app.Database(), r);
  }
  ScoreViewer viewer(SessionContextOf(app), &window, &prompter);
  viewer.show();
  QListWidget* list = viewer.TreeList();
  for (int row = 0; row < list->count(); ++row) {
    if (list->item(row)->text().trimmed() == QStringLiteral("基准键位练习")) list->setCurrentRow(row);
  }
  Save("score_viewer", &viewer);
}

// 按键分析 over nine days of runs: the keyboard by error rate and by slowness,
// the weakest characters with their codes and the first one's trend.
TEST_F(ShotTest, KeyStatsHeatMap) {
  std::string folder = Utf8ToGbk(std::getenv("QUILLMOOR_FOLDER"));
  if (folder.back() != '/') folder += '/';
  app.CodeTables().LoadNow(folder);
  const std::string letters = "abcdefghijklmnopqrstuvwxyz;,. ";
  const char* const characters[] = {"雨", "湖", "擦", "鼠", "藏", "的", "是", "秋", "落", "清", "静", "游"};
  for (int day = 0; day < 9; ++day) {
    ScoreRecord r;
    r.LoginId = app.Login().LoginId;
    r.Function = ReadNode(*app.Database(), 111);
    r.Stats.StartTime = "2026-12-" + std::to_string(10 + day) + " 09:00:00";
    for (size_t i = 0; i < letters.size(); ++i) {
      const char c = letters[i];
      UnitStats u;
      u.Unit = std::string(1, c);
      u.Attempts = 30;
      u.Errors = c == 'r' || c == 't' ? 12 - day : c == 'b' || c == 'y' ? 4 : static_cast<int>(i % 3 == 0);
      const uint32_t ms = c == 'g' ? 1100 - 40 * day : c == 'q' || c == 'z' ? 700 : 230 + 10 * (i % 5);
      u.Timed = u.Attempts;
      u.TimeSum = static_cast<int64_t>(ms) * u.Attempts;
      u.Histogram[static_cast<size_t>(TimeBucketOf(ms))] = u.Attempts;
      r.Keys.push_back(u);
    }
    for (size_t i = 0; i < std::size(characters); ++i) {
      UnitStats u;
      u.Kind = UnitKind::kCharacter;
      u.Unit = Gbk(characters[i]);
      u.Attempts = 8;
      u.Errors = i < 5 ? std::max(0, 5 - day / 2 - static_cast<int>(i) / 2) : 0;
      const uint32_t ms = i < 5 ? 3200 - 150 * day : 1200;
      u.Timed = u.Attempts;
      u.TimeSum = static_cast<int64_t>(ms) * u.Attempts;
      u.Histogram[static_cast<size_t>(TimeBucketOf(ms))] = u.Attempts;
      r.Keys.push_back(u);
    }
    SaveScore(*app.Database(), r);
  }
  ScoreViewer viewer(SessionContextOf(app), &window, &prompter);
  viewer.SetKeyViewSources({KeyTargets{}, &app.CodeTables()});
  viewer.show();
  viewer.OpenKeyView(false);
  auto* view = viewer.findChild<KeyStatsView*>();
  ASSERT_NE(view, nullptr);
  Save("key_heat_errors", view);
  view->HeatButton()->click();
  Save("key_heat_slow", view);
}

// What tells the learner where they are: the voucher drill before F2, a
// full page of the radicals drill, and the marks of line-end and wrong spaces.
TEST_F(ShotTest, HintsAtTheVoucherStartAPageEndAndLineEnds) {
  std::string folder = Utf8ToGbk(std::getenv("QUILLMOOR_FOLDER"));
  if (folder.back() != '/') folder += '/';
  app.SetAppFolder(folder);
  Params({{"扩展模式", "传票"}, {"设置模式", "传票"}, {"功能按钮", "设置"}});
  Open("传票录入");
  QTest::keyClick(KeyTarget(), '7');  // before F2: taken by nobody
  Save("voucher_before_f2");

  practice.Close(app);
  app.Database()->Execute("DELETE FROM [FunctionParams]", {});
  ProgramScreenPictures().PrepareRadicalPictures(TestSkin());
  Params({{"输入法", "字根"},
          {"语料模式", "从文件生成4"},
          {"对照模式", "3"},
          {"键盘", "2"},
          {"功能按钮", "课程选择"}});
  Open("五笔字根", 2);
  auto* zones = dynamic_cast<ZoneDialog*>(Host().ShownCourseDialog());
  ASSERT_NE(zones, nullptr);
  zones->accept();
  Settle();
  RadicalsDrill& drill = *Host().ActiveRadicalsDrill();
  QWidget* radicals = Host().ActiveDrillWindow();
  for (int i = 0; i <= drill.PerPage(); ++i) {
    radicals->setFocus();
    QTest::keyClick(radicals, static_cast<Qt::Key>(drill.Sequence()[static_cast<size_t>(i) * 3]));
  }
  QTest::qWait(600);
  Save("radicals_full_page");

  // The first line typed to its last word; the space that ends it still to
  // come, and a wrong space typed in the second.
  practice.Close(app);
  app.Database()->Execute("DELETE FROM [FunctionParams]", {});
  Params({{"语料模式", "浏览"}, {"功能按钮", "课程选择和设置"}, {"设置模式", "复杂"}});
  Settings edited_settings = app.UserSettings();
  edited_settings.exercise.ContrastMode = 0;
  app.SetUserSettings(edited_settings);
  Open("英文文章");
  Page().ApplyMaterialText(Article());
  Settle();
  std::string first_line;
  const LineSpan line = Page().Area().MaterialLines()[0];
  for (int c = line.first; c + 1 < line.first + line.count; ++c) {
    first_line += static_cast<char>(CellAt(Page().Area().Material(), c).Second());
  }
  Type(first_line.c_str());
  Save("line_end_before_the_space");
  Type(" Wh ");
  Save("line_end_and_wrong_space");

  // A drill whose spaces the page types says so.
  practice.Close(app);
  app.Database()->Execute("DELETE FROM [FunctionParams]", {});
  Params({{"语料模式", "浏览"}, {"忽略字符", "空格"}, {"对照模式", "3"}, {"键盘", "1"}});
  Open("数字键位");
  Page().ApplyMaterialText("12 34 56 78 90 ");
  Type("12");
  Save("auto_typed_spaces");
}

TEST_F(ShotTest, RadicalsDrillMidRunAndItsZoneDialog) {
  ProgramScreenPictures().PrepareRadicalPictures(TestSkin());
  Params({{"输入法", "字根"},
          {"语料模式", "从文件生成4"},
          {"对照模式", "3"},
          {"键盘", "2"},
          {"功能按钮", "课程选择"}});
  Open("五笔字根", 2);
  Save("radicals_zones");
  auto* zones = dynamic_cast<ZoneDialog*>(Host().ShownCourseDialog());
  ASSERT_NE(zones, nullptr);
  zones->ZoneBox(1)->click();  // every zone but 竖
  zones->accept();
  Settle();
  RadicalsDrill& drill = *Host().ActiveRadicalsDrill();
  QWidget* window = Host().ActiveDrillWindow();
  for (int i = 0; i < 14; ++i) {
    const char right = drill.Sequence()[static_cast<size_t>(i) * 3];
    const char typed = i % 5 == 3 ? (right == 'G' ? 'F' : 'G') : right;  // every fifth one wrong
    window->setFocus();
    QTest::keyClick(window, static_cast<Qt::Key>(typed));
  }
  QTest::qWait(1200);
  while (drill.Keyboard()->BlinkPhase() == 0) QTest::qWait(50);  // the next key shown
  Save("radicals_drill");
}

}  // namespace
}  // namespace quillmoor::testing

namespace quillmoor::testing {
namespace {

// A practice run that types one character every 100 ms on the real timer
// into the database file QUILLMOOR_KILL_DB until the process is killed (for
// checking what a kill -9 leaves in the file).
class KillTest : public HostTest {};

TEST_F(KillTest, TypesUntilKilled) {
  const char* path = std::getenv("QUILLMOOR_KILL_DB");
  if (path == nullptr || *path == '\0') GTEST_SKIP() << "QUILLMOOR_KILL_DB not set";
  auto db = std::make_unique<DbConnection>();
  CreateDatabaseFile(Utf8ToGbk(path));
  ASSERT_EQ(db->Open("Provider=SQLite;Data Source=" + Utf8ToGbk(path)), 1);
  CreateSchema(*db);
  app.SetDatabase(std::move(db));
  Params({{"语料模式", "浏览"}, {"功能按钮", "课程选择"}});
  Settings edited_settings = app.UserSettings();
  edited_settings.exercise.ExerciseTime = 600;
  edited_settings.exercise.RepeatMode = 1;
  app.SetUserSettings(edited_settings);
  Open();
  Page().ApplyMaterialText(std::string(200, 'a'));
  Settle();
  std::fprintf(stderr, "typing, score id %d\n", Page().ScoreId());
  for (int i = 0; i < 6000; ++i) {
    Type("a");
    QTest::qWait(100);
  }
}

// The voucher, bill and word drills mid-run over the program folder's books
// and words, each with its settings dialog.
TEST_F(ShotTest, NumericDrillsAndTheirDialogs) {
  std::string folder = Utf8ToGbk(std::getenv("QUILLMOOR_FOLDER"));
  if (folder.back() != '/') folder += '/';
  app.SetAppFolder(folder);
  DrillSettingsBlocks edited_local_drills = app.LocalDrillSettings();
  edited_local_drills.voucher.random = 0;
  app.SetLocalDrillSettings(edited_local_drills);
  struct Shot {
    const char* name;
    std::vector<std::pair<std::string, std::string>> params;
    const char* keys;  // "\r" for Enter
  } shots[] = {
      {"voucher", {{"扩展模式", "传票"}, {"设置模式", "传票"}}, "7.03\r1234.5"},
      {"bill_list", {{"扩展模式", "票据"}, {"扩展模式参数", "3"}, {"设置模式", "BILL"}}, "12+345.67"},
      {"bill_lines", {{"扩展模式", "票据"}, {"扩展模式参数", "5"}, {"设置模式", "BILL"}}, "12*34.5"},
      {"bill_sales", {{"扩展模式", "票据"}, {"扩展模式参数", "4"}, {"设置模式", "BILL"}}, "12*34.5"},
      {"word", {{"扩展模式", "单词"}, {"设置模式", "单词"}, {"语料位置", "material\\word\\"}}, "ban"},
  };
  for (const Shot& shot : shots) {
    practice.Close(app);
    app.Database()->Execute("DELETE FROM [FunctionParams]", {});
    Params(shot.params);
    Params({{"功能按钮", "设置"}});
    Open(shot.name);
    if (auto* w = dynamic_cast<VoucherDrillWindow*>(Host().ActiveDrillWindow())) w->Drill().RestartRun();
    if (auto* w = dynamic_cast<BillDrillWindow*>(Host().ActiveDrillWindow())) w->Drill().OnButton(102);
    if (auto* w = dynamic_cast<WordDrillWindow*>(Host().ActiveDrillWindow()))
      w->Drill().SetCurrentWord("bank");
    Settle();
    for (const char* c = shot.keys; *c != '\0'; ++c) {
      if (*c == '\r') {
        Key(Qt::Key_Return);
      } else {
        QTest::keyClick(KeyTarget(), *c);
      }
    }
    QTest::qWait(2200);
    Save(shot.name);
    Host().RunCommand(10);  // 设置
    Save((std::string(shot.name) + "_settings").c_str(), Host().ShownSettingsDialog());
  }
}

}  // namespace
}  // namespace quillmoor::testing
