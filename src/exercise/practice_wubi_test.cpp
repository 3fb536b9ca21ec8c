// A "五笔" exercise: keys typed into the real rows go through the input-method
// strip, and what it commits is typed and counted.
#include <QInputMethodQueryEvent>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "exercise/practice_host_test_util.h"
#include "wubi/table_packet.h"
#include "wubi/wubi_input_window.h"

namespace quillmoor::testing {
namespace {

class WubiHostTest : public HostTest {
 protected:
  ~WubiHostTest() override {
    if (release_.joinable()) release_.join();
  }

  // A small input table in the program folder, and the 五笔 exercise over
  // "中文，". With still_loading the tables are still being read when the
  // exercise opens (their load is held from finishing for 100 ms).
  void OpenWubi(bool still_loading = false) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (auto [code, text] : {std::pair{"khk", "中"}, {"khk", "咖"}, {"khk", "史"}, {"yygy", "文"}}) {
      rows.emplace_back(code, Gbk(text));
    }
    files.Write("material/mb.dat", TablePacket(rows, "Code", "Text"));
    if (still_loading) {
      std::shared_future<void> finish = let_finish_.get_future().share();
      app.CodeTables().StartLoad(app.AppFolder(), [finish] { finish.wait(); });
      release_ = std::thread([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        released_ = true;
        let_finish_.set_value();
      });
    } else {
      app.CodeTables().LoadNow(app.AppFolder());
    }
    Params({{"语料模式", "浏览"}, {"功能按钮", "课程选择"}, {"输入法", "五笔"}});
    Open("五笔打字", 2);
    Page().ApplyMaterialText(Gbk("中文，"));
    Settle();
    ASSERT_NE(Host().ImeWindow(), nullptr);
  }
  WubiInputWindow& Strip() { return *Host().ImeWindow(); }
  // Two characters typed by code, a comma as itself.
  void TypeTwoWordsAndAComma() {
    Type("khk");
    EXPECT_EQ(GbkToUtf8(Strip().Ime().CandidateLine()), "1.中 2.咖 3.史 ");
    EXPECT_EQ(CurrentRow()->RecordCount(), 0);  // composing types nothing
    Type(" yygy,");
    EXPECT_EQ(CurrentRow()->RecordCount(), 3);
    EXPECT_EQ(Page().Stats().Correct, 3);
    EXPECT_EQ(Page().Stats().Wrong, 0);
    EXPECT_EQ(Page().Stats().KeyCount, 9);
    EXPECT_EQ(Strip().Ime().Code(), "");
  }
  std::promise<void> let_finish_;
  std::atomic<bool> released_{false};
  std::thread release_;

  void ClickStrip(int id) {
    for (int i = 0; i < Strip().Buttons().Count(); ++i) {
      const ButtonFace& f = Strip().Buttons().Button(i).face;
      if (f.id != id) continue;
      QTest::mouseClick(&Strip(), Qt::LeftButton, {}, QPoint((f.hit.left + f.hit.right) / 2, f.hit.top + 2));
    }
    Settle();
  }
};

TEST_F(WubiHostTest, CodesTypedInTheRowAreChosenInTheStripAndCounted) {
  OpenWubi();
  InputAreaWidget* area = Host().AreaWidget();
  EXPECT_EQ(Strip().parentWidget(), area);
  EXPECT_EQ(Strip().geometry(), WubiInputWindow::Placement(TestSkin(), area->size()));
  EXPECT_TRUE(Strip().isVisible());

  TypeTwoWordsAndAComma();

  // The system input method stays out of the typed rows.
  QInputMethodQueryEvent query(Qt::ImEnabled);
  QApplication::sendEvent(CurrentRow(), &query);
  EXPECT_FALSE(query.value(Qt::ImEnabled).toBool());
}

TEST_F(WubiHostTest, AnExerciseOpenedWhileTheTablesLoadTypesAsBefore) {
  OpenWubi(true);
  TypeTwoWordsAndAComma();
  EXPECT_TRUE(released_);  // the first lookup waited for the tables
}

TEST_F(WubiHostTest, ModesLastAcrossRestarts) {
  OpenWubi();
  ClickStrip(kImeEnglish);
  ClickStrip(kImeFullOn);
  EXPECT_EQ(Strip().Ime().Chinese(), 0);
  Page().Restart({.scroll = true});
  Host().DestroyCourseDialog();
  Page().ApplyMaterialText("ab");
  Settle();
  EXPECT_EQ(Strip().Ime().Chinese(), 0);
  EXPECT_EQ(Strip().Ime().FullWidth(), 1);
  Type("ab");  // English passes letters through
  EXPECT_EQ(Page().Stats().Correct, 2);
}

}  // namespace
}  // namespace quillmoor::testing
