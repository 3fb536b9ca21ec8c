#include "app/settings_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/app_state.h"
#include "app/settings_form.h"
#include "app/ui_steps.h"
#include "platform/dialog_look.h"
#include "platform/prompter.h"
#include "platform/qt_text.h"
#include "skin/colour_button.h"

namespace quillmoor {

SettingsDialog* SettingsDialog::current_ = nullptr;
namespace {

QComboBox* List(QWidget* parent, std::initializer_list<const char*> items) {
  auto* list = new QComboBox(parent);
  for (const char* item : items) list->addItem(QString::fromUtf8(item));
  return list;
}

bool QtColourChooser(QWidget* parent, int initial, int* chosen) {
  const QColor colour = QColorDialog::getColor(ColourOf(initial), parent);
  if (!colour.isValid()) return false;
  *chosen = BgrOf(colour);
  return true;
}

}  // namespace

SettingsDialog::SettingsDialog(AppState& app, Prompter& prompter, QWidget* parent)
    : QDialog(parent), app_(app), prompter_(prompter) {
  setWindowTitle(QStringLiteral("系统设置"));
  ApplyDialogLook(this);
  chooser_ = [this](int initial, int* chosen) { return QtColourChooser(this, initial, chosen); };

  user_ = new QLineEdit(this);
  user_->setReadOnly(true);
  relogin_button_ = new QPushButton(QStringLiteral("重新登录"), this);
  minutes_ = new QLineEdit(this);
  contrast_ = List(this, {"单行对照", "上下对照", "左右对照", "覆盖模式"});
  prompt_ = List(this, {"提示", "不提示"});
  prompt_->hide();  // present, its value survives an OK
  scroll_ = List(this, {"按页", "同步", "按行", "半页"});
  random_ = new QCheckBox(QStringLiteral("文章从随机段落开始"), this);
  repeat_ = new QCheckBox(QStringLiteral("文章循环"), this);
  for (int row = 0; row < 3; ++row) {
    text_buttons_[row] = new ColourButton(this);
    back_buttons_[row] = new ColourButton(this);
    transparent_[row] = new QCheckBox(QStringLiteral("透明"), this);
  }
  // 网络模式 and 网络设置 exist without a function and are never shown.
  auto* network_mode = new QLineEdit(this);
  network_mode->hide();
  auto* network_settings = new QPushButton(QStringLiteral("网络设置"), this);
  network_settings->hide();
  ok_ = new QPushButton(QStringLiteral("确定"), this);
  ok_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("取消"), this);

  auto* user_row = new QHBoxLayout;
  user_row->addWidget(new QLabel(QStringLiteral("当前用户:"), this));
  user_row->addWidget(user_, 1);
  user_row->addWidget(relogin_button_);

  auto* exercise = new QGroupBox(QStringLiteral("练习"), this);
  auto* form = new QGridLayout(exercise);
  form->addWidget(new QLabel(QStringLiteral("练习时间(分钟)"), exercise), 0, 0);
  form->addWidget(minutes_, 0, 1);
  form->addWidget(new QLabel(QStringLiteral("对照模式"), exercise), 1, 0);
  form->addWidget(contrast_, 1, 1);
  form->addWidget(new QLabel(QStringLiteral("滚动模式"), exercise), 2, 0);
  form->addWidget(scroll_, 2, 1);
  form->addWidget(random_, 3, 0, 1, 2);
  form->addWidget(repeat_, 4, 0, 1, 2);

  auto* colours = new QGroupBox(QStringLiteral("颜色"), this);
  auto* grid = new QGridLayout(colours);
  grid->addWidget(new QLabel(QStringLiteral("文字"), colours), 0, 1, Qt::AlignCenter);
  grid->addWidget(new QLabel(QStringLiteral("背景"), colours), 0, 2, Qt::AlignCenter);
  const char* rows[] = {"文本颜色", "正确颜色", "错误颜色"};
  for (int row = 0; row < 3; ++row) {
    grid->addWidget(new QLabel(QString::fromUtf8(rows[row]), colours), row + 1, 0);
    grid->addWidget(text_buttons_[row], row + 1, 1);
    grid->addWidget(back_buttons_[row], row + 1, 2);
    grid->addWidget(transparent_[row], row + 1, 3);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(user_row);
  layout->addWidget(exercise);
  layout->addWidget(colours);
  layout->addLayout(buttons);

  int TextColours::*const text_fields[] = {&TextColours::TextNormalColor, &TextColours::TextFinishedColor,
                                           &TextColours::TextErrorColor};
  int TextColours::*const back_fields[] = {&TextColours::TextNormalBackColor,
                                           &TextColours::TextFinishedBackColor,
                                           &TextColours::TextErrorBackColor};
  for (int row = 0; row < 3; ++row) {
    ColourButton* text = text_buttons_[row];
    ColourButton* back = back_buttons_[row];
    int TextColours::*text_field = text_fields[row];
    int TextColours::*back_field = back_fields[row];
    connect(text, &QPushButton::clicked, this, [this, text, text_field] { ChooseColour(text, text_field); });
    connect(back, &QPushButton::clicked, this, [this, back, back_field] { ChooseColour(back, back_field); });
  }
  connect(ok_, &QPushButton::clicked, this, &SettingsDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(relogin_button_, &QPushButton::clicked, this, [this] {
    relogin_ = true;
    reject();
  });

  Fill();
  current_ = this;
}

SettingsDialog::~SettingsDialog() {
  if (current_ == this) current_ = nullptr;
}

void SettingsDialog::Fill() {
  const SettingsForm form = SettingsFormOf(app_.UserSettings());
  minutes_->setText(QString::fromStdString(form.minutes));
  contrast_->setCurrentIndex(form.exercise.contrast_item);
  prompt_->setCurrentIndex(form.exercise.prompt_item);
  scroll_->setCurrentIndex(form.exercise.scroll_item);
  random_->setChecked(form.exercise.random);
  repeat_->setChecked(form.exercise.repeat);
  transparent_[0]->setChecked(form.normal_transparent);
  transparent_[1]->setChecked(form.finished_transparent);
  transparent_[2]->setChecked(form.error_transparent);
  text_buttons_[0]->SetColour(app_.UserSettings().Colours.TextNormalColor);
  back_buttons_[0]->SetColour(app_.UserSettings().Colours.TextNormalBackColor);
  text_buttons_[1]->SetColour(app_.UserSettings().Colours.TextFinishedColor);
  back_buttons_[1]->SetColour(app_.UserSettings().Colours.TextFinishedBackColor);
  text_buttons_[2]->SetColour(app_.UserSettings().Colours.TextErrorColor);
  back_buttons_[2]->SetColour(app_.UserSettings().Colours.TextErrorBackColor);
  user_->setText(FromGbk(app_.Login().LoginId));
}

void SettingsDialog::ChooseColour(ColourButton* button, int TextColours::*field) {
  int chosen = 0;
  if (!chooser_ || !chooser_(button->Colour(), &chosen)) return;
  Settings settings = app_.UserSettings();
  settings.Colours.*field = chosen;
  app_.SetUserSettings(std::move(settings));
  button->SetColour(chosen);
}

void SettingsDialog::accept() {
  SettingsForm form;
  form.minutes = minutes_->text().toStdString();
  form.exercise.contrast_item = contrast_->currentIndex();
  form.exercise.prompt_item = prompt_->currentIndex();
  form.exercise.scroll_item = scroll_->currentIndex();
  form.exercise.random = random_->isChecked();
  form.exercise.repeat = repeat_->isChecked();
  form.normal_transparent = transparent_[0]->isChecked();
  form.finished_transparent = transparent_[1]->isChecked();
  form.error_transparent = transparent_[2]->isChecked();
  const std::string message = ValidateForm(form);
  if (!message.empty()) {
    prompter_.Ask(message, Prompter::Buttons::kOk);
    minutes_->setFocus();
    minutes_->selectAll();
    return;
  }
  app_.SetUserSettings(ApplyForm(form, app_.UserSettings()));
  app_.SaveSettings();
  QDialog::accept();
}

void LaunchSettingsDialog(AppState& app, Prompter& prompter, QWidget* parent) {
  if (SettingsDialog::Current() != nullptr) {
    SettingsDialog::Current()->show();
    SettingsDialog::Current()->raise();
    SettingsDialog::Current()->activateWindow();
    return;
  }
  bool relogin = false;
  {
    SettingsDialog dialog(app, prompter, parent);
    dialog.exec();
    relogin = dialog.ReloginRequested();
  }
  if (relogin) {
    ShowLoginDialog(app, parent);
    // The pages name the learner: the page under the dialogs shows the new one.
    if (parent != nullptr) {
      parent->update();
      for (QWidget* child : parent->findChildren<QWidget*>()) child->update();
    }
  }
}

}  // namespace quillmoor
