#pragma once

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "exercise/exercise_host.h"
#include "foundation/geometry.h"
#include "keyboard/keyboard_windows.h"
#include "skin/page_key.h"
#include "skin/skin_button.h"
#include "wubi/wubi_input_window.h"

namespace quillmoor {

class DrillPageAdapter;
class DrillRun;
class ExercisePage;
class InputAreaWidget;
class PageActions;
class Prompter;
class RadicalsDrill;
class SkinCatalogue;

// The window an exercise runs in: the composed practice screen (background,
// banner, report panel, bottom strip, title bar with the function's short
// name), the function-bar buttons, the statistics panel with its six
// figures, the blinking pause picture, the login id and the article
// analysis; the input area window; the 500 ms timer that drives the page;
// the key hook (F2 restart, F4 pause, F5 keyboard, F10 stop, Esc leave, key
// counting); and the three dialog slots (settings, course, result).
//
// A child of the main window over its client area. Owns its child windows
// and dialogs; the page, skin, prompter and actions must outlive it.
class PracticeHost : public QWidget, public ExerciseHost {
  Q_OBJECT
 public:
  PracticeHost(ExercisePage& page, const SkinCatalogue& skin, Prompter& prompter,
               PageActions& actions, QWidget* parent);
  ~PracticeHost() override;

  // ExerciseHost.
  void InitHost() override;
  AreaEnvironment CreateInputArea(InputArea& area, int font_height) override;
  void BuildRows(int layout_type, int rows) override;
  void ReceiveStats(const ExerciseStats& stats) override;
  void RedrawPause() override;
  void Redraw() override;
  void FocusInputArea() override;
  KeyboardModels CreateKeyboards(KeyboardChoice choice) override;
  bool CreateDrill(const FunctionConfig& config) override;
  bool EndDrillRun() override;
  void ShowKeyboards(bool show) override;
  void Tell(const std::string& gbk_text) override;
  void ShowFocus(const std::string& gbk_text) override;
  // The focus returns to the input area after the question.
  bool AskYes(const char* utf8_question) override;
  void RunLeaveCommand() override;
  void ShowResult(const ExerciseStats& stats) override;
  void DestroyResultDialog() override;
  void OpenSettingsDialog(SettingsDialogKind kind) override;
  void DestroySettingsDialog() override;
  void OpenCourseDialog(CourseDialogKind kind, const std::string& folder) override;
  void DestroyCourseDialog() override;
  // The input-method strip at the foot of the input area, with the system
  // input method left out of the typed rows; its input method.
  KeyTranslator* CreateInputMethod() override;

  // A function-bar command (0 about ... 10 settings).
  void RunCommand(int command);
  static constexpr int kLeaveCommand = 8;

  // A drill's filter of the keys this host hooks (Qt key, Alt held): true
  // when consumed. While set it takes the place of the host's own function
  // keys and key counting; none to go back to them.
  using KeyFilter = std::function<bool(int key, bool system_key)>;
  void SetKeyFilter(KeyFilter filter) { key_filter_ = std::move(filter); }

  // The drill window, and the radicals drill when it is one (else null).
  QWidget* ActiveDrillWindow() const { return drill_window_; }
  RadicalsDrill* ActiveRadicalsDrill() const { return radicals_drill_; }

  InputAreaWidget* AreaWidget() const { return area_; }
  WubiInputWindow* ImeWindow() const { return ime_window_; }
  QDialog* ShownSettingsDialog() const { return settings_dialog_; }
  QDialog* ShownCourseDialog() const { return course_dialog_; }
  QDialog* ShownResultDialog() const { return result_dialog_; }
  const SkinButtonLayer& Buttons() const { return buttons_; }
  const ExerciseStats& StatsCopy() const { return stats_; }
  const QRect& StatsRect(int k) const { return stats_rects_[static_cast<size_t>(k)]; }
  const QRect& PauseRect() const { return pause_rect_; }
  const QString& FocusText() const { return focus_; }
  // The notice Tell shows, hidden when none is up.
  const QLabel& Notice() const { return notice_; }
  // The page's background whole, composed now.
  QImage Background() const;
  QTimer& Timer() { return timer_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void ComposeBackground();
  void PaintBackground(QPainter& painter, const QRect& dirty) const;
  QRect FocusRect() const;
  void RepaintFigures();
  void LoadButtons();
  void PlaceReportRects();
  bool HookKey(int key, bool system_key);
  // Whether a key at `widget` is one the result dialog in front got.
  bool InResultDialog(const QWidget* widget) const;
  void HookComposition(const QInputMethodEvent& event);
  void LeaveExercise();
  void Centre(QWidget* dialog);
  void Drop(QDialog** slot);
  void CreateRadicalsDrill();
  // The bill, voucher or word settings dialog, given the drill when it is
  // one of them.
  QDialog* MakeDrillSettingsDialog(SettingsDialogKind kind);
  void DestroyDrill();

  ExercisePage& page_;
  const SkinCatalogue& skin_;
  Prompter& prompter_;
  PageActions& actions_;

  // The pieces the background is painted from (see PaintBackground).
  struct Chrome {
    QSize size;           // of the page they were made for; empty before
    QImage side, middle;  // patterns stretched over the columns and the middle
    std::array<Rect, 2> side_rects;
    Rect middle_rect;
    QImage banner, panel, strip;  // composed once, each a strip of the page
    int strip_top = 0;
    QImage title_left, title_centre, title_right;
    Point title_at;
    int title_right_x = 0;
    Rect title_middle;
    QString title;
  };
  Chrome chrome_;
  QImage pause_;
  QString preedit_;  // what the system input method composes in the focused row
  QString focus_;    // what an adaptive lesson focuses on, in the title bar
  Point logo_corner_;
  Point report_origin_;
  // The report panel's background picture and the panel it is stretched over.
  Size report_picture_;
  Size report_panel_;
  Point bar_origin_;
  SkinButtonLayer buttons_;
  std::array<QRect, 6> stats_rects_;
  std::array<PageFigure*, 6> figure_labels_{};  // children, over the figures
  QRect pause_rect_;
  ExerciseStats stats_;
  InputAreaWidget* area_ = nullptr;
  KeyboardWindows keyboards_;
  KeyboardChoice keyboard_choice_{};
  QPointer<WubiInputWindow> ime_window_;  // a child of the input area
  QDialog* settings_dialog_ = nullptr;
  QDialog* course_dialog_ = nullptr;
  QDialog* result_dialog_ = nullptr;
  QTimer timer_;
  std::unique_ptr<DrillPageAdapter> drill_page_;
  QWidget* drill_window_ = nullptr;
  RadicalsDrill* radicals_drill_ = nullptr;
  DrillRun* drill_run_ = nullptr;  // the run of drill_window_
  KeyFilter key_filter_;
  // Repaints the figures that changed a little after the stats that changed
  // them (RepaintFigures).
  QTimer figures_timer_;
  // Tell's notice at the foot of the input area: it takes neither keys nor
  // clicks, so that a run goes on under it, and goes after kNoticeMs.
  QLabel notice_;
  QTimer notice_timer_;
  std::array<std::string, 6> shown_figures_;
};

}  // namespace quillmoor
