/*
 * Drives the real ScoreViewer dialog through its widgets, with a scripted prompter in place of
 * message boxes and, for export, a chooser in place of the file dialog. The fixture fills a
 * database with one long and one short list of runs. The tests then select list rows, click
 * buttons and press keys, and check the table, the graph, the messages and the registration in
 * Current().
 */
#include "records/score_viewer.h"

#include <QHeaderView>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/app_state.h"
#include "app/test_prompter.h"
#include "app/ui_test_fixture.h"
#include "platform/gbk.h"
#include "records/records_test_util.h"
#include "records/score_graph_widget.h"
#include "store/test_database.h"
#include "platform/temp_folder.h"

namespace quillmoor {
namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// SetUp adds its rows through t.db, so this must happen before Release hands the connection to
// app.
class ScoreViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddFunction(*t.db, 1, "英文打字", 0, 0);
    AddFunction(*t.db, 12, "英文文章", 1, 1);
    AddFunction(*t.db, 20, "单词", 0, 1);
    AddFunction(*t.db, 5, "单词一", 20, 1);
    // Each run lasts one minute and has 100 + i correct characters, so a row can be recognised by
    // its count: the newest, i = 44, shows 144.
    for (int i = 0; i < 45; ++i) {
      AddScore(*t.db, i, Gbk("张三"), 12, "英文文章", 100 + i, i % 3, 60000, "2026-12-18 09:00:00");
    }
    // 30 characters in 30000 ms make the 60.00 a minute expected below. The same run for a second
    // user must not show up in the table.
    AddScore(*t.db, 45, Gbk("张三"), 5, "单词一", 30, 0, 30000);
    AddScore(*t.db, 46, Gbk("李四"), 5, "单词一", 30, 0, 30000);
    app.SetDatabase(t.Release());
    LoginIdentity edited_login = app.Login();
    edited_login.LoginId = Gbk("张三");
    app.SetLogin(edited_login);
  }
  TestDatabase t;
  AppState app;
  ScriptedPrompter prompter;
};

TEST_F(ScoreViewerTest, TreeTableAndGraph) {
  ScoreViewer viewer(SessionContextOf(app), nullptr, &prompter);
  viewer.show();
  EXPECT_EQ(viewer.windowTitle(), Q("成绩查看"));
  EXPECT_EQ(ScoreViewer::Current(), &viewer);
  QListWidget* tree = viewer.TreeList();
  ASSERT_EQ(tree->count(), 4);
  EXPECT_EQ(tree->item(0)->text(), Q("英文打字"));  // the course groups its functions
  EXPECT_EQ(tree->item(1)->text(), Q("    英文文章"));
  EXPECT_EQ(tree->item(2)->text(), Q("单词"));
  EXPECT_EQ(tree->item(3)->text(), Q("    单词一"));
  EXPECT_FALSE(tree->item(0)->flags() & Qt::ItemIsSelectable);

  QTableWidget* table = viewer.ScoreTable();
  ASSERT_EQ(table->columnCount(), 11);
  EXPECT_EQ(table->horizontalHeaderItem(9)->text(), Q("练习时间(秒)"));
  EXPECT_EQ(table->columnWidth(2), 120);
  for (int column = 0; column < table->columnCount(); ++column) {
    const QString header = table->horizontalHeaderItem(column)->text();
    EXPECT_GT(table->columnWidth(column), table->horizontalHeader()->fontMetrics().horizontalAdvance(header))
        << header.toStdString() << ": the header is read whole";
  }
  EXPECT_EQ(table->rowCount(), 0) << "nothing selected yet";
  EXPECT_TRUE(table->isVisible());
  EXPECT_FALSE(viewer.Graph()->isVisible());
  // Taking the focus makes a row current; that is no choice.
  QApplication::setActiveWindow(&viewer);
  tree->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(table->rowCount(), 0) << "the focus chose nothing";
  // The course row can become current but not selected, so no scores are loaded for it.
  tree->setCurrentRow(0);
  EXPECT_EQ(table->rowCount(), 0) << "a course holds no scores";

  tree->setCurrentRow(3);
  ASSERT_EQ(table->rowCount(), 1);
  EXPECT_EQ(table->item(0, 2)->text(), Q("60.00字／分"));
  EXPECT_EQ(table->item(0, 0)->textAlignment(), int(Qt::AlignCenter));

  tree->setCurrentRow(1);
  ASSERT_EQ(table->rowCount(), 45);
  // Column 4 holds the correct count, and 144 belongs to the last run added.
  EXPECT_EQ(table->item(0, 4)->text(), "144") << "newest first";
  // Every cell is read whole: the date, the function's name.
  const QFontMetrics cells(table->font());
  for (int column = 0; column < table->columnCount(); ++column) {
    EXPECT_GT(table->columnWidth(column), cells.horizontalAdvance(table->item(0, column)->text()))
        << table->item(0, column)->text().toStdString();
  }
  EXPECT_GT(tree->width(), QFontMetrics(tree->font()).horizontalAdvance(tree->item(3)->text()));

  viewer.ModeButton()->click();
  EXPECT_FALSE(table->isVisible());
  ASSERT_TRUE(viewer.Graph()->isVisible());
  EXPECT_EQ(viewer.Graph()->geometry(), table->geometry()) << "the graph lies over the table";
  QScrollBar* scroll = viewer.Graph()->ScrollBar();
  // 45 runs with 30 to a page leave 45 - 30 = 15 as the last position.
  EXPECT_EQ(scroll->maximum(), 15);
  EXPECT_EQ(scroll->pageStep(), 30);
  // A page step of 30 from anywhere in 0 to 15 overshoots the end, so the bar must stop at 15.
  scroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(scroll->value(), 15) << "the position stays within the range";
  EXPECT_EQ(viewer.Graph()->Graph().Scale(), 200);

  viewer.ModeButton()->click();
  EXPECT_TRUE(table->isVisible());
  // Switching back reloads the selected function, so all 45 rows are there again.
  EXPECT_EQ(table->rowCount(), 45);
}

TEST_F(ScoreViewerTest, DeleteAndExport) {
  ScoreViewer viewer(SessionContextOf(app), nullptr, &prompter);
  viewer.show();
  viewer.TreeList()->setCurrentRow(1);

  const std::string path = t.Folder().Path() + "out.csv";
  bool cancel = true;
  // The chooser writes the path even when it reports a cancel, so the viewer has to go by the
  // returned value. It captures cancel by reference, so changing the variable below changes its
  // answer.
  viewer.SetFileChooser([&](std::string* chosen) {
    *chosen = path;
    return !cancel;
  });
  viewer.ExportButton()->click();
  EXPECT_TRUE(prompter.asked.empty()) << "cancelled";

  cancel = false;
  viewer.ExportButton()->click();
  EXPECT_EQ(prompter.asked, std::vector<std::string>{Gbk("导出成功")});
  const std::string text = ReadTestFile(path);
  int lines = 0;
  // Moving on by 2 steps past the line end just found; without it the search would find the same
  // one forever.
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  // One header plus the user's 46 runs, 45 of function 12 and one of function 5: export covers all
  // functions, not just the selected one.
  EXPECT_EQ(lines, 1 + 46);

  prompter.asked.clear();
  prompter.answers = {Prompter::Answer::kYes};
  viewer.DeleteButton()->click();
  EXPECT_EQ(prompter.asked, (std::vector<std::string>{Gbk("是否要删除所有的成绩？"), Gbk("删除成功")}));
  // The list still has its row selected, but the model has loaded the home page function, so the
  // table is empty.
  EXPECT_EQ(viewer.ScoreTable()->rowCount(), 0);
}

TEST_F(ScoreViewerTest, ShowRunsOneViewerModally) {
  bool second_was_refused = false;
  // Show blocks until the dialog closes, so the checks are set up beforehand to run while the
  // viewer is open.
  WhenShown<ScoreViewer>([&](ScoreViewer* v) {
    ScoreViewer::Show(SessionContextOf(app), nullptr, &prompter);  // shows the open one
    int viewers = 0;
    // Counts the viewers among the top-level windows, so a second dialog would be noticed even if
    // Current() still named the first.
    for (QWidget* w : QApplication::topLevelWidgets()) viewers += qobject_cast<ScoreViewer*>(w) != nullptr;
    second_was_refused = ScoreViewer::Current() == v && viewers == 1;
    // This key press ends the outer Show; without it that call would not return.
    QTest::keyClick(v->TreeList(), Qt::Key_Return);  // Enter closes it, as Esc does
  });
  ScoreViewer::Show(SessionContextOf(app), nullptr, &prompter);
  EXPECT_TRUE(second_was_refused);
  // The viewer was destroyed as Show returned, and its destructor cleared the registration.
  EXPECT_EQ(ScoreViewer::Current(), nullptr);
}

}  // namespace
}  // namespace quillmoor
