// The on-screen keyboard and finger guide: one blink (the key rectangle
// repainted) against a repaint of the whole keyboard, a Wubi code blink, the
// hand window's repaint after a typed character and the finger mark alone.
// Reads the program folder named by QUILLMOOR_FOLDER (default
// build/Quillmoor); run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include "keyboard/hand_view.h"
#include "keyboard/key_tables.h"
#include "keyboard/keyboard_view.h"
#include "platform/fonts.h"
#include "skin/bitmap.h"

#include "ui_bench_support.h"

namespace quillmoor {
namespace {

// The path ends in a slash because BM_MarkFinger appends a bare file name to it.
std::string SkinFolder() { return BenchFolderUtf8() + "Image/1024 768/"; }

// Qt() comes first because a widget cannot be built before the application object exists. Events
// are run after show() so that the window's first paint is not left for the timed loop.
std::unique_ptr<KeyboardView> ShownKeyboard(KeyboardLayout layout, int width, int height) {
  Qt();
  auto view = std::make_unique<KeyboardView>(layout);
  view->resize(width, height);
  view->SetDigitStyle(14, 9);
  view->LoadKeyboard(SkinFolder());
  view->show();
  QApplication::processEvents();
  return view;
}

// QRect's four-number constructor takes a position and a size, not the right and bottom edges.
QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

void BM_KeyBlink(benchmark::State& state) {
  auto view = ShownKeyboard(KeyboardLayout::kStandard, 620, 214);
  view->HighlightKey(KeyIndexOf('f'));
  QApplication::processEvents();
  const std::vector<Rect> rects = view->Model().BlinkRects();
  // The loop repaints rects[0], so an empty list has to end the benchmark here.
  if (rects.empty()) {
    state.SkipWithError("no key picture in the program folder");
    return;
  }
  // Drops the paints caused by showing and highlighting, so the average below covers the loop's
  // paints alone.
  view->ResetPaintCounters();
  for (auto _ : state) {
    // The blink timer's handler is called by hand, so no iteration waits for real time; repaint()
    // then paints at once instead of queuing.
    view->Model().OnTimer(kKeyBlinkTimer);
    view->repaint(ToQRect(rects[0]));
  }
  state.counters["px_per_blink"] = static_cast<double>(view->PaintedPixels()) / view->PaintCount();
  state.counters["px_window"] = 620.0 * 214.0;
}
BENCHMARK(BM_KeyBlink);

void BM_WholeKeyboardRepaint(benchmark::State& state) {
  auto view = ShownKeyboard(KeyboardLayout::kStandard, 620, 214);
  view->HighlightKey(KeyIndexOf('f'));
  for (auto _ : state) view->repaint();
}
BENCHMARK(BM_WholeKeyboardRepaint);

void BM_WubiCodeBlink(benchmark::State& state) {
  auto view = ShownKeyboard(KeyboardLayout::kWubi, 680, 254);
  view->HighlightCode("gfgh");
  QApplication::processEvents();
  const std::vector<Rect> rects = view->Model().BlinkRects();
  QRegion region;
  // Joined into one region, the keys of the code are repainted by a single call, and overlapping
  // areas count once.
  for (const Rect& r : rects) region += ToQRect(r);
  view->ResetPaintCounters();
  for (auto _ : state) {
    view->Model().OnTimer(kCodeBlinkTimer);
    view->repaint(region);
  }
  // Without a paint the figure is 0 rather than a division by zero.
  state.counters["px_per_blink"] =
      view->PaintCount() != 0 ? static_cast<double>(view->PaintedPixels()) / view->PaintCount() : 0;
}
BENCHMARK(BM_WubiCodeBlink);

void BM_HandGuide(benchmark::State& state) {
  Qt();
  HandView view(HandMode::kTwoHands);
  view.resize(520, 176);
  view.LoadHand(SkinFolder());
  view.show();
  QApplication::processEvents();
  const char text[] = "fjdk sl;a";
  size_t i = 0;
  for (auto _ : state) {
    // sizeof counts the terminating zero, so subtracting 1 leaves 9 characters and the index
    // cycles from 0 to 8.
    view.GuideCharacter(static_cast<unsigned char>(text[i++ % (sizeof text - 1)]));
    view.repaint();
  }
}
BENCHMARK(BM_HandGuide);

void BM_MarkFinger(benchmark::State& state) {
  Qt();
  const QImage circle = LoadBitmapFile(SkinFolder() + "circle.bmp");
  QImage target(520, 176, QImage::Format_RGB32);
  // A QImage made from a size alone starts with undefined pixels.
  target.fill(Qt::white);
  for (auto _ : state) {
    MarkFinger(target, circle, Rect{80, 48, 110, 78});
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BM_MarkFinger);

}  // namespace
}  // namespace quillmoor
