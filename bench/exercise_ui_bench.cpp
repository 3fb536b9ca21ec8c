// Keystroke latency in the real practice window: from a key press sent to the
// focused typed row to that row repainted, over 2,000 keystrokes of an English
// article on the offscreen platform at 1024x768. The host's 500 ms timer is
// driven by hand between keystrokes, so the periodic score saves (every fifth
// tick) run as in a practice run but outside the measured figure. Reports the
// median and the 99th percentile. Reads the program folder named by
// QUILLMOOR_FOLDER (default build/Quillmoor).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "practice_bench.h"

namespace quillmoor {
namespace {

void BM_KeystrokeToTypedRowRepainted(benchmark::State& state) {
  Qt();
  const std::string text = FirstMaterial(Folder(), "article\\english\\");
  if (text.empty()) {
    state.SkipWithError("no English article in the program folder");
    return;
  }
  BenchPractice practice;
  if (!practice.Open(text, {{"语料模式", "浏览"}})) {
    state.SkipWithError("the practice function did not open");
    return;
  }
  std::vector<double> samples;
  for (auto _ : state) {
    samples.clear();
    for (int k = 0; k < 2000; ++k) {
      if (k % 25 == 24) practice.Page().Tick();  // about one tick per 500 ms of typing: saves run here
      if (QApplication::focusWidget() == nullptr) break;
      samples.push_back(KeyToRepaint(practice));
    }
  }
  std::sort(samples.begin(), samples.end());
  if (!samples.empty()) {
    state.counters["p50_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    state.counters["keys"] = static_cast<double>(samples.size());
  }
  state.counters["correct"] = practice.Page().Stats().Correct;
  state.counters["wrong"] = practice.Page().Stats().Wrong;
}
BENCHMARK(BM_KeystrokeToTypedRowRepainted)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillmoor
