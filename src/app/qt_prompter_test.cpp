#include "platform/qt_prompter.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/gbk.h"

namespace quillmoor {
namespace {

// A question is answered from the keyboard: Y is yes, N is no.
TEST(QtPrompterTest, YesAndNoAnswerFromTheKeyboard) {
  QtPrompter prompter;
  for (const auto& [key, answer] : {std::pair{Qt::Key_Y, Prompter::Answer::kYes},
                                    std::pair{Qt::Key_N, Prompter::Answer::kNo}}) {
    QTimer::singleShot(0, [key = key] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      QTest::keyClick(box, key);
      // A box the key left open (the button clicks 100 ms after it) ends
      // unanswered, so the test fails rather than hangs.
      auto* dialog = qobject_cast<QDialog*>(box);
      QTimer::singleShot(1000, dialog, [dialog] { dialog->done(-1); });
    });
    EXPECT_EQ(prompter.Ask(Gbk("是否要重新开始？"), Prompter::Buttons::kYesNo), answer) << key;
  }
}

}  // namespace
}  // namespace quillmoor
