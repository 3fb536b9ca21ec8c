/*
 * Shows one run's figures as text and gives the keyboard back when it hides. The constructor
 * formats the statistics once into read-only fields, so figures counted afterwards do not reach an
 * open dialog. The close button, Escape and the title bar's close box all go through
 * QDialog::reject into the done() override.
 */
#include "exercise/result_dialog.h"

#include <utility>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "exercise/figures.h"
#include "platform/dialog_look.h"
#include "platform/qt_text.h"

namespace quillmoor {

ResultDialog::ResultDialog(const ExerciseStats& stats, QWidget* host, std::function<void()> on_hidden,
                           const std::string& weakest, SpeedUnit unit)
    : QDialog(host, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      on_hidden_(std::move(on_hidden)) {
  setWindowTitle(QStringLiteral("显示结果"));
  ApplyDialogLook(this);
  const ResultFigures f = ResultFiguresOf(stats, unit);
  const std::string values[5] = {f.correct, f.wrong, f.time, f.accuracy, f.speed};
  const QString labels[5] = {QStringLiteral("正确"), QStringLiteral("错误"), QStringLiteral("用时"),
                             QStringLiteral("正确率"), QStringLiteral("速度")};
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(18, 14, 18, 12);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(6);
  for (int i = 0; i < 5; ++i) {
    grid->addWidget(new QLabel(labels[i], this), i, 0, Qt::AlignRight);
    fields_[i] = new QLineEdit(FromGbk(values[i]), this);
    fields_[i]->setReadOnly(true);
    fields_[i]->setMinimumWidth(130);
    grid->addWidget(fields_[i], i, 1);
  }
  // The row after the five figures. The weakest line, when there is one, takes row 5 and moves the
  // button to row 6.
  int row = 5;
  if (!weakest.empty()) {
    grid->addWidget(new QLabel(QStringLiteral("薄弱"), this), row, 0, Qt::AlignRight | Qt::AlignTop);
    weakest_ = new QLabel(FromGbk(weakest), this);
    weakest_->setWordWrap(true);
    weakest_->setMaximumWidth(260);
    grid->addWidget(weakest_, row++, 1);
  }
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  grid->addWidget(close, row, 0, 1, 2, Qt::AlignCenter);
  // Measured after every widget is in the grid, so a wrapped weakest line can make the dialog
  // taller than the minimum of 237 by 193.
  setFixedSize(sizeHint().expandedTo(QSize(237, 193)));
}

QString ResultDialog::FieldText(int index) const {
  return index >= 0 && index < 5 ? fields_[index]->text() : QString();
}

QString ResultDialog::WeakestText() const { return weakest_ != nullptr ? weakest_->text() : QString(); }

// Does not call QDialog::done, so no result code is set and no finished signal is sent. Hiding
// comes first, so that the dialog no longer holds the focus when the callback or the host's window
// takes it.
void ResultDialog::done(int) {
  hide();
  if (on_hidden_) {
    on_hidden_();
  } else if (parentWidget() != nullptr) {
    parentWidget()->window()->activateWindow();
  }
}

}  // namespace quillmoor
