#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/prompter.h"

namespace quillmoor {

// A Prompter for tests: records every question (GBK) and answers from a
// script; with the script used up, Yes/No questions are answered No.
class ScriptedPrompter : public Prompter {
 public:
  Answer Ask(const std::string& gbk_text, Buttons buttons) override {
    asked.push_back(gbk_text);
    if (on_ask) on_ask();
    if (buttons == Buttons::kOk) return Answer::kOk;
    if (answers.empty()) return Answer::kNo;
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }

  std::vector<std::string> asked;
  std::deque<Answer> answers;
  std::function<void()> on_ask;  // runs while the question is "on screen"
};

}  // namespace quillmoor
