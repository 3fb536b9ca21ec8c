// main() of the *_ui_bench programs: the QApplication on the stack (on the
// offscreen platform with a 1024x768 screen unless QT_QPA_PLATFORM names
// another), the benchmarks, then every window and picture the benchmarks made
// is gone before the application ends.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>

#include <fstream>
#include <string>

#include "platform/fonts.h"

int main(int argc, char** argv) {
  const std::string screen = "/tmp/quillmoor-bench-1024x768.json";
  std::ofstream(screen) << "{\"screens\":[{\"name\":\"S0\",\"width\":1024,\"height\":768,\"logicalDpi\":96}]}\n";
  const std::string platform = "offscreen:configfile=" + screen;
  setenv("QT_QPA_PLATFORM", platform.c_str(), 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  QApplication app(argc, argv);
  quillmoor::InstallFontSubstitutes();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
