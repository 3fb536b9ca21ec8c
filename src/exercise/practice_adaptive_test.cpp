// The adaptive practice in the real window: a lesson typed with errors on two
// keys and a slow third, the run's weakest keys in the result dialog, and the
// next lesson built around them.
#include "exercise/practice_host_test_util.h"
#include "exercise/result_dialog.h"
#include "store/key_stats_store.h"

namespace quillmoor::testing {
namespace {

class AdaptiveHostTest : public HostTest {
 protected:
  void SetUp() override {
    files.Write("material/words.txt",
                "tea ten net note tone eat ate tie toe one into nation notion tint\r\n");
    Settings edited_settings = app.UserSettings();
    edited_settings.TargetSpeed = 600;
    app.SetUserSettings(edited_settings);
    Params({{"语料模式", "智能生成"},
            {"语料位置", "material\\words.txt"},
            {"对照模式", "3"},
            {"键盘", "1"},
            {"功能按钮", "设置"}});
  }

  // Types the material: every e as w, every t as r, and waits 300 ms before
  // each i (the target is 100 ms a key).
  void TypeWithFaults() {
    const ByteString& cells = Page().Area().Material();
    for (int i = 0; i < CellCount(cells); ++i) {
      const char c = static_cast<char>(CellAt(cells, i).Second());
      if (c == 'i') QTest::qWait(300);
      const char typed = c == 'e' ? 'w' : c == 't' ? 'r' : c;
      QTest::keyClick(KeyTarget(), typed);
    }
  }
};

TEST_F(AdaptiveHostTest, ALessonsFaultsShowInTheResultAndLeadTheNextLesson) {
  Open("智能练习");
  EXPECT_TRUE(Host().FocusText().startsWith(QStringLiteral("本次重点：E")))
      << Host().FocusText().toStdString();
  const std::string first = std::string(Page().Area().Material().View());
  TypeWithFaults();
  Settle();
  ASSERT_NE(Host().ShownResultDialog(), nullptr) << "the lesson ends at its last character";
  const QString weakest = static_cast<ResultDialog*>(Host().ShownResultDialog())->WeakestText();
  for (const char* part : {"E（错", "T（错", "I（慢"}) {
    EXPECT_TRUE(weakest.contains(QString::fromUtf8(part))) << weakest.toStdString();
  }

  KeyStatsFilter mine;
  mine.LoginId = app.Login().LoginId;
  std::vector<RunUnitStats> rows;
  ASSERT_GT(SelectUnitStats(*app.Database(), mine, &rows), 0) << "saved with the run";

  Host().ShownResultDialog()->reject();
  prompter.answers = {Prompter::Answer::kYes};
  Key(Qt::Key_F2);
  Settle();
  const QString focus = Host().FocusText();
  EXPECT_TRUE(focus.startsWith(QStringLiteral("本次重点：E")) ||
              focus.startsWith(QStringLiteral("本次重点：T")) ||
              focus.startsWith(QStringLiteral("本次重点：I")))
      << focus.toStdString();
  EXPECT_NE(std::string(Page().Area().Material().View()), first) << "a lesson of its own at every start";
}

}  // namespace
}  // namespace quillmoor::testing
