#pragma once

// Shared by the *_ui_bench programs: the QApplication (on the offscreen
// platform with a 1024x768 screen unless QT_QPA_PLATFORM names another), the
// program folder they read, and page actions that do nothing.

#include <QApplication>

#include <cstdlib>
#include <fstream>
#include <string>

#include "pages/page_commands.h"
#include "platform/gbk.h"
#include "skin/fonts.h"

namespace quillmoor {

inline QApplication& Qt() {
  static const bool platform_set = [] {
    static const std::string file = "/tmp/quillmoor-bench-1024x768.json";
    std::ofstream(file) << "{\"screens\":[{\"name\":\"S0\",\"width\":1024,\"height\":768,\"logicalDpi\":96}]}\n";
    static const std::string platform = "offscreen:configfile=" + file;
    setenv("QT_QPA_PLATFORM", platform.c_str(), 0);
    return true;
  }();
  (void)platform_set;
  static int argc = 1;
  static char name[] = "quillmoor_ui_bench";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  static const bool fonts = (InstallFontSubstitutes(), true);
  (void)fonts;
  return app;
}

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
