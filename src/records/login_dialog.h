#pragma once

#include <QDialog>
#include <QTimer>

#include <memory>

#include "records/login_history.h"
#include "store/session_context.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quillmoor {

class Clock;
class Prompter;
class QtPrompter;

// The login dialog "登录": contest number (at most 18 characters) and login
// name (at most 8), the earlier logins of this computer to choose from,
// 登录, 取消 and 删除用户. 登录 records the login, makes the pair the current
// user of the AppState and starts the classroom login; 取消 changes nothing.
// While it exists the dialog is registered in the AppState (login_dialog).
// With a fixed classroom server, a line names it, and after 登录 the dialog
// stays and shows the connection until the server accepts (then it closes)
// or refuses (then another name can be tried); 取消 becomes 不等待, which
// closes it while the login goes on.
class LoginDialog : public QDialog {
  Q_OBJECT
 public:
  // The one that exists, or null.
  static LoginDialog* Current() { return current_; }

  // `prompter` (null: message boxes over this dialog) and `clock` must
  // outlive the dialog.
  LoginDialog(const SessionContext& session, QWidget* parent = nullptr, Prompter* prompter = nullptr, Clock* clock = nullptr);
  ~LoginDialog() override;

  // Shows the open login dialog and returns false, or (no classroom
  // reconnection while the user chooses) creates one, runs it modally and
  // deletes it when it closes. True when it ended with 登录. The call for
  // start-up, 重新登录 of the settings dialog and the server's log-out order.
  static bool Show(const SessionContext& session, QWidget* parent, Prompter* prompter = nullptr);

  QLineEdit* CodeEdit() const { return code_; }          // 1007 参赛证号
  QLineEdit* NameEdit() const { return name_; }          // 1001 登录名
  QListWidget* HistoryList() const { return list_; }     // 1005
  QPushButton* LoginButton() const { return login_; }    // 1 登录
  QPushButton* CancelButton() const { return cancel_; }  // 2 取消
  QPushButton* ForgetButton() const { return forget_; }  // 1006 删除用户
  QLabel* ServerLine() const { return server_line_; }
  // Period of looking at the connection while waiting for the server.
  static constexpr int kWatchMs = 100;

 public slots:
  void accept() override;

 private:
  static LoginDialog* current_;
  void FillFromLine(int line);
  void ForgetSelected();
  // Shows the login's step; closes the dialog on acceptance.
  void WatchServer();
  // After 登录 with a fixed server: the fields are locked and the server watched.
  void SetWaiting(bool waiting);

  SessionContext session_;
  std::unique_ptr<QtPrompter> own_prompter_;
  Prompter& prompter_;
  Clock& clock_;
  LoginHistory history_;

  QLineEdit* code_;
  QLineEdit* name_;
  QListWidget* list_;
  QPushButton* login_;
  QPushButton* cancel_;
  QPushButton* forget_;
  QLabel* server_line_;
  QTimer watch_;
  bool submitted_ = false;
};

}  // namespace quillmoor
