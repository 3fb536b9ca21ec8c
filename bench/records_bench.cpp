// Exporting a learner's scores as the score viewer's 导出成绩 does: read all of
// the user's rows from a real SQLite file, oldest first, and write the
// comma-separated file. Also the text building alone.
#include <benchmark/benchmark.h>

#include <string>

#include "app/app_state.h"
#include "app/test_prompter.h"
#include "foundation/data_set.h"
#include "foundation/db_connection.h"
#include "platform/gbk.h"
#include "records/score_export.h"
#include "records/score_viewer_model.h"
#include "store/score_store.h"
#include "store/test_database.h"

namespace quillmoor {
namespace {

constexpr int kScores = 10000;

// A database holding kScores runs of one learner (and a few of another).
struct ExportFixture {
  ExportFixture() {
    for (int id = 0; id < kScores + 100; ++id) {
      ScoreRecord r;
      r.ScoreId = id;
      r.LoginId = id < kScores ? Gbk("张三") : Gbk("李四");
      r.Function.FID = 101 + id % 30;
      CopyToField(Gbk("英文文章练习（对照）"), r.Function.Name, FunctionRecord::kShortText);
      CopyToField(Gbk("英文文章"), r.Function.ShortName, FunctionRecord::kShortText);
      r.Stats.Correct = 100 + id % 500;
      r.Stats.Wrong = id % 17;
      r.Stats.Backspace = id % 9;
      r.Stats.KeyCount = 130 + id % 600;
      r.Stats.TotalTime = 60000 + id;
      r.Stats.StartTime = "2026-12-18 09:00:00";
      r.Stats.EndingTime = "2026-12-18 09:01:00";
      SaveScore(*t.db, r);
    }
    path = t.Folder().Path() + "scores.csv";
    app.SetDatabase(t.Release());
    LoginIdentity edited_login = app.Login();
    edited_login.LoginId = Gbk("张三");
    app.SetLogin(edited_login);
  }
  TestDatabase t;
  AppState app;
  ScriptedPrompter prompter;
  std::string path;
};

void BM_ExportTenThousandScores(benchmark::State& state) {
  ExportFixture f;
  DataSet check;
  if (SelectUserScores(*f.app.Database(), f.app.Login().LoginId, &check) != kScores)
    state.SkipWithError("scores missing");
  ScoreViewerModel model(SessionContextOf(f.app), f.prompter);
  for (auto _ : state) {
    if (model.Export(f.path) != 1) state.SkipWithError("export failed");
    f.prompter.asked.clear();
  }
  state.SetItemsProcessed(state.iterations() * kScores);
}
BENCHMARK(BM_ExportTenThousandScores)->Unit(benchmark::kMillisecond);

void BM_ExportTextOfTenThousandScores(benchmark::State& state) {
  ExportFixture f;
  DataSet scores;
  SelectUserScores(*f.app.Database(), f.app.Login().LoginId, &scores);
  for (auto _ : state) benchmark::DoNotOptimize(ExportText(scores));
  state.SetItemsProcessed(state.iterations() * kScores);
}
BENCHMARK(BM_ExportTextOfTenThousandScores)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillmoor
