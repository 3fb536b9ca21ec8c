#include "exercise/practice_host.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "exercise/course_dialogs.h"
#include "exercise/practice_host_test_util.h"
#include "exercise/result_dialog.h"
#include "exercise/settings_dialogs.h"
#include "keyboard/hand_view.h"
#include "keyboard/keyboard_view.h"

namespace quillmoor::testing {
namespace {

using State = ExerciseState;
using Answer = Prompter::Answer;

TEST_F(HostTest, FunctionBarHasEightNineOrTenButtons) {
  struct Case {
    const char* buttons;
    int count;
  } cases[] = {{"", 8}, {"设置", 9}, {"课程选择", 9}, {"课程选择和设置", 10}};
  for (const Case& c : cases) {
    practice.Close(app);
    app.Database()->Execute("DELETE FROM [FunctionParams]");
    if (*c.buttons != '\0') Params({{"功能按钮", c.buttons}});
    Open();
    EXPECT_EQ(Host().Buttons().Count(), c.count) << c.buttons;
  }
  EXPECT_EQ(Host().Buttons().Button(8).face.id, 9);
  EXPECT_EQ(Host().Buttons().Button(9).face.id, 10);
  EXPECT_TRUE(Host().Timer().isActive());
  EXPECT_EQ(Host().Timer().interval(), 500);
}

// Rows [first, last] of the image holding pixels that `pick` accepts, as runs.
std::vector<std::pair<int, int>> RowRuns(int top, int bottom, const std::function<bool(int y)>& pick) {
  std::vector<std::pair<int, int>> runs;
  for (int y = top; y < bottom; ++y) {
    if (!pick(y)) continue;
    if (!runs.empty() && runs.back().second == y - 1) {
      runs.back().second = y;
    } else {
      runs.push_back({y, y});
    }
  }
  return runs;
}

// The statistics panel's picture is stretched to the window's height; each
// figure must still land in its own box of that picture, whatever the desktop
// leaves of the screen (a panel at the foot, a 1080p or 1440p screen).
// A run already going when the window changes size keeps what it typed and
// gets its frame drawn again: its figures land in the new boxes too, and its
// rows and keyboard guide take the places a page opened at that size has.
TEST_F(HostTest, EveryFigureSitsInItsBoxAtAnyWindowHeight) {
  const QSize sizes[] = {{1024, 738}, {1024, 768}, {1366, 768}, {1920, 1050}, {2560, 1410}};
  Params({{"键盘", "1"}});
  // The area, its typed rows and the keyboard and hands, as opened at each size.
  auto places = [&] {
    std::string rects;
    auto add = [&](const QWidget* w) {
      const QRect r = w->geometry();
      rects +=
          QStringLiteral(" %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    add(Host().AreaWidget());
    for (int i = 0; i < Host().AreaWidget()->RowCount(); ++i) add(Host().AreaWidget()->TypedRow(i));
    for (const QObject* child : Host().children()) {
      if (dynamic_cast<const KeyboardView*>(child) != nullptr ||
          dynamic_cast<const HandView*>(child) != nullptr) {
        add(static_cast<const QWidget*>(child));
      }
    }
    return rects;
  };
  std::map<std::pair<int, int>, std::string> opened;
  for (bool running : {false, true}) {
    for (const QSize& size : sizes) {
      SCOPED_TRACE(running ? "resized while running" : "opened at its size");
      std::string& opened_at = opened[{size.width(), size.height()}];
      practice.Close(app);
      if (running) {
        app.SetMainClientRect(Rect{0, 0, 1024, 768});
        window.resize(1024, 768);
        Open();
        Page().ApplyMaterialText(Gbk("When the weather turns cold"));
        Settle();
        Type("When");
        ASSERT_EQ(Page().State(), State::kRunning);
        window.resize(size);
        Host().setGeometry(0, 0, size.width(), size.height());
        Settle();
        EXPECT_EQ(Page().State(), State::kRunning);
        EXPECT_EQ(CurrentRow()->Text(), QString("When")) << "the run keeps its rows";
        EXPECT_EQ(places(), opened_at) << size.width() << "x" << size.height();
      } else {
        app.SetMainClientRect(Rect{0, 0, size.width(), size.height()});
        window.resize(size);
        Open();
        opened_at = places();
        ASSERT_FALSE(opened_at.empty());
      }
      ExerciseStats stats;
      stats.Correct = 1234;
      stats.Wrong = 56;
      stats.TotalTime = 754000;
      stats.MaterialChars = 5000;
      Host().ReceiveStats(stats);
      const QImage shot = Host().grab().toImage().convertToFormat(QImage::Format_RGB32);
      const QImage plain = Host().Background().convertToFormat(QImage::Format_RGB32);
      ASSERT_EQ(shot.size(), plain.size()) << size.width() << "x" << size.height();

      // The panel's column, below the banner and above the bottom strip.
      const int left = size.width() - 110;
      const int right = size.width() - 10;
      const int top = 75 + 46;
      const int bottom = size.height() - 60;
      auto glyph = [&](int x, int y) { return shot.pixel(x, y) != plain.pixel(x, y); };
      // The boxes' fill is what the figures' glyphs are drawn on.
      std::map<QRgb, int> under;
      for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
          if (glyph(x, y)) ++under[plain.pixel(x, y)];
        }
      }
      ASSERT_FALSE(under.empty()) << size.width() << "x" << size.height();
      const QRgb fill = std::max_element(under.begin(), under.end(), [](auto& a, auto& b) {
                          return a.second < b.second;
                        })->first;
      const int centre = (left + right) / 2;
      const auto boxes = RowRuns(top, bottom, [&](int y) { return plain.pixel(centre, y) == fill; });
      const auto figures = RowRuns(top, bottom, [&](int y) {
        for (int x = left; x < right; ++x) {
          if (glyph(x, y)) return true;
        }
        return false;
      });
      ASSERT_EQ(figures.size(), 6u) << size.width() << "x" << size.height();
      ASSERT_GE(boxes.size(), 6u) << size.width() << "x" << size.height();
      for (size_t k = 0; k < 6; ++k) {
        EXPECT_GE(figures[k].first, boxes[k].first) << size.height() << " figure " << k;
        EXPECT_LE(figures[k].second, boxes[k].second) << size.height() << " figure " << k;
        // Across too: every glyph pixel of the figure lies on the box's fill.
        for (int y = figures[k].first; y <= figures[k].second; ++y) {
          for (int x = left; x < right; ++x) {
            if (glyph(x, y) && plain.pixel(x, y) != fill) {
              const QRgb below = plain.pixel(x, y);
              ADD_FAILURE() << size.height() << " figure " << k << " leaves its box at " << x << "," << y
                            << " over " << std::hex << below;
              y = figures[k].second;
              break;
            }
          }
        }
      }
    }
  }
}

// A window narrowed mid-run: a line laid out for the wider rows shows from
// where the learner is, its material in step with what was typed.
TEST_F(HostTest, ANarrowedRunKeepsItsPlaceInTheLineInView) {
  app.SetMainClientRect(Rect{0, 0, 1920, 1050});
  window.resize(1920, 1050);
  Open();
  Page().ApplyMaterialText(
      Gbk("When the weather turns cold the river freezes and the children skate on it all day long"));
  Settle();
  Type("When");
  InputArea& area = Page().Area();
  InputLine* material = Host().AreaWidget()->MaterialRow(area.LineSlot(area.CurrentLine()));
  ASSERT_NE(material, nullptr);
  const int cells = material->RecordCount();
  window.resize(1024, 768);
  Host().setGeometry(0, 0, 1024, 768);
  Settle();
  EXPECT_EQ(Page().State(), State::kRunning);
  EXPECT_EQ(CurrentRow()->Text(), QString("When"));
  ASSERT_EQ(material->RecordCount(), cells) << "the line keeps its cells";
  int line_width = 0;
  for (int i = 0; i < cells; ++i) line_width += material->RecordAt(i).width;
  ASSERT_GT(line_width, material->TextRect().width()) << "the line is wider than its row now";
  EXPECT_EQ(material->FirstVisible(), 0) << "its start, where the learner types, shows";
  // Typed on past the row's width, both rows show their tails together.
  Type(" the weather turns cold the river freezes and the children");
  EXPECT_GT(CurrentRow()->FirstVisible(), 0);
  EXPECT_EQ(material->FirstVisible(), CurrentRow()->FirstVisible());
}

// The background is painted from its pieces where a repaint reaches: a part
// repainted alone shows what the whole page shows there (a figure's box, the
// title bar, the banner's and the strip's edges, the columns).
TEST_F(HostTest, ARepaintedPartMatchesTheWholePage) {
  Open();
  const QImage whole = Host().grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect parts[] = {Host().StatsRect(0),     Host().StatsRect(5),     QRect(0, 60, 200, 60),
                         QRect(300, 0, 200, 100), QRect(0, 700, 1024, 68), QRect(5, 300, 20, 20),
                         QRect(1000, 300, 24, 40)};
  for (const QRect& part : parts) {
    QImage drawn(part.size(), QImage::Format_RGB32);
    drawn.fill(Qt::black);
    Host().render(&drawn, QPoint(), QRegion(part));
    EXPECT_EQ(drawn, whole.copy(part))
        << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
  }
}

// Screen readers hear each figure by its label, the figure as its value.
TEST_F(HostTest, FiguresAreLabelsWithTheirValue) {
  Open();
  ExerciseStats stats;
  stats.Correct = 48;
  stats.Wrong = 1;
  stats.TotalTime = 2000;
  stats.MaterialChars = 1000;
  Host().ReceiveStats(stats);
  QTest::qWait(200);  // the figures follow a change after a moment
  QStringList heard;
  for (PageFigure* figure : Host().findChildren<PageFigure*>()) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(figure);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::StaticText);
    heard << a->text(QAccessible::Name) + " " + a->text(QAccessible::Value);
  }
  EXPECT_EQ(heard, (QStringList{"速度 1440字/分", "正确率 97.96%", "正确字数 48", "错误字数 1", "用时 00:02",
                                "进度 4.90%"}));
}

TEST_F(HostTest, ButtonsRunTheirCommandOnlyWhenReleasedOverThem) {
  Params({{"语料模式", "浏览"}, {"功能按钮", "课程选择和设置"}});
  Open();
  Host().DestroyCourseDialog();
  const Rect hit = Host().Buttons().Button(9).face.hit;  // 10: settings
  const QPoint inside(hit.left + 5, hit.top + 5);
  QTest::mousePress(&Host(), Qt::LeftButton, Qt::NoModifier, inside);
  QTest::mouseRelease(&Host(), Qt::LeftButton, Qt::NoModifier, QPoint(hit.right + 40, hit.bottom + 40));
  Settle();
  EXPECT_EQ(Host().ShownSettingsDialog(), nullptr);
  QTest::mousePress(&Host(), Qt::LeftButton, Qt::NoModifier, inside);
  QTest::mouseRelease(&Host(), Qt::LeftButton, Qt::NoModifier, inside);
  Settle();
  EXPECT_NE(Host().ShownSettingsDialog(), nullptr);
}

TEST_F(HostTest, CommandsReachTheMainWindow) {
  Open();
  for (int command : {0, 1, 2, 3, 6, 7}) Host().RunCommand(command);
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"about", "minimise", "terminate", "scores", "settings"}));
  actions.calls.clear();
  actions.on_navigate = [this] { practice.Close(app); };
  Host().RunCommand(5);
  Settle();
  EXPECT_EQ(actions.calls, std::vector<std::string>{"navigate 1000001 2"});
}

TEST_F(HostTest, QuittingDuringARunSavesItFirst) {
  Params({{"语料模式", "浏览"}, {"功能按钮", "课程选择和设置"}});
  Open();
  Page().ApplyMaterialText("hello world");
  Type("helo");
  Host().RunCommand(2);
  EXPECT_EQ(actions.calls, std::vector<std::string>{"terminate"});
  DataSet set;
  ASSERT_EQ(app.Database()->Select("SELECT Correct,Wrong FROM ScoreInfo", &set, 0, -1, 0), 1);
  ASSERT_EQ(set.RowCount(), 1);
  int correct = 0, wrong = 0;
  set.GetInt(0, 0, &correct);
  set.GetInt(0, 1, &wrong);
  EXPECT_EQ(correct, 3);
  EXPECT_EQ(wrong, 1);
}

TEST_F(HostTest, TypingIntoTheRowsCountsResultsAndKeys) {
  Params({{"语料模式", "浏览"}, {"功能按钮", "课程选择和设置"}});
  Open();
  Page().ApplyMaterialText("hello world");
  Settle();
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), CurrentRow());
  Type("helo");
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Page().State(), State::kRunning);
  EXPECT_EQ(Page().Stats().Correct, 3);
  EXPECT_EQ(Page().Stats().Wrong, 0);
  EXPECT_EQ(Page().Stats().KeyCount, 5);
  EXPECT_EQ(Page().Stats().Backspace, 1);
  InputLine* row = CurrentRow();
  EXPECT_EQ(row->RecordCount(), 3);
  EXPECT_EQ(row->RecordAt(2).status, CellStatus::kFinished);
  Page().Tick();
  EXPECT_EQ(Host().StatsCopy().Correct, 3);
  EXPECT_EQ(Host().StatsCopy().MaterialChars, 11);
}

// A save that fails in the middle of a run (a full disk) says so on the page:
// no message box takes the keys the learner goes on typing, and the run is
// stored once the database takes writes again.
TEST_F(HostTest, AFailedSaveMidRunIsToldWithoutTakingTheKeys) {
  Params({{"语料模式", "浏览"}, {"功能按钮", "课程选择和设置"}});
  Open();
  Page().ApplyMaterialText("hello world");
  Settle();
  Type("hel");
  SetDatabaseWritable(*app.Database(), false);
  for (int tick = 0; tick < 5; ++tick) Page().Tick();  // a periodic save
  EXPECT_TRUE(prompter.asked.empty());
  ASSERT_TRUE(Host().Notice().isVisible());
  EXPECT_TRUE(Host().Notice().text().startsWith(QString::fromUtf8("成绩没能存入数据库")));
  EXPECT_EQ(QApplication::focusWidget(), CurrentRow());
  Type("lo wor");
  EXPECT_EQ(Page().Stats().Correct, 9);
  EXPECT_EQ(Page().Stats().KeyCount, 9);

  SetDatabaseWritable(*app.Database(), true);
  for (int tick = 0; tick < 5; ++tick) Page().Tick();
  DataSet set;
  ASSERT_EQ(app.Database()->Select("SELECT Correct FROM ScoreInfo", &set, 0, -1, 0), 1);
  ASSERT_EQ(set.RowCount(), 1);
  int correct = 0;
  set.GetInt(0, 0, &correct);
  EXPECT_EQ(correct, 9);
}

TEST_F(HostTest, FunctionKeysPauseStopRestartAndLeave) {
  Params({{"语料模式", "浏览"}, {"功能按钮", "课程选择"}});
  Open();
  Page().ApplyMaterialText("abcdef");
  Settle();
  Type("a");
  Key(Qt::Key_F4);
  EXPECT_EQ(Page().State(), State::kPaused);
  Type("b");
  EXPECT_EQ(Page().Stats().Correct, 1);  // refused while paused
  Key(Qt::Key_F4);
  EXPECT_EQ(Page().State(), State::kRunning);
  EXPECT_EQ(Page().Stats().KeyCount, 2);  // the function keys are not counted

  prompter.answers = {Answer::kNo};
  Key(Qt::Key_F10);
  EXPECT_EQ(Page().State(), State::kRunning);
  EXPECT_EQ(GbkToUtf8(prompter.asked.back()), "是否要结束本次练习？");
  prompter.answers = {Answer::kYes};
  Key(Qt::Key_F10);
  EXPECT_EQ(Page().State(), State::kStopped);
  auto* result = dynamic_cast<ResultDialog*>(Host().ShownResultDialog());
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->isVisible());
  EXPECT_EQ(result->windowTitle(), QStringLiteral("显示结果"));
  EXPECT_EQ(result->FieldText(0), QStringLiteral("1"));
  EXPECT_EQ(result->FieldText(2), QStringLiteral("0秒"));
  EXPECT_EQ(result->FieldText(3), QStringLiteral("100.00%"));
  EXPECT_EQ(result->FieldText(4), QString());  // no time ran

  // F2 with the result dialog in front restarts as from the rows.
  const int id = Page().ScoreId();
  prompter.answers = {Answer::kYes};
  QTest::keyClick(result->focusWidget() != nullptr ? result->focusWidget() : result, Qt::Key_F2);
  Settle();
  EXPECT_EQ(GbkToUtf8(prompter.asked.back()), "是否要重新开始？");
  EXPECT_EQ(Page().ScoreId(), id + 1);
  EXPECT_EQ(Host().ShownResultDialog(), nullptr);
  EXPECT_NE(Host().ShownCourseDialog(), nullptr);  // the restart offers the article choice again
  Host().DestroyCourseDialog();
  QApplication::setActiveWindow(&window);
  CurrentRow()->setFocus();
  Settle();

  prompter.answers = {Answer::kNo};
  Key(Qt::Key_Escape);
  EXPECT_EQ(GbkToUtf8(prompter.asked.back()), "是否真的要退出?");
  Settle();
  EXPECT_TRUE(actions.calls.empty());
  prompter.answers = {Answer::kYes};
  actions.on_navigate = [this] { practice.Close(app); };
  Key(Qt::Key_Escape);
  Settle();
  ASSERT_EQ(actions.calls.size(), 1u);
  EXPECT_EQ(actions.calls[0], "navigate 1000001 11");  // the parent's menu page
  EXPECT_EQ(practice.host, nullptr);
}

// A box that took the keyboard and closed, leaving it nowhere (no window
// manager): after each question and dialog the keys type into the current row.
TEST_F(HostTest, TheKeyboardComesBackToTheRowAfterQuestionsAndDialogs) {
  Params({{"语料模式", "浏览"}, {"功能按钮", "课程选择"}});
  Open();
  Page().ApplyMaterialText("ab\r\ncdef");
  Settle();
  Type("ab");
  Key(Qt::Key_Return);
  QWidget box;
  prompter.on_ask = [&box] {
    box.show();
    QApplication::setActiveWindow(&box);
    box.setFocus();
    box.hide();
    QApplication::setActiveWindow(nullptr);
  };
  auto press = [](Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key);
  };
  for (auto [key, answer] : {std::pair{Qt::Key_F10, Answer::kNo}, std::pair{Qt::Key_Escape, Answer::kNo}}) {
    prompter.answers = {answer};
    press(key);
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), CurrentRow()) << key;
  }
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), 'c');
  EXPECT_EQ(Page().Stats().Correct, 4);

  prompter.answers = {Answer::kYes};
  press(Qt::Key_F10);
  auto* result = Host().ShownResultDialog();
  ASSERT_NE(result, nullptr);
  QApplication::setActiveWindow(result);
  result->setFocus();
  result->reject();
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), CurrentRow());
}

TEST_F(HostTest, ServerControlIgnoresFunctionKeysAndCommands) {
  Params({{"语料模式", "浏览"}, {"功能按钮", "课程选择"}});
  Open();
  Page().ApplyMaterialText("abcdef");
  Settle();
  app.Classroom().SetControlState(ControlState::kServerDriven);
  app.Classroom().Socket().OnConnected(true);
  Type("a");
  Key(Qt::Key_Escape);
  Key(Qt::Key_F4);
  EXPECT_EQ(Page().State(), State::kRunning);
  EXPECT_EQ(Page().Stats().KeyCount, 1);
  EXPECT_TRUE(prompter.asked.empty());
  Host().RunCommand(7);
  Host().RunCommand(0);
  EXPECT_EQ(actions.calls, std::vector<std::string>{"about"});
}

TEST_F(HostTest, CommittedChineseIsTypedAndTheCaretAnswersTheInputMethod) {
  Params({{"语料模式", "浏览"}, {"功能按钮", "课程选择"}});
  Open();
  Page().ApplyMaterialText(Gbk("春眠不觉晓，处处闻啼鸟。"));
  Settle();
  Commit("春眠不");
  Commit("觉");
  EXPECT_EQ(Page().Stats().Correct, 4);
  InputLine* row = CurrentRow();
  QInputMethodQueryEvent query(Qt::ImCursorRectangle);
  QApplication::sendEvent(row, &query);
  EXPECT_EQ(query.value(Qt::ImCursorRectangle).toRect().left(), row->CaretX(-1));
  EXPECT_GT(row->CaretX(-1), row->TextRect().left() + 3 * 20);
}

// Pinyin through the system input method as the platform delivers it: the
// letters never arrive as key presses, only as updates of the composed text,
// then the commit; the Shift that switches it arrives as a key.
TEST_F(HostTest, KeysTheInputMethodConsumesAreCounted) {
  Params({{"语料模式", "浏览"}, {"功能按钮", "课程选择"}});
  Open();
  Page().ApplyMaterialText(Gbk("你好世界"));
  Settle();
  auto compose = [this](const char* preedit, const char* commit = "") {
    QInputMethodEvent event(QString::fromUtf8(preedit), {});
    event.setCommitString(QString::fromUtf8(commit));
    QApplication::sendEvent(KeyTarget(), &event);
  };
  for (const char* p : {"n", "ni", "ni h", "ni ha", "ni hao", "ni hao"}) compose(p);  // the last changes nothing
  compose("", "你好");  // space chose it
  EXPECT_EQ(Page().Stats().Correct, 2);
  EXPECT_EQ(Page().Stats().KeyCount, 6);
  for (const char* p : {"s", "sh", "s", "sh", "shi", ""}) compose(p);  // two backspaces, then Escape
  compose("", "世");  // a commit with nothing composed: one key
  Key(Qt::Key_Shift);
  EXPECT_EQ(Page().Stats().Correct, 3);
  EXPECT_EQ(Page().Stats().KeyCount, 6 + 6 + 1 + 1);
}

TEST_F(HostTest, SimpleSettingsValidateTheTimeAndApplyOnce) {
  Params({{"语料模式", "浏览"}, {"功能按钮", "设置"}, {"乱序设置", "设置"}});
  Open();
  Host().RunCommand(10);
  auto* dialog = dynamic_cast<SimpleSettingsDialog*>(Host().ShownSettingsDialog());
  ASSERT_NE(dialog, nullptr);
  Host().RunCommand(10);
  EXPECT_EQ(Host().ShownSettingsDialog(), dialog);  // shown again, not a second one
  EXPECT_TRUE(Page().ClockHeld());
  EXPECT_EQ(dialog->MinutesEdit()->text(), QStringLiteral("5"));
  EXPECT_TRUE(dialog->ShuffleBox()->isVisibleTo(dialog));
  // The two messages of every settings field, as the system settings show them.
  for (auto [text, message] : {std::pair{"0", "“请填入一个在1和100之间的整数。”"}, std::pair{"5分", "请键入一个整数。"},
                               std::pair{"", "请键入一个整数。"}}) {
    dialog->MinutesEdit()->setText(QString::fromUtf8(text));
    dialog->accept();
    EXPECT_EQ(Host().ShownSettingsDialog(), dialog) << text;  // refused, stays open
    EXPECT_EQ(GbkToUtf8(prompter.asked.back()), message);
  }
  dialog->MinutesEdit()->setText(QStringLiteral("7"));
  dialog->KeyboardBox()->setChecked(false);
  dialog->accept();
  EXPECT_EQ(Page().Settings().ExerciseTime, 420);
  EXPECT_EQ(Page().Settings().ShowKeyboard, 0);
  EXPECT_EQ(Host().ShownSettingsDialog(), nullptr);
  EXPECT_FALSE(Page().ClockHeld());
}

TEST_F(HostTest, ArticleSettingsChangeTheLayoutKeepingTheCounts) {
  Params({{"语料模式", "浏览"}, {"功能按钮", "课程选择和设置"}, {"设置模式", "复杂"}});
  Open();
  Page().ApplyMaterialText("the quick brown fox");
  Settle();
  Type("thx");
  Host().RunCommand(10);
  auto* dialog = dynamic_cast<ArticleSettingsDialog*>(Host().ShownSettingsDialog());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->ContrastBox()->currentIndex(), 0);
  EXPECT_FALSE(dialog->PromptBox()->isVisibleTo(dialog));
  dialog->ContrastBox()->setCurrentIndex(3);  // 覆盖模式
  dialog->ScrollBox()->setCurrentIndex(1);
  dialog->accept();
  EXPECT_EQ(Page().Settings().ContrastMode, 4);
  EXPECT_EQ(Host().AreaWidget()->LayoutType(), 4);
  EXPECT_EQ(Host().AreaWidget()->MaterialRow(0), nullptr);
  EXPECT_EQ(Page().Area().ScrollMode(), 1);
  EXPECT_EQ(Page().Stats().Correct, 2);
  EXPECT_EQ(Page().Stats().Wrong, 1);
  EXPECT_EQ(CurrentRow()->RecordAt(2).status, CellStatus::kError);
}

TEST_F(HostTest, RangeDialogRepeatsTheFileToTenThousandBytes) {
  files.Write("range/1500.txt", "abcdefghij");
  Params({{"语料模式", "从文件生成3"}, {"语料位置", "range\\"}, {"功能按钮", "课程选择"}});
  Open();
  auto* dialog = dynamic_cast<RangeDialog*>(Host().ShownCourseDialog());
  ASSERT_NE(dialog, nullptr);  // the build's material load asked for a range
  EXPECT_TRUE(dialog->ShuffleBox()->isChecked());
  dialog->RangeBox()->setCurrentIndex(5);
  dialog->ShuffleBox()->setChecked(false);
  dialog->accept();
  EXPECT_EQ(Host().ShownCourseDialog(), nullptr);
  EXPECT_EQ(Page().Stats().MaterialChars, 10000);
  EXPECT_EQ(CellAt(Page().Area().Material(), 10), Cell(0, 'a'));
}

TEST_F(HostTest, SelectArticleListsTheFolderAndReportsMistakes) {
  files.Write("articles/one.txt", "first article");
  files.Write("articles/two.txt", "second article");
  files.MakeFolder("articles/sub");
  Params({{"语料模式", "浏览"}, {"语料位置", "articles"}, {"功能按钮", "课程选择"}});
  Open();
  auto* dialog = dynamic_cast<SelectArticleDialog*>(Host().ShownCourseDialog());
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->List()->topLevelItemCount(), 2);
  EXPECT_EQ(dialog->List()->topLevelItem(0)->text(0), QStringLiteral("two"));  // a title, not a file name
  EXPECT_TRUE(dialog->List()->isColumnHidden(1));
  dialog->accept();
  EXPECT_EQ(GbkToUtf8(prompter.asked.back()), "请选择一个素材");
  dialog->OtherBox()->setChecked(true);
  dialog->PathEdit()->setText(QString::fromStdString(files.Path() + "missing.txt"));
  dialog->accept();
  EXPECT_EQ(GbkToUtf8(prompter.asked.back()), "请输入正确的路径");
  EXPECT_EQ(Host().ShownCourseDialog(), dialog);
  // A file of the teacher's own, UTF-8 as saved here, and one that is no text.
  files.Write("own.txt", "\xEF\xBB\xBF你好");
  files.Write("picture.txt", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10));
  dialog->PathEdit()->setText(QString::fromStdString(files.Path() + "picture.txt"));
  dialog->accept();
  EXPECT_NE(GbkToUtf8(prompter.asked.back()).find("UTF-8"), std::string::npos);
  EXPECT_EQ(Host().ShownCourseDialog(), dialog);
  dialog->PathEdit()->setText(QString::fromStdString(files.Path() + "own.txt"));
  dialog->accept();
  EXPECT_EQ(Host().ShownCourseDialog(), nullptr);
  EXPECT_EQ(Page().Stats().MaterialChars, 2);  // 你好, not the bytes read as GBK
  Host().RunCommand(9);
  dialog = dynamic_cast<SelectArticleDialog*>(Host().ShownCourseDialog());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->List()->topLevelItem(0)->text(1).count('\\'), 0);  // one separator style

  EXPECT_TRUE(Page().ClockHeld());  // the run's clock waits for the choice
  dialog->List()->setCurrentItem(dialog->List()->topLevelItem(1));
  dialog->accept();
  EXPECT_EQ(Host().ShownCourseDialog(), nullptr);
  EXPECT_FALSE(Page().ClockHeld());
  EXPECT_EQ(Page().Stats().MaterialChars, 13);
}

}  // namespace
}  // namespace quillmoor::testing
