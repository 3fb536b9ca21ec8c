/*
 * Shows the login window over the rules of SubmitLogin and ServerLoginStepOf. The fields start
 * with the session's current user and can be refilled from the history list; accept submits them
 * and either closes at once, when there is no fixed server, or locks the input and waits. While it
 * waits, a timer runs WatchServer, which closes the dialog on acceptance and unlocks it when the
 * login ends without one. Show is the modal entry and keeps a second dialog from opening.
 */
#include "records/login_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

#include "foundation/db_connection.h"
#include "net/classroom.h"
#include "platform/clock.h"
#include "platform/dialog_look.h"
#include "platform/gbk.h"
#include "platform/qt_prompter.h"
#include "platform/qt_text.h"
#include "records/login.h"
#include "store/session_context.h"

namespace quillmoor {

// The dialog now open, or null. The constructor sets it as its last step and the destructor clears
// it, so Show can find a dialog that is already running.
LoginDialog* LoginDialog::current_ = nullptr;
namespace {


// The user cannot type past `limit` characters. A text the program puts in
// may be longer (the 登录 check reports it): the limit is lifted to its
// length until the user's editing brings it back within the limit.
void LimitInput(QLineEdit* edit, int limit) {
  edit->setMaxLength(limit);
  // textEdited fires for the user's typing but not for setText, so a long text put in by the
  // program keeps its lifted limit.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, limit] {
    // Lowering the limit cuts a longer text, so it waits until the text fits: 12 characters in a
    // field of 8 keep the limit 12 until the user has deleted 4.
    if (edit->maxLength() != limit && edit->text().size() <= limit) edit->setMaxLength(limit);
  });
}

void SetLimitedText(QLineEdit* edit, const QString& text, int limit) {
  // The limit must be raised before the text is set, or setText would cut the text to the old
  // length.
  edit->setMaxLength(std::max(limit, static_cast<int>(text.size())));
  edit->setText(text);
}

}  // namespace

// A caller may pass its own prompter and clock; for null the dialog makes a QtPrompter it owns and
// uses the system clock. prompter_ may refer to *own_prompter_, so own_prompter_ has to be
// declared before it in the class.
LoginDialog::LoginDialog(const SessionContext& session, QWidget* parent, Prompter* prompter, Clock* clock)
    : QDialog(parent),
      session_(session),
      own_prompter_(prompter == nullptr ? std::make_unique<QtPrompter>(this) : nullptr),
      prompter_(prompter != nullptr ? *prompter : *own_prompter_),
      clock_(clock != nullptr ? *clock : SystemClock()) {
  setWindowTitle(QStringLiteral("登录"));
  ApplyDialogLook(this);

  code_ = new QLineEdit(this);
  LimitInput(code_, kLoginCodeLimit);
  name_ = new QLineEdit(this);
  LimitInput(name_, kLoginIdLimit);
  list_ = new QListWidget(this);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  login_ = new QPushButton(QStringLiteral("登录"), this);
  login_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("取消"), this);
  forget_ = new QPushButton(QStringLiteral("删除用户"), this);

  auto* fields = new QGridLayout;
  // Each label names its field, also for screen readers.
  auto* code_label = new QLabel(QStringLiteral("参赛证号"), this);
  code_label->setBuddy(code_);
  auto* name_label = new QLabel(QStringLiteral("登录名"), this);
  name_label->setBuddy(name_);
  fields->addWidget(code_label, 0, 0);
  fields->addWidget(code_, 0, 1);
  fields->addWidget(name_label, 1, 0);
  fields->addWidget(name_, 1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(forget_);
  buttons->addStretch(1);
  buttons->addWidget(login_);
  buttons->addWidget(cancel_);

  server_line_ = new QLabel(this);
  server_line_->setWordWrap(true);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(list_, 1);
  layout->addWidget(server_line_);
  layout->addLayout(buttons);
  resize(320, 300);

  history_.Load(session_.database);
  // Chinese glyphs of the 宋体 stand-in reach above the height its metrics
  // give, so lines get a few pixels more than the text height.
  const int line_height = fontMetrics().height() + 6;
  // Items are added in the order of the history's lines, so a list row serves directly as the line
  // number for Entry and Forget.
  for (const LoginHistory::Line& line : history_.Lines()) {
    auto* item = new QListWidgetItem(FromGbk(line.text), list_);
    item->setSizeHint(QSize(0, line_height));
  }
  SetLimitedText(code_, FromGbk(session_.login.LoginCode), kLoginCodeLimit);
  SetLimitedText(name_, FromGbk(session_.login.LoginId), kLoginIdLimit);

  connect(list_, &QListWidget::currentRowChanged, this, &LoginDialog::FillFromLine);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // Filled again although the row is usually current already: the fields may have been edited
    // since it was chosen, and the same row does not signal twice.
    FillFromLine(list_->row(item));
    accept();
  });
  connect(forget_, &QPushButton::clicked, this, &LoginDialog::ForgetSelected);
  connect(login_, &QPushButton::clicked, this, &LoginDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  watch_.setInterval(kWatchMs);
  connect(&watch_, &QTimer::timeout, this, &LoginDialog::WatchServer);
  // Shows the server line at once; the timer itself starts only with SetWaiting(true).
  WatchServer();

  current_ = this;
}

LoginDialog::~LoginDialog() {
  if (current_ == this) current_ = nullptr;
}

void LoginDialog::FillFromLine(int line) {
  std::string code, name;
  if (!history_.Entry(line, &code, &name)) return;
  SetLimitedText(code_, FromGbk(code), kLoginCodeLimit);
  SetLimitedText(name_, FromGbk(name), kLoginIdLimit);
}

void LoginDialog::ForgetSelected() {
  const int line = list_->currentRow();
  // The current item can be unselected, so both are checked before anything is deleted.
  if (line < 0 || list_->currentItem() == nullptr || !list_->currentItem()->isSelected()) return;
  // The history goes first: if Forget fails, the list stays as it is and its rows still match the
  // lines.
  if (!history_.Forget(session_.database, line)) return;
  {
    // Taking the line out moves the current row; that is no choice of the user.
    const QSignalBlocker quiet(list_);
    // takeItem hands the item over to the caller, hence the delete.
    delete list_->takeItem(line);
    list_->setCurrentRow(-1);
  }
  code_->clear();
  name_->clear();
}

void LoginDialog::accept() {
  if (submitted_) return;  // waiting for the server
  if (!SubmitLogin(session_, clock_, prompter_, ToGbk(code_->text()), ToGbk(name_->text()))) {
    // Follows SubmitLogin's order, contest number first, to put the focus in the field to correct.
    const bool code_at_fault = code_->text().isEmpty() || code_->text().size() > kLoginCodeLimit;
    (code_at_fault ? code_ : name_)->setFocus();
    return;
  }
  // Passes true because submitted_ is not set until SetWaiting below.
  if (ServerLoginStepOf(session_.classroom, true) == ServerLoginStep::kNoServer) {
    QDialog::accept();
    return;
  }
  SetWaiting(true);
  // Checks right away instead of after the first interval; it must follow SetWaiting, since it
  // reads submitted_.
  WatchServer();
}

void LoginDialog::WatchServer() {
  const ServerLoginStep step = ServerLoginStepOf(session_.classroom, submitted_);
  const std::string text = ServerLoginText(session_.classroom, step);
  server_line_->setText(FromGbk(text));
  server_line_->setVisible(!text.empty());
  if (step == ServerLoginStep::kAccepted) {
    // Stops the timer before closing, so that no later tick accepts a second time.
    SetWaiting(false);
    QDialog::accept();
  } else if (step == ServerLoginStep::kEnded) {
    SetWaiting(false);  // refused: the message has been shown; another name may be tried
  }
}

void LoginDialog::SetWaiting(bool waiting) {
  submitted_ = waiting;
  // The cancel button is left out so the user can stop waiting. Leaving that way makes Show return
  // false, although SubmitLogin has already changed the session's user.
  for (QWidget* w : std::initializer_list<QWidget*>{code_, name_, list_, login_, forget_}) w->setEnabled(!waiting);
  cancel_->setText(waiting ? QStringLiteral("不等待") : QStringLiteral("取消"));
  if (waiting) {
    watch_.start();
  } else {
    watch_.stop();
  }
}

// True only when the dialog was accepted. False can also mean that another dialog was already open
// and has been brought to the front.
bool LoginDialog::Show(const SessionContext& session, QWidget* parent, Prompter* prompter) {
  if (LoginDialog::Current() != nullptr) {
    LoginDialog::Current()->show();
    LoginDialog::Current()->raise();
    LoginDialog::Current()->activateWindow();
    return false;
  }
  // Reached only when no dialog is open: resetting the state to 0 under a waiting one would make
  // its next check read the login as ended.
  BeginLogin(session.classroom);
  LoginDialog dialog(session, parent, prompter);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace quillmoor
