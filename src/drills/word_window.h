#pragma once

#include "drills/drill_window.h"
#include "drills/word_drill.h"

namespace quillmoor {

// The word drill's window (WORD_SIZE, control id 9901 in the input area): the
// word, its meaning below the input box, the typed text in white in the box.
// Owns the drill; the page, prompter, clock and random generator must
// outlive it.
class WordDrillWindow : public DrillWindow {
 public:
  static constexpr int kControlId = 9901;

  // `prefix` is the program folder and "语料位置" (GBK).
  WordDrillWindow(DrillPage& page, Prompter& prompter, Clock& clock, Random& random, const std::string& prefix,
                  const WordSettings& settings, const SkinCatalogue& skin, QWidget* parent);

  WordDrill& Drill() { return drill_; }
  Rect InputBox() const { return input_box_; }

 protected:
  void ComposeOn(QPainter& painter, const SkinCatalogue& skin) override;
  void PaintDrill(QPainter& painter) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  WordDrill drill_;
  Point word_pos_;
  Rect input_box_;
};

}  // namespace quillmoor
