// 按键分析: the heat map, the weakest characters with their codes and a
// character's trend over the dates of the runs in the chosen range.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "exercise/key_stats_test_util.h"
#include "platform/gbk.h"
#include "records/key_stats_view.h"
#include "store/score_store.h"
#include "store/test_database.h"

namespace quillmoor {
namespace {

using testing::TypedUnit;

// Stores one run under the login the view is opened with. A failing ASSERT here leaves only this
// helper, not the test that called it.
void Save(DbConnection& db, const std::string& start, std::vector<UnitStats> keys) {
  ScoreRecord r;
  r.LoginId = "amy";
  r.Function.FID = 221;
  r.Stats.StartTime = start;
  r.Keys = std::move(keys);
  ASSERT_EQ(SaveScore(db, r), 1);
}

TEST(KeyStatsView, HeatMapWeakestCharactersAndTheirTrendOverTheChosenDates) {
  TestDatabase t;
  Save(*t.db, "2026-03-01 08:00:00",
       {TypedUnit(UnitKind::kKey, "r", 20, 10, 200), TypedUnit(UnitKind::kKey, "g", 20, 0, 1200),
        TypedUnit(UnitKind::kKey, "a", 20, 0, 200), TypedUnit(UnitKind::kCharacter, Gbk("雨"), 10, 5, 3000),
        TypedUnit(UnitKind::kCharacter, Gbk("的"), 30, 0, 900)});
  // This run holds no keys, only the character, so a range without the first run has no key heat
  // at all.
  Save(*t.db, "2026-03-04 08:00:00", {TypedUnit(UnitKind::kCharacter, Gbk("雨"), 10, 1, 2000)});
  KeyStatsView view(*t.db, "amy", KeyTargets{}, nullptr, nullptr);
  // Reload is not called anywhere in this test: the checks depend on the view reading again when a
  // date changes.
  view.FromDate()->setDate(QDate(2026, 3, 1));
  view.ToDate()->setDate(QDate(2026, 3, 31));

  KeyStatsViewModel& m = view.Model();
  EXPECT_EQ(m.HeatOf('r', KeyStatsViewModel::Heat::kErrors), 1.0) << "half of them wrong";
  EXPECT_EQ(m.HeatOf('R', KeyStatsViewModel::Heat::kErrors), 1.0);
  EXPECT_EQ(m.HeatOf('a', KeyStatsViewModel::Heat::kErrors), 0.0);
  EXPECT_EQ(m.HeatOf('z', KeyStatsViewModel::Heat::kErrors), -1.0) << "never typed";
  // 1200 ms against 400 ms is slowness 3, and (3 - 1) / (3 - 1) gives a heat of 1.
  EXPECT_GT(m.HeatOf('g', KeyStatsViewModel::Heat::kSlowness), 0.9) << "three times the 400 ms target";
  EXPECT_EQ(m.HeatOf('a', KeyStatsViewModel::Heat::kSlowness), 0.0);
  // The finger's keys are pooled: r has 10 wrong of 20 and g none of 20, so 10 of 40 is 25%.
  EXPECT_TRUE(view.FingerLine()->text().contains(QStringLiteral("左食指 25%")))
      << view.FingerLine()->text().toStdString();

  // Over both runs 雨 has 6 wrong of 20 and 的 none of 30, so 雨 leads the table.
  ASSERT_EQ(view.CharacterTable()->rowCount(), 2);
  EXPECT_EQ(view.CharacterTable()->item(0, 0)->text(), QStringLiteral("雨"));
  // No row has been clicked; the view has to chart the first row by itself.
  ASSERT_EQ(view.Chart()->Points().size(), 2u) << "the weakest character's two dates";
  EXPECT_EQ(view.Chart()->Points()[0].Date, "2026-03-01");
  EXPECT_EQ(view.Chart()->Points()[1].Date, "2026-03-04");
  EXPECT_DOUBLE_EQ(view.Chart()->Points()[0].ErrorRate, 0.5);

  view.HeatButton()->click();
  EXPECT_EQ(view.HeatMode(), KeyStatsViewModel::Heat::kSlowness);

  // A range without the first run.
  view.FromDate()->setDate(QDate(2026, 3, 2));
  // The reference m still serves here because the model is a member of the view and is reloaded in
  // place.
  EXPECT_EQ(m.RunCount(), 1);
  EXPECT_EQ(m.HeatOf('r', KeyStatsViewModel::Heat::kErrors), -1.0);
  EXPECT_EQ(view.Chart()->Points().size(), 1u);
}

}  // namespace
}  // namespace quillmoor
