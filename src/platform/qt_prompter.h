#pragma once

#include "platform/prompter.h"

class QWidget;

namespace quillmoor {

// Prompter shown as a modal QMessageBox over a parent window (may be null).
class QtPrompter : public Prompter {
 public:
  explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  Answer Ask(const std::string& gbk_text, Buttons buttons) override;

 private:
  QWidget* parent_;
};

}  // namespace quillmoor
