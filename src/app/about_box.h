#pragma once

#include <QDialog>
#include <QIcon>

#include <string>

namespace quillmoor {

// The application icon: the leaf the package installs, from the program
// folder's Image/icon.png (UTF-8 folder, trailing '/'), else from the icon
// theme, else a plain drawn one.
QIcon AppIcon(const std::string& app_folder);

// "关于 Quillmoor": the icon, the product name, its version and licence, and
// an OK button "确定".
class AboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBox(const QIcon& icon, QWidget* parent = nullptr);
};

}  // namespace quillmoor
