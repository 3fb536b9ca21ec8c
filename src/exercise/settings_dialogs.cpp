#include "exercise/settings_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "exercise/dialog_parts.h"
#include "exercise/exercise_page.h"
#include "platform/prompter.h"
#include "store/number_field.h"

namespace quillmoor {
namespace {

constexpr int kContrastOfItem[] = {0, 1, 2, 4};

QLineEdit* MinutesEdit(QDialog* dialog, int seconds) {
  auto* edit = new QLineEdit(QString::number(seconds / 60), dialog);
  edit->setMaximumWidth(60);
  return edit;
}

}  // namespace

bool ReadNumberField(QLineEdit* edit, int low, int high, Prompter& prompter, int* value) {
  long number = 0;
  const std::string message = NumberFieldMessage(edit->text().toStdString(), low, high, &number);
  if (message.empty()) {
    *value = static_cast<int>(number);
    return true;
  }
  prompter.Ask(message, Prompter::Buttons::kOk);
  edit->setFocus();
  edit->selectAll();
  return false;
}

int ContrastOfItem(int item) { return item >= 0 && item < 4 ? kContrastOfItem[item] : -1; }

int ItemOfContrast(int contrast) {
  for (int i = 0; i < 4; ++i) {
    if (kContrastOfItem[i] == contrast) return i;
  }
  return -1;
}

SimpleSettingsDialog::SimpleSettingsDialog(ExercisePage& page, Prompter& prompter, QWidget* host)
    : QDialog(host, Qt::Dialog), page_(page), prompter_(prompter) {
  PrepareDialog(this, QStringLiteral("设置"));
  auto* grid = new QGridLayout(this);
  keyboard_ = new QCheckBox(QStringLiteral("显示键盘"), this);
  keyboard_->setChecked(page_.Settings().ShowKeyboard == 1);
  grid->addWidget(keyboard_, 0, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("练习时间"), this), 1, 0);
  minutes_ = MinutesEdit(this, page_.Settings().ExerciseTime);
  grid->addWidget(minutes_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("分钟"), this), 1, 2);
  shuffle_ = new QCheckBox(QStringLiteral("乱序"), this);
  shuffle_->setChecked(page_.Shuffle() == 1);
  if (!page_.Config().shuffle_setting) {
    shuffle_->setEnabled(false);
    shuffle_->hide();
  }
  grid->addWidget(shuffle_, 2, 0, 1, 3);
  grid->addLayout(OkCancel(this), 3, 0, 1, 3);
}

void SimpleSettingsDialog::reject() {
  if (page_.Host() != nullptr) page_.Host()->DestroySettingsDialog();
}

void SimpleSettingsDialog::accept() {
  int minutes = 0;
  if (!ReadNumberField(minutes_, 1, 100, prompter_, &minutes)) return;
  page_.Settings().ExerciseTime = minutes * 60;
  page_.Settings().ShowKeyboard = keyboard_->isChecked() ? 1 : 0;
  const int shuffle = shuffle_->isChecked() ? 1 : 0;
  if (shuffle != page_.Shuffle()) page_.Shuffle() = shuffle + 2;
  page_.ApplySettings(0);
}

ArticleSettingsDialog::ArticleSettingsDialog(ExercisePage& page, Prompter& prompter, QWidget* host)
    : QDialog(host, Qt::Dialog), page_(page), prompter_(prompter) {
  PrepareDialog(this, QStringLiteral("设置"));
  const ExerciseSettings& s = page_.Settings();
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("练习时间"), this), 0, 0);
  minutes_ = MinutesEdit(this, s.ExerciseTime);
  grid->addWidget(minutes_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("分钟"), this), 0, 2);

  grid->addWidget(new QLabel(QStringLiteral("对照模式"), this), 1, 0);
  contrast_ = new QComboBox(this);
  contrast_->addItems({QStringLiteral("单行对照"), QStringLiteral("上下对照"), QStringLiteral("左右对照"),
                       QStringLiteral("覆盖模式")});
  contrast_->setCurrentIndex(ItemOfContrast(s.ContrastMode));
  grid->addWidget(contrast_, 1, 1, 1, 2);

  // 提示模式 is kept (read and written) but not offered.
  auto* prompt_label = new QLabel(QStringLiteral("提示模式"), this);
  prompt_ = new QComboBox(this);
  prompt_->addItems({QStringLiteral("提示"), QStringLiteral("不提示")});
  prompt_->setCurrentIndex(s.PromptType == 1 ? 0 : 1);
  prompt_label->hide();
  prompt_->hide();

  grid->addWidget(new QLabel(QStringLiteral("滚动模式"), this), 2, 0);
  scroll_ = new QComboBox(this);
  scroll_->addItems({QStringLiteral("按页"), QStringLiteral("同步"), QStringLiteral("按行"), QStringLiteral("半页")});
  scroll_->setCurrentIndex(s.ScrollMode >= 0 && s.ScrollMode < 4 ? s.ScrollMode : -1);
  grid->addWidget(scroll_, 2, 1, 1, 2);

  random_ = new QCheckBox(QStringLiteral("文章从随机段落开始"), this);
  random_->setChecked(s.RandomMode != 0);
  grid->addWidget(random_, 3, 0, 1, 3);
  repeat_ = new QCheckBox(QStringLiteral("文章循环"), this);
  repeat_->setChecked(s.RepeatMode != 0);
  grid->addWidget(repeat_, 4, 0, 1, 3);
  grid->addLayout(OkCancel(this), 5, 0, 1, 3);
}

void ArticleSettingsDialog::reject() {
  if (page_.Host() != nullptr) page_.Host()->DestroySettingsDialog();
}

void ArticleSettingsDialog::accept() {
  int minutes = 0;
  if (!ReadNumberField(minutes_, 1, 100, prompter_, &minutes)) return;
  ExerciseSettings& s = page_.Settings();
  s.ExerciseTime = minutes * 60;
  int flags = 0;
  const int contrast = ContrastOfItem(contrast_->currentIndex());
  if (contrast != s.ContrastMode) {
    s.ContrastMode = contrast;
    flags |= kApplyContrast;
  }
  const int prompt = prompt_->currentIndex() == 0 ? 1 : 0;
  if (prompt != s.PromptType) {
    s.PromptType = prompt;
    flags |= kApplyPrompt;
  }
  const int scroll = scroll_->currentIndex();
  if (scroll != s.ScrollMode) {
    s.ScrollMode = scroll;
    flags |= kApplyScroll;
  }
  s.RandomMode = random_->isChecked() ? 1 : 0;
  s.RepeatMode = repeat_->isChecked() ? 1 : 0;
  page_.ApplySettings(flags);
}

}  // namespace quillmoor
