// Keystroke latency in the real practice window: from a key press sent to the
// focused typed row to that row repainted, over 2,000 keystrokes of an English
// article on the offscreen platform at 1024x768. The host's 500 ms timer is
// driven by hand between keystrokes, so the periodic score saves (every fifth
// tick) run as in a practice run but outside the measured figure. Reports the
// median and the 99th percentile. Reads the program folder named by
// QUILLMOOR_FOLDER (default build/Quillmoor).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/practice_factory.h"
#include "exercise/exercise_page.h"
#include "exercise/practice_host.h"
#include "pages/page_commands.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "skin/screen_layout.h"
#include "skin/screen_pictures.h"
#include "skin/skin_catalogue.h"
#include "store/test_database.h"
#include "typing/input_area_widget.h"
#include "typing/input_line.h"

#include "ui_bench_support.h"

namespace quillmoor {
namespace {

struct NoQuestions : Prompter {
  Answer Ask(const std::string&, Buttons b) override { return b == Buttons::kOk ? Answer::kOk : Answer::kNo; }
};

// The key that types the expected cell.
QKeyEvent KeyFor(Cell cell) {
  if (cell == kLineBreakCell) return QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  const QChar c = QChar(cell.IsSingleByte() ? cell.Second() : 'x');
  const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
  return QKeyEvent(QEvent::KeyPress, key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
}

int TypedPaints(InputAreaWidget* area) {
  int sum = 0;
  for (int s = 0; s < area->RowCount(); ++s) sum += area->TypedRow(s)->PaintCount();
  return sum;
}

void BM_KeystrokeToTypedRowRepainted(benchmark::State& state) {
  Qt();
  const std::string folder = Folder();
  SkinCatalogue skin(folder, 2);
  skin.LoadButtonImageTable();
  skin.LoadPositionTable();
  ProgramScreenPictures().PrepareLayoutBackgrounds(skin, PracticeRect(Rect{0, 0, 1024, 768}, skin));
  std::vector<FolderEntry> articles = ListFolder(folder + "material\\article\\english\\", ".txt");
  std::string text;
  if (!articles.empty()) ReadWholeFile(folder + "material\\article\\english\\" + articles.front().name, &text);
  if (text.empty()) {
    state.SkipWithError("no English article in the program folder");
    return;
  }

  TestDatabase database;
  AppState app;
  app.SetDatabase(database.Release());
  app.SetAppFolder(folder);
  app.Login().LoginId = "bench";
  app.UserSettings().exercise.ExerciseTime = 3000;
  app.UserSettings().exercise.RepeatMode = 1;
  app.UserSettings().exercise.PromptType = 1;
  app.UserSettings().Colours.TextNormalBackColor = app.UserSettings().Colours.TextFinishedBackColor = app.UserSettings().Colours.TextErrorBackColor = -1;
  app.UserSettings().Colours.TextFinishedColor = 0x008000;
  app.UserSettings().Colours.TextErrorColor = 0x0000FF;
  app.SetMainClientRect(Rect{0, 0, 1024, 768});
  app.Database()->Execute("INSERT INTO [FunctionParams] ([FuncId],[ParamName],[ParamValue]) VALUES (111,?,?)",
                          {Gbk("语料模式"), Gbk("浏览")});
  QWidget window;
  window.resize(1024, 768);
  window.show();
  NoActions actions;
  NoQuestions prompter;
  OpenedPractice practice;
  FunctionRecord f;
  f.FID = 111;
  CopyToField("English", f.ShortName, FunctionRecord::kShortText);
  OpenPracticeFunction(app, skin, prompter, actions, &window, f, &practice);
  practice.host->Timer().stop();
  practice.page->ApplyMaterialText(text);
  QApplication::setActiveWindow(&window);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  InputAreaWidget* area = practice.host->AreaWidget();

  std::vector<double> samples;
  for (auto _ : state) {
    samples.clear();
    for (int k = 0; k < 2000; ++k) {
      if (k % 25 == 24) practice.page->Tick();  // about one tick per 500 ms of typing: saves run here
      QWidget* target = QApplication::focusWidget();
      if (target == nullptr) break;
      QKeyEvent press = KeyFor(practice.page->Area().ExpectedCell());
      const int before = TypedPaints(area);
      const auto t0 = std::chrono::steady_clock::now();
      QApplication::sendEvent(target, &press);
      for (int spin = 0; spin < 100 && TypedPaints(area) == before; ++spin) QApplication::processEvents();
      const auto t1 = std::chrono::steady_clock::now();
      samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
  }
  std::sort(samples.begin(), samples.end());
  if (!samples.empty()) {
    state.counters["p50_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    state.counters["keys"] = static_cast<double>(samples.size());
  }
  state.counters["correct"] = practice.page->Stats().Correct;
  state.counters["wrong"] = practice.page->Stats().Wrong;
  practice.Close(app);
}
BENCHMARK(BM_KeystrokeToTypedRowRepainted)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillmoor
