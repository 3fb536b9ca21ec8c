// The Wubi radicals drill: making the window (three pictures per radical
// from the radical pictures), starting a run (12000 keys drawn), and one
// typed letter with the repaint of the window it causes. Reads the program
// folder named by QUILLMOOR_FOLDER (default build/Quillmoor); run with
// QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

#include "app/test_prompter.h"
#include "keyboard/radicals_test_util.h"
#include "keyboard/radicals_window.h"
#include "platform/fake_clock.h"
#include "platform/random.h"
#include "skin/screen_pictures.h"
#include "skin/skin_catalogue.h"

#include "ui_bench_support.h"

namespace quillmoor {
namespace {

struct Drill {
  Drill() : skin(Folder(), 2) {
    Qt();
    skin.LoadPositionTable();
    pictures.PrepareRadicalPictures(skin);
    look.geometry = RadicalsGeometryFor(skin, Rect{0, 0, 1024, 768});
  }
  std::unique_ptr<RadicalsDrillWindow> Make() {
    return std::make_unique<RadicalsDrillWindow>(page, prompter, clock, random, look, pictures.Radicals(),
                                                 nullptr);
  }

  SkinCatalogue skin;  // the pictures read it when first asked
  ScreenPictures pictures;
  RadicalsWindowLook look;
  FakeDrillPage page;
  ScriptedPrompter prompter;
  FakeClock clock;
  Random random;
};

void BM_RadicalsWindowCreate(benchmark::State& state) {
  Drill d;
  for (auto _ : state) benchmark::DoNotOptimize(d.Make());
  state.counters["radicals"] = static_cast<double>(d.pictures.Radicals().size());
}
BENCHMARK(BM_RadicalsWindowCreate)->Unit(benchmark::kMillisecond);

void BM_RadicalsStart(benchmark::State& state) {
  Drill d;
  auto w = d.Make();
  for (auto _ : state) w->Drill().Start();
  state.counters["keys"] = w->Drill().Total();
}
BENCHMARK(BM_RadicalsStart)->Unit(benchmark::kMicrosecond);

void BM_RadicalsLetterAndRepaint(benchmark::State& state) {
  Drill d;
  auto w = d.Make();
  w->show();
  QApplication::processEvents();
  w->Drill().Start();
  for (auto _ : state) {
    if (w->Drill().Position() >= w->Drill().Total() - 1) w->Drill().Start();
    w->Drill().Press('G', false);
    if (w->Drill().Position() >= w->Drill().PerPage() * (w->Drill().PageIndex() + 1) - 1) {
      w->Drill().Press(kDrillEnter, false);
    }
    w->repaint();
  }
}
BENCHMARK(BM_RadicalsLetterAndRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillmoor
