#pragma once

#include <string>
#include <vector>

#include "typing/typing_display.h"

namespace quillmoor {

// A TypingDisplay that records every call as a short text ("refresh 3",
// "caret 0 2", ...), for tests and benchmarks that run without a window.
class RecordingDisplay : public TypingDisplay {
 public:
  void RefreshRow(int slot) override { Add("refresh", slot); }
  void RecolourLine(int slot) override { Add("recolour", slot); }
  void RecolourAll() override { calls.push_back("recolour-all"); }
  void FocusRow(int slot) override { Add("focus", slot); }
  void PlaceCaret(int slot, int column) override {
    calls.push_back("caret " + std::to_string(slot) + " " + std::to_string(column));
  }
  std::vector<std::string> calls;

 private:
  void Add(const char* what, int slot) { calls.push_back(what + (" " + std::to_string(slot))); }
};

}  // namespace quillmoor
