#pragma once

#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QPushButton>
#include <QString>

namespace quillmoor {

// The pieces every dialog of the practice host shares: its title and the
// 12-pixel 宋体 font, and the 确定/取消 row (确定 the default button).
inline void PrepareDialog(QDialog* dialog, const QString& title) {
  dialog->setWindowTitle(title);
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(12);
  dialog->setFont(font);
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
