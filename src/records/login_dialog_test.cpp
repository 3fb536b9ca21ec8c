/*
 * Drives the modal login dialog through its real widgets. Each test hands WhenShown a callback
 * that clicks and types while LoginDialog::Show is still running, then checks the return value and
 * what was left in the AppState. The fixture seeds three remembered logins, one of them without a
 * name, and a ScriptedPrompter collects the messages that would otherwise open as boxes.
 */
#include "records/login_dialog.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/test_prompter.h"
#include "app/ui_test_fixture.h"
#include "platform/gbk.h"
#include "store/test_database.h"
#include "store/user_store.h"

namespace quillmoor {
namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Types text as an input method commits it (QTest cannot send Chinese keys).
void Commit(QLineEdit* edit, const QString& text) {
  // sendEvent delivers at once and does not take ownership, so the event can live on the stack and
  // the text is in the edit when Commit returns.
  QInputMethodEvent event;
  event.setCommitString(text);
  QCoreApplication::sendEvent(edit, &event);
}

QStringList Items(QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

class LoginDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordLogin(*t.db, "1001", Gbk("甲"), "t");
    RecordLogin(*t.db, "1002", "", "t");
    RecordLogin(*t.db, "1003", Gbk("丙"), "t");
    // The seeding comes first because Release hands the connection over to the AppState, which the
    // dialog works through.
    app.SetDatabase(t.Release());
    // A state other than 0, so that the 0 expected while the dialog is open can only come from
    // opening it.
    app.Classroom().SetServerLoginState(2);
  }
  TestDatabase t;
  AppState app;
  ScriptedPrompter prompter;
};

TEST_F(LoginDialogTest, ChoosingDeletingAndLoggingIn) {
  // Expectations inside the callback count only if it runs; this flag makes the test fail when it
  // never did.
  bool checked = false;
  WhenShown<LoginDialog>([&](LoginDialog* d) {
    checked = true;
    EXPECT_EQ(d->windowTitle(), Q("登录"));
    EXPECT_EQ(LoginDialog::Current(), d);
    EXPECT_EQ(app.Classroom().ServerLoginState(), 0) << "no reconnection while choosing";
    EXPECT_EQ(Items(d->HistoryList()), (QStringList{Q("1001    甲"), Q("1003    丙")}));
    EXPECT_EQ(d->CodeEdit()->text(), Q("匿名用户"));

    d->HistoryList()->setCurrentRow(1);  // after the row without a name
    EXPECT_EQ(d->CodeEdit()->text(), "1003");
    EXPECT_EQ(d->NameEdit()->text(), Q("丙"));

    d->ForgetButton()->click();
    EXPECT_EQ(Items(d->HistoryList()), QStringList{Q("1001    甲")});
    EXPECT_TRUE(d->CodeEdit()->text().isEmpty());
    EXPECT_TRUE(d->NameEdit()->text().isEmpty());
    d->ForgetButton()->click();  // nothing selected: nothing happens
    EXPECT_EQ(d->HistoryList()->count(), 1);

    d->LoginButton()->click();
    EXPECT_EQ(prompter.asked, std::vector<std::string>{Gbk("请输入完整的登录信息")});
    EXPECT_TRUE(d->isVisible());

    // Both fields are empty after the deletion, so the new login is entered from scratch. The name
    // is nine characters long, one over the limit, and the edit keeps the first eight.
    d->CodeEdit()->setFocus();
    Commit(d->CodeEdit(), "2006001");
    Commit(d->NameEdit(), Q("一二三四五六七八九"));
    EXPECT_EQ(d->NameEdit()->text(), Q("一二三四五六七八")) << "the edit stops at 8 characters";
    QTest::keyClick(d->CodeEdit(), Qt::Key_Return);  // the default button
  });
  EXPECT_TRUE(LoginDialog::Show(SessionContextOf(app), nullptr, &prompter));
  ASSERT_TRUE(checked);
  EXPECT_EQ(LoginDialog::Current(), nullptr);
  EXPECT_EQ(app.Login().LoginCode, "2006001");
  EXPECT_EQ(app.Login().LoginId, Gbk("一二三四五六七八"));
  EXPECT_EQ(app.Classroom().ServerLoginState(), 1);
  // Rows are counted here, not list lines: 1001, the nameless 1002 and 2006001 make 3.
  DataSet history;
  EXPECT_EQ(ReadLoginHistory(*app.Database(), &history), 3) << "1003 forgotten, 2006001 recorded";
}

TEST_F(LoginDialogTest, DoubleClickLogsInWithTheLine) {
  WhenShown<LoginDialog>([&](LoginDialog* d) {
    QListWidget* list = d->HistoryList();
    // visualItemRect is in viewport coordinates, and item views take their mouse input through the
    // viewport, so the events go there and not to the list itself.
    const QRect place = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
  });
  EXPECT_TRUE(LoginDialog::Show(SessionContextOf(app), nullptr, &prompter));
  EXPECT_EQ(app.Login().LoginCode, "1001");
  EXPECT_EQ(app.Login().LoginId, Gbk("甲"));
}

TEST_F(LoginDialogTest, CancelChangesNothingAndASecondRequestShowsTheOpenDialog) {
  // Starts as true, so the false checked below must have been returned by the nested call.
  bool second = true;
  WhenShown<LoginDialog>([&](LoginDialog* d) {
    // This call has to return without waiting for a choice, since the click on 取消 that ends the
    // outer dialog comes only after it.
    second = LoginDialog::Show(SessionContextOf(app), nullptr, &prompter);
    d->CancelButton()->click();
  });
  EXPECT_FALSE(LoginDialog::Show(SessionContextOf(app), nullptr, &prompter));
  EXPECT_FALSE(second);
  EXPECT_EQ(app.Login().LoginId, Gbk("匿名用户"));
  EXPECT_EQ(app.Login().LoginCode, Gbk("匿名用户"));
  EXPECT_EQ(app.Classroom().ServerLoginState(), 0);
  EXPECT_EQ(LoginDialog::Current(), nullptr);
}

TEST_F(LoginDialogTest, AStoredValueOverTheLimitIsShownWholeAndRefusedOnLogin) {
  // Written straight to the table, because the edit would not take 20 characters typed by hand. It
  // is the fourth row but the third line (index 2), as 1002 has no line.
  app.Database()->Execute("INSERT INTO [LoginHistory] ([LoginCode],[LoginId],[LoginCount]) VALUES (?,?,1)",
                          {std::string(20, '5'), "n"});
  WhenShown<LoginDialog>([&](LoginDialog* d) {
    d->HistoryList()->setCurrentRow(2);
    EXPECT_EQ(d->CodeEdit()->text().size(), 20);
    d->LoginButton()->click();
    EXPECT_EQ(prompter.asked, std::vector<std::string>{Gbk("“请填入不多于18个的字符。”")});
    d->CodeEdit()->setFocus();
    // Moves the cursor to the end without selecting, so the next key would append to the text and
    // not replace a selection.
    d->CodeEdit()->end(false);
    QTest::keyClick(d->CodeEdit(), Qt::Key_5);
    EXPECT_EQ(d->CodeEdit()->text().size(), 20) << "it cannot grow";
    // Two deletions take the text from 20 to 18 characters; the following 5 would be the
    // nineteenth and is not accepted.
    QTest::keyClick(d->CodeEdit(), Qt::Key_Backspace);
    QTest::keyClick(d->CodeEdit(), Qt::Key_Backspace);
    QTest::keyClick(d->CodeEdit(), Qt::Key_5);
    EXPECT_EQ(d->CodeEdit()->text().size(), 18) << "back within the limit, the limit holds again";
    d->LoginButton()->click();
  });
  EXPECT_TRUE(LoginDialog::Show(SessionContextOf(app), nullptr, &prompter));
  EXPECT_EQ(app.Login().LoginCode, std::string(18, '5'));
}

}  // namespace
}  // namespace quillmoor
