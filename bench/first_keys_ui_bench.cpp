// The first 20 keys of a freshly opened exercise: from each key sent to the
// focused typed row to that row repainted, on the offscreen platform at
// 1024x768, with 150 ms of the event loop between keys (a learner's pace, so
// the page's timers run as they would). Whatever a first key pays once
// (glyphs, the first repaint of a row, the start of the run) shows here and
// not in the steady-state figure of exercise_ui_bench.
//
// Each benchmark is meant for a process of its own, since the costs it looks
// for are paid once per process:
//   build/bench/first_keys_ui_bench --benchmark_filter=English
//   build/bench/first_keys_ui_bench --benchmark_filter=Chinese
// Counters: open_ms (the function opened and painted with its material), k01
// .. k20 and max_us (each key, in microseconds). Reads the program folder
// named by QUILLMOOR_FOLDER (default build/Quillmoor).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include "practice_bench.h"

namespace quillmoor {
namespace {

constexpr int kKeys = 20;

void FirstKeys(benchmark::State& state, const char* below) {
  Qt();
  const std::string text = FirstMaterial(Folder(), below);
  if (text.empty()) {
    state.SkipWithError("no article in the program folder");
    return;
  }
  BenchPractice practice;
  double worst = 0;
  for (auto _ : state) {
    if (!practice.Open(text, {{"语料模式", "浏览"}})) {
      state.SkipWithError("the practice function did not open");
      return;
    }
    RunEventsFor(150);
    for (int k = 0; k < kKeys && QApplication::focusWidget() != nullptr; ++k) {
      const double us = KeyToRepaint(practice);
      char name[8];
      std::snprintf(name, sizeof name, "k%02d", k + 1);
      state.counters[name] = us;
      worst = std::max(worst, us);
      RunEventsFor(150);
    }
  }
  state.counters["open_ms"] = practice.OpenMs();
  state.counters["max_us"] = worst;
  state.counters["correct"] = practice.Page().Stats().Correct;
}

void BM_FirstKeysEnglish(benchmark::State& state) { FirstKeys(state, "article\\english\\"); }
void BM_FirstKeysChinese(benchmark::State& state) { FirstKeys(state, "article\\chinese\\"); }
BENCHMARK(BM_FirstKeysEnglish)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstKeysChinese)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillmoor
