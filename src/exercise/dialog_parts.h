#pragma once

#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QPushButton>
#include <QString>

#include "platform/dialog_look.h"

namespace quillmoor {

// The pieces every dialog of the practice host shares: its title and the
// program's dialog look, and the 确定/取消 row (确定 the default button).
inline void PrepareDialog(QDialog* dialog, const QString& title) {
  dialog->setWindowTitle(title);
  ApplyDialogLook(dialog);
}

inline QHBoxLayout* OkCancel(QDialog* dialog) {
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("确定"), dialog);
  auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

}  // namespace quillmoor
