// Pictures of the drill windows mid-run and of their settings dialogs for a
// person to look at: run with QUILLMOOR_SHOT_DIR set (under Xvfb with
// QT_QPA_PLATFORM=xcb to see what X shows); skipped otherwise.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include "drills/bill_window.h"
#include "drills/drill_ui_test_util.h"
#include "drills/voucher_window.h"
#include "drills/word_window.h"
#include "exercise/drill_settings_dialogs.h"
#include "skin/fonts.h"

namespace quillmoor::testing {
namespace {

// Saves pictures of the drill windows and settings dialogs as PNG files for a person to judge. It
// compares nothing itself and skips unless the output folder is named in the environment. Each
// drill is brought to a half-typed state first, so the pictures show amounts, arrows and input
// together. The dialogs are only shown, never accepted.
struct DrillShotTest : DrillUiTest {
  void SetUp() override {
    const char* dir = std::getenv("QUILLMOOR_SHOT_DIR");
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "QUILLMOOR_SHOT_DIR not set";
    dir_ = QString::fromUtf8(dir);
    QDir().mkpath(dir_);
    InstallFontSubstitutes();
    DrillUiTest::SetUp();
  }
  void Save(QWidget& w, const char* name) {
    w.show();
    // The grab waits until the window is really on screen, with a little extra time for painting
    // to settle.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(100);
    w.grab().save(dir_ + "/" + name + ".png");
  }
  QString dir_;
};

TEST_F(DrillShotTest, DrillsMidRunAndTheirDialogs) {
  VoucherSettings vs;
  vs.random = 0;
  vs.start_page = 27;
  vs.start_item = 1;
  VoucherDrillWindow voucher(page, prompter, clock, random, app_folder, skin, vs, nullptr);
  voucher.Drill().StartDrill();
  for (char c : voucher.Drill().Answers()[27]) voucher.Drill().TypeChar(c);
  // Closes the first answer, so the next characters belong to a new, unfinished one.
  voucher.Drill().Enter();
  for (char c : std::string("1234.5")) voucher.Drill().TypeChar(c);
  Save(voucher, "voucher-drill");

  for (int type : {0, 2, 4}) {
    BillDrillWindow bill(page, prompter, clock, random, type, BillSettings{}, skin, kDefaultButtonGroup, nullptr);
    bill.Drill().StartDrill();
    // The operator ends the first entry, and 123.4 is then left standing in the input box.
    Keys(bill.Edit(), type == 4 ? "12*" : "8+");
    Keys(bill.Edit(), "123.4");
    Save(bill, ("bill-drill-" + std::to_string(type)).c_str());
  }

  WordDrillWindow word(page, prompter, clock, random, app_folder + "material\\word\\", WordSettings{}, skin, nullptr);
  // Fixes the word, so the picture does not depend on the random choice; ban leaves one letter to
  // type.
  word.Drill().SetCurrentWord("bank");
  Keys(&word, "ban");
  Save(word, "word-drill");

  BillDrill bd(page, prompter, clock, random, 0, BillSettings{});
  BillSettingsDialog b(&bd, prompter, {}, nullptr);
  Save(b, "bill-settings");
  VoucherSettingsDialog v(&voucher.Drill(), prompter, {}, nullptr);
  Save(v, "voucher-settings");
  WordSettingsDialog w(&word.Drill(), prompter, {}, nullptr);
  Save(w, "word-settings");
}

}  // namespace
}  // namespace quillmoor::testing
