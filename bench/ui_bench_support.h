#pragma once

// Shared by the *_ui_bench programs: the QApplication (made by
// ui_bench_main.cpp), the program folder they read, and page actions that do
// nothing.

#include <QApplication>

#include <cstdlib>
#include <string>

#include "pages/page_commands.h"
#include "platform/gbk.h"

namespace quillmoor {

// The application that ui_bench_main.cpp makes in main(), so that it ends
// before the exit handlers run (a function-static QApplication outlived Qt's
// own globals and crashed the programs after their results).
inline QApplication& Qt() { return *static_cast<QApplication*>(QCoreApplication::instance()); }

// The program folder named by QUILLMOOR_FOLDER (default build/Quillmoor), as a
// UTF-8 path with a trailing '/'.
inline std::string BenchFolderUtf8() {
  const char* env = std::getenv("QUILLMOOR_FOLDER");
  std::string folder = env != nullptr && *env != '\0' ? env : "build/Quillmoor";
  if (folder.back() != '/') folder += '/';
  return folder;
}

// The same folder as the program names it (GBK).
inline std::string Folder() { return Utf8ToGbk(BenchFolderUtf8()); }

struct NoActions : PageActions {
  void ShowAboutBox() override {}
  void MinimiseMainWindow() override {}
  void TerminateNow() override {}
  void Navigate(NavigationTarget) override {}
  void OpenPracticeFunction(int) override {}
  void ShowScoreViewer() override {}
  void ShowSettingsDialog() override {}
};

}  // namespace quillmoor
