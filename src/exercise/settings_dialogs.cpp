/*
 * Builds the two settings dialogs from the page's settings and turns their controls back into
 * settings on OK. Each constructor fills its controls from FormOfSettings; accept() checks the
 * minutes, collects the controls into a new form, merges it with the page's settings and passes
 * the result to ApplyForm. Neither accept() nor reject() calls the QDialog version, because
 * closing is left to the page and its host.
 */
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
#include "exercise/settings_forms.h"
#include "platform/prompter.h"
#include "store/number_field.h"

namespace quillmoor {
namespace {

// Integer division drops the odd seconds: 300 and 330 both show as 5.
QLineEdit* MakeMinutesEdit(QDialog* dialog, int seconds) {
  auto* edit = new QLineEdit(QString::number(seconds / 60), dialog);
  edit->setMaximumWidth(60);
  return edit;
}

}  // namespace

// An empty message means the number was accepted. `value` is written only then, so a caller's
// variable keeps its old content after a refusal.
bool ReadNumberField(QLineEdit* edit, int low, int high, Prompter& prompter, int* value) {
  long number = 0;
  const std::string message = NumberFieldMessage(edit->text().toStdString(), low, high, &number);
  if (message.empty()) {
    *value = static_cast<int>(number);
    return true;
  }
  prompter.Ask(message, Prompter::Buttons::kOk);
  edit->setFocus();
  // With the whole text selected, the learner's next key replaces the refused entry.
  edit->selectAll();
  return false;
}

SimpleSettingsDialog::SimpleSettingsDialog(ExercisePage& page, Prompter& prompter, QWidget* host)
    : QDialog(host, Qt::Dialog), page_(page), prompter_(prompter) {
  PrepareDialog(this, QStringLiteral("设置"));
  const ExerciseSettingsForm form = FormOfSettings(page_.Settings(), page_.Shuffle());
  auto* grid = new QGridLayout(this);
  keyboard_ = new QCheckBox(QStringLiteral("显示键盘"), this);
  keyboard_->setChecked(form.keyboard);
  grid->addWidget(keyboard_, 0, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("练习时间"), this), 1, 0);
  minutes_ = MakeMinutesEdit(this, page_.Settings().ExerciseTime);
  grid->addWidget(minutes_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("分钟"), this), 1, 2);
  shuffle_ = new QCheckBox(QStringLiteral("乱序"), this);
  shuffle_->setChecked(form.shuffle);
  // The hidden box still holds the page's own choice, so accept() reads the same value back and no
  // shuffle change is reported.
  if (!page_.Config().shuffle_setting) {
    shuffle_->setEnabled(false);
    shuffle_->hide();
  }
  grid->addWidget(shuffle_, 2, 0, 1, 3);
  grid->addLayout(OkCancel(this), 3, 0, 1, 3);
}

// The host destroys the dialog through its slot, so no member may be used after this call. Without
// a host, nothing happens.
void SimpleSettingsDialog::reject() {
  if (page_.Host() != nullptr) page_.Host()->DestroySettingsDialog();
}

void SimpleSettingsDialog::accept() {
  int minutes = 0;
  if (!ReadNumberField(minutes_, kFormMinMinutes, kFormMaxMinutes, prompter_, &minutes)) return;
  ExerciseSettingsForm form;
  form.keyboard = keyboard_->isChecked();
  form.shuffle = shuffle_->isChecked();
  // Stays the last statement, since applying closes this dialog. The form's article fields keep
  // their defaults here; ApplySimpleForm does not read them.
  page_.ApplyForm(ApplySimpleForm(form, minutes, page_.Settings(), page_.Shuffle()));
}

ArticleSettingsDialog::ArticleSettingsDialog(ExercisePage& page, Prompter& prompter, QWidget* host)
    : QDialog(host, Qt::Dialog), page_(page), prompter_(prompter) {
  PrepareDialog(this, QStringLiteral("设置"));
  const ExerciseSettings& s = page_.Settings();
  const ExerciseSettingsForm form = FormOfSettings(s, page_.Shuffle());
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("练习时间"), this), 0, 0);
  minutes_ = MakeMinutesEdit(this, s.ExerciseTime);
  grid->addWidget(minutes_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("分钟"), this), 0, 2);

  grid->addWidget(new QLabel(QStringLiteral("对照模式"), this), 1, 0);
  contrast_ = new QComboBox(this);
  // The order must match kContrastOfItem in settings_forms.cpp, which maps the index to the stored
  // mode: the fourth text, index 3, is mode 4.
  contrast_->addItems({QStringLiteral("单行对照"), QStringLiteral("上下对照"), QStringLiteral("左右对照"),
                       QStringLiteral("覆盖模式")});
  contrast_->setCurrentIndex(form.contrast_item);
  grid->addWidget(contrast_, 1, 1, 1, 2);

  // 提示模式 is kept (read and written) but not offered.
  auto* prompt_label = new QLabel(QStringLiteral("提示模式"), this);
  prompt_ = new QComboBox(this);
  // The list is filled and set although it is hidden, because accept() reads its index. With no
  // item selected, PromptType would be written as 0.
  prompt_->addItems({QStringLiteral("提示"), QStringLiteral("不提示")});
  prompt_->setCurrentIndex(form.prompt_item);
  prompt_label->hide();
  prompt_->hide();

  grid->addWidget(new QLabel(QStringLiteral("滚动模式"), this), 2, 0);
  scroll_ = new QComboBox(this);
  // The index is stored as ScrollMode without a table, so moving a text here would change what
  // saved settings mean.
  scroll_->addItems({QStringLiteral("按页"), QStringLiteral("同步"), QStringLiteral("按行"), QStringLiteral("半页")});
  scroll_->setCurrentIndex(form.scroll_item);
  grid->addWidget(scroll_, 2, 1, 1, 2);

  random_ = new QCheckBox(QStringLiteral("文章从随机段落开始"), this);
  random_->setChecked(form.random);
  grid->addWidget(random_, 3, 0, 1, 3);
  repeat_ = new QCheckBox(QStringLiteral("文章循环"), this);
  repeat_->setChecked(form.repeat);
  grid->addWidget(repeat_, 4, 0, 1, 3);
  grid->addLayout(OkCancel(this), 5, 0, 1, 3);
}

void ArticleSettingsDialog::reject() {
  if (page_.Host() != nullptr) page_.Host()->DestroySettingsDialog();
}

void ArticleSettingsDialog::accept() {
  int minutes = 0;
  if (!ReadNumberField(minutes_, kFormMinMinutes, kFormMaxMinutes, prompter_, &minutes)) return;
  ExerciseSettingsForm form;
  form.contrast_item = contrast_->currentIndex();
  form.prompt_item = prompt_->currentIndex();
  form.scroll_item = scroll_->currentIndex();
  form.random = random_->isChecked();
  form.repeat = repeat_->isChecked();
  // The page's settings are read again at OK, so a field this dialog does not show, such as
  // ShowKeyboard, keeps its present value.
  page_.ApplyForm(ApplyArticleForm(form, minutes, page_.Settings(), page_.Shuffle()));
}

}  // namespace quillmoor
