// The skin at start-up and on the home page: loading the tables and radical
// pictures, drawing the ten layout backgrounds, building and painting the home
// page, drawing a keyed picture against a plain copy, and the position lookup
// done at every layout. Reads the program folder named by QUILLMOOR_FOLDER
// (default build/Quillmoor); run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "pages/home_page.h"
#include "pages/page_commands.h"
#include "platform/fonts.h"
#include "platform/gbk.h"
#include "skin/bitmap.h"
#include "skin/screen_layout.h"
#include "skin/screen_pictures.h"
#include "skin/skin_catalogue.h"

#include "ui_bench_support.h"

namespace quillmoor {
namespace {

void BM_LoadSkinTablesAndRadicals(benchmark::State& state) {
  Qt();
  for (auto _ : state) {
    SkinCatalogue skin(Folder(), 2);
    skin.LoadButtonImageTable();
    skin.LoadPositionTable();
    ScreenPictures pictures;
    pictures.PrepareRadicalPictures(skin);
    benchmark::DoNotOptimize(pictures.Radicals().size());
    state.counters["buttons"] = skin.ButtonImageTable().RowCount();
    state.counters["positions"] = skin.PositionTable().RowCount();
    state.counters["radicals"] = static_cast<double>(pictures.Radicals().size());
  }
}
BENCHMARK(BM_LoadSkinTablesAndRadicals)->Unit(benchmark::kMillisecond);

// All ten backgrounds, as the program drew them at start-up before they were
// made on first use.
void BM_BuildLayoutBackgrounds(benchmark::State& state) {
  Qt();
  SkinCatalogue skin(Folder(), 2);
  skin.LoadPositionTable();
  const Rect practice = PracticeRect({0, 0, 1024, 768}, skin);
  for (auto _ : state) {
    ScreenPictures pictures;
    pictures.PrepareLayoutBackgrounds(skin, practice);
    for (int k = 0; k < kLayoutBackgroundCount; ++k) benchmark::DoNotOptimize(pictures.Background(k).constBits());
  }
}
BENCHMARK(BM_BuildLayoutBackgrounds)->Unit(benchmark::kMillisecond);

// Creating the home page (background, seven buttons with their pictures) and
// painting it once.
void BM_HomePageBuildAndPaint(benchmark::State& state) {
  Qt();
  SkinCatalogue skin(Folder(), 2);
  skin.LoadButtonImageTable();
  skin.LoadPositionTable();
  AppState app;
  FunctionRecord edited_function = app.CurrentFunction();
  edited_function.FID = 0;
  app.SetCurrentFunction(edited_function);
  NoActions actions;
  QWidget parent;
  parent.resize(1024, 768);
  QImage target(1024, 768, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    HomePage page(SessionContextOf(app), skin, actions, &parent);
    page.render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BM_HomePageBuildAndPaint)->Unit(benchmark::kMillisecond);

// A full-screen picture drawn with the key colour against a plain copy.
void BM_DrawBitmap(benchmark::State& state) {
  Qt();
  const QImage picture = LoadBitmapFile(SkinCatalogue(Folder(), 2).SkinPath(Gbk("1\\Quillmoor-空白.bmp")));
  QImage target(1024, 768, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::white);
  const DrawMode mode = static_cast<DrawMode>(state.range(0));
  for (auto _ : state) {
    QPainter painter(&target);
    DrawBitmap(painter, picture, 0, 0, picture.width(), picture.height(), 0, 0, 0, 0, mode);
  }
  state.SetLabel(mode == DrawMode::kCopy ? "copy" : "keyed");
}
BENCHMARK(BM_DrawBitmap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_NamedPosition(benchmark::State& state) {
  SkinCatalogue skin(Folder(), 2);
  skin.LoadPositionTable();
  for (auto _ : state) benchmark::DoNotOptimize(skin.NamedPosition("NAVIGATE_POS_6"));
}
BENCHMARK(BM_NamedPosition);

}  // namespace
}  // namespace quillmoor
