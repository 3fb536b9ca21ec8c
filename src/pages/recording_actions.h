#pragma once

// For tests: PageActions that write down what they are asked, one line each.

#include <string>
#include <vector>

#include "pages/page_commands.h"

namespace quillmoor {

struct RecordingActions : PageActions {
  void ShowAboutBox() override { log.push_back("about"); }
  void MinimiseMainWindow() override { log.push_back("minimise"); }
  void TerminateNow() override { log.push_back("terminate"); }
  void Navigate(NavigationTarget t) override {
    log.push_back("open " + std::to_string(t.fid) + "/" + std::to_string(t.kind));
  }
  void OpenPracticeFunction(int fid) override { log.push_back("function " + std::to_string(fid)); }
  void ShowScoreViewer() override { log.push_back("scores"); }
  void ShowSettingsDialog() override { log.push_back("settings"); }
  std::vector<std::string> log;
};

}  // namespace quillmoor
