#include "platform/qt_prompter.h"

#include <QMessageBox>
#include <QString>

#include "platform/qt_text.h"

namespace quillmoor {

Prompter::Answer QtPrompter::Ask(const std::string& gbk_text, Buttons buttons) {
  const QString caption = QStringLiteral("提示");
  const QString text = FromGbk(gbk_text);
  if (buttons == Buttons::kOk) {
    QMessageBox::information(parent_, caption, text, QMessageBox::Ok);
    return Answer::kOk;
  }
  auto pressed = QMessageBox::question(parent_, caption, text,
                                       QMessageBox::Yes | QMessageBox::No);
  return pressed == QMessageBox::Yes ? Answer::kYes : Answer::kNo;
}

}  // namespace quillmoor
