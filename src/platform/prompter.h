#pragma once

#include <string>

namespace quillmoor {

// Questions and notices to the user: a message box with the caption "提示" and
// an OK or a Yes/No button. Core objects ask through this interface; the window
// layer shows a real box, tests answer from a script.
class Prompter {
 public:
  enum class Buttons { kOk, kYesNo };
  enum class Answer { kOk, kYes, kNo };

  virtual ~Prompter() = default;

  // text is GBK. Returns kOk for an OK box, kYes or kNo for a Yes/No box.
  virtual Answer Ask(const std::string& gbk_text, Buttons buttons) = 0;
};

}  // namespace quillmoor
