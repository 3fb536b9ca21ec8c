/*
 * Shows a word, its meaning and the text typed so far, and turns key presses into calls on the
 * drill. The window keeps no typing state of its own: keyPressEvent hands Enter, Backspace and
 * ASCII characters to drill_, and PaintDrill reads everything it draws back from it.
 */
#include "drills/word_window.h"

#include <QKeyEvent>
#include <QPainter>

#include "platform/qt_text.h"
#include "skin/skin_button.h"
#include "skin/skin_catalogue.h"

namespace quillmoor {
namespace {

constexpr int kFontPixels = 24;
constexpr int kMeaningGap = 20;
const QColor kInputFill(0x57, 0x95, 0xE8);  // 0xE89557 as 0x00BBGGRR

}  // namespace

WordDrillWindow::WordDrillWindow(DrillPage& page, Prompter& prompter, Clock& clock, Random& random,
                                 const std::string& prefix, const WordSettings& settings,
                                 const SkinCatalogue& skin, QWidget* parent)
    : DrillWindow(drill_, parent), drill_(page, prompter, clock, random, prefix, settings) {
  const Point size = skin.NamedPosition("WORD_SIZE");
  resize(size.x, size.y);
  word_pos_ = skin.NamedPosition("WORD_INPUT_POS");
  const Point area = skin.NamedPosition("WORD_INPUT_SIZE");
  // The box sits one box height below the word: a word at (10, 20) and a size of 100 by 30 give
  // left 10, top 50, right 110, bottom 80. ComposeOn draws this box, so it is set before the
  // background is composed.
  input_box_ = {word_pos_.x, word_pos_.y + area.y, word_pos_.x + area.x, word_pos_.y + 2 * area.y};
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  drill_.SetView(this);
  ComposeBackground(skin);
  drill_.InitDrill();
  TakeFocus();
}

void WordDrillWindow::ComposeOn(QPainter& painter, const SkinCatalogue&) {
  DrawInputBox(painter, input_box_, kInputFill);
}

void WordDrillWindow::PaintDrill(QPainter& p) {
  SetSongFont(p, kFontPixels);
  TextAt(p, word_pos_.x, word_pos_.y, FromGbk(drill_.Word()));
  const QRect meaning(input_box_.left, input_box_.bottom + kMeaningGap, width() - input_box_.left,
                      height() - input_box_.bottom - kMeaningGap);
  QString lines = FromGbk(drill_.Meaning());
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Right below the box, one line or several: a meaning pushed to the
  // window's bottom would stand far from its word.
  p.drawText(meaning, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, lines);
  // Set only after the word and meaning are drawn, so that white applies to the typed text alone.
  p.setPen(Qt::white);
  p.drawText(ToQRect(input_box_), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
             QString::fromStdString(drill_.Typed()));
}

void WordDrillWindow::keyPressEvent(QKeyEvent* event) {
  if (FilterFunctionKey(event)) return;
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // An ignored key event goes on to the parent widget, so an Enter the drill refuses can still
    // act there.
    if (!drill_.Enter()) event->ignore();
    return;
  }
  if (key == Qt::Key_Backspace) {
    drill_.Backspace();
    return;
  }
  const QString text = event->text();
  // Keys without text, such as Shift, give an empty string and are dropped here, as is anything
  // outside ASCII.
  if (text.size() == 1 && text[0].unicode() < 0x80) drill_.TypeChar(static_cast<char>(text[0].unicode()));
}

}  // namespace quillmoor
