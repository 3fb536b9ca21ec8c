#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace quillmoor {

class AppState;
class ColourButton;
class Prompter;
struct TextColours;

// The system settings dialog "系统设置": the current user with 重新登录, the
// practice time in minutes, contrast and scroll modes, the two article
// switches and the colours of the text rows (text, background and 透明 for
// the normal, finished and error rows). OK validates the minutes, takes the
// controls into the AppState and saves set.ini; Cancel does neither. A colour
// chosen with a colour button reaches the AppState at once, also when the
// dialog is cancelled. While it exists the dialog is registered in the
// AppState (settings_dialog).
class SettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // The one that exists, or null.
  static SettingsDialog* Current() { return current_; }

  // Asks for a colour with `initial` (0x00BBGGRR) preselected; false when the
  // user cancels.
  using ColourChooser = std::function<bool(int initial, int* chosen)>;

  SettingsDialog(AppState& app, Prompter& prompter, QWidget* parent = nullptr);
  ~SettingsDialog() override;

  // Replaces Qt's colour dialog (tests).
  void SetColourChooser(ColourChooser chooser) { chooser_ = std::move(chooser); }
  // True when the dialog was closed by 重新登录.
  bool ReloginRequested() const { return relogin_; }

  QLineEdit* UserEdit() const { return user_; }                   // 1015
  QPushButton* ReloginButton() const { return relogin_button_; }  // 1016
  QLineEdit* MinutesEdit() const { return minutes_; }             // 1001
  QComboBox* ContrastList() const { return contrast_; }           // 1002
  QComboBox* PromptList() const { return prompt_; }               // 1003, hidden
  QComboBox* ScrollList() const { return scroll_; }               // 1004
  QCheckBox* RandomBox() const { return random_; }                // 1019
  QCheckBox* RepeatBox() const { return repeat_; }                // 1020
  // Rows 0 文本颜色, 1 正确颜色, 2 错误颜色.
  ColourButton* TextButton(int row) const { return text_buttons_[row]; }  // 1008, 1009, 1010
  ColourButton* BackButton(int row) const { return back_buttons_[row]; }  // 1011, 1012, 1013
  QCheckBox* TransparentBox(int row) const { return transparent_[row]; }  // 1000, 1005, 1014
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 public slots:
  void accept() override;

 private:
  static SettingsDialog* current_;
  void Fill();
  void ChooseColour(ColourButton* button, int TextColours::*field);

  AppState& app_;
  Prompter& prompter_;
  ColourChooser chooser_;
  bool relogin_ = false;

  QLineEdit* user_;
  QPushButton* relogin_button_;
  QLineEdit* minutes_;
  QComboBox* contrast_;
  QComboBox* prompt_;
  QComboBox* scroll_;
  QCheckBox* random_;
  QCheckBox* repeat_;
  ColourButton* text_buttons_[3];
  ColourButton* back_buttons_[3];
  QCheckBox* transparent_[3];
  QPushButton* ok_;
  QPushButton* cancel_;
};

// The settings dialog launcher: shows the open dialog, or creates one, runs it
// modally and deletes it when it closes; after 重新登录 the login dialog
// follows. Callers ignore their request themselves while the server drives.
void LaunchSettingsDialog(AppState& app, Prompter& prompter, QWidget* parent);

}  // namespace quillmoor
