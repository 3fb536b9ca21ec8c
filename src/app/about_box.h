#pragma once

#include <QDialog>
#include <QIcon>

namespace quillmoor {

// The application icon, drawn once: a quill over the letter Q.
QIcon AppIcon();

// "关于 Quillmoor": the icon, the product name and an OK button "确定".
class AboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace quillmoor
